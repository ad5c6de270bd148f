/*
 * Keeps a destination's control words in a table by name and binds them to the importer in either
 * order: SetImporter reaches the keywords already there, and AddKeyword binds those added later.
 */
#include "formats/rtf/RtfDestination.h"

#include "formats/rtf/ImportFormatRtf.h"
#include "formats/rtf/RtfKeyword.h"
#include "formats/rtf/RtfKeywords.h"
#include "model/VantriException.h"
#include "model/glyphs/Glyph.h"
#include "resources/ResourceModule.h"

namespace Vantri::RtfImport {

namespace {

constexpr UINT c_unexpectedParamString = 36;

} // namespace

CDestination::CDestination() = default;

CDestination::~CDestination() = default;

void CDestination::SetImporter(CImportFormatRtf* importer) {
    m_importer = importer;
    for (const auto& [name, keyword] : m_keywords)
        keyword->SetImporter(importer);
}

void CDestination::AddKeyword(const CString& name, CKeyword* keyword) {
    if (m_importer != nullptr)
        keyword->SetImporter(m_importer);
    // A keyword already under that name is deleted here, so pointers to it must not be kept.
    m_keywords[KeywordName(name)].reset(keyword);
}

void CDestination::AddDestination(const CString& name, CDestination* destination) {
    AddKeyword(name, new CSetDestination(Kernel::CPtr<CDestination>(destination)));
}

void CDestination::Open(int param) {
    // Fail does not return, so Begin runs only for a parameter of 0.
    if (param != 0)
        Fail(GetKeptResourceString(c_unexpectedParamString));
    Begin();
}

void CDestination::Fail(const CString& message) {
    if (m_importer != nullptr)
        m_importer->Fail(message);
    // Not bound to an import: the message as it stands.
    throw CVantriException(message);
}

CKeyword* CDestination::FindKeyword(std::string_view name) const {
    if (m_keywords.empty())
        return nullptr;
    // The map's std::less<> compares the view directly, without building a std::string.
    const auto found = m_keywords.find(name);
    return found != m_keywords.end() ? found->second.get() : nullptr;
}

} // namespace Vantri::RtfImport
