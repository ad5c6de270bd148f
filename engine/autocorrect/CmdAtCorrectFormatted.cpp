/*
 * Replaces a selection by formatted text held in a file that the command owns. The base class
 * drives the replacement and calls ImportAt, which tests the head of the file and then gives the
 * file away to the import format. From then on the command holds no file, and a further ImportAt
 * returns at once.
 */
#include "autocorrect/CmdAtCorrectFormatted.h"

#include "autocorrect/CmdAtCorrectInsertText.h"
#include "base/MemFiles.h"
#include "formats/ImportFormatIClassProperty.h"
#include "formats/ImportFormatNative.h"
#include "formats/Importer.h"
#include "model/GlyphSink.h"
#include "resources/ResourceModule.h"

#include <array>

namespace Vantri {

namespace {

constexpr UINT c_description = 136;  // "Auto Correct"

// The head of the file, the file left where it stood.
std::array<char, CImporter::c_headLength> ReadHead(CFile& file, int& length) {
    std::array<char, CImporter::c_headLength> head{};
    const ULONGLONG at = file.GetPosition();
    length = int(file.Read(head.data(), UINT(head.size())));
    file.Seek(LONGLONG(at), CFile::begin);
    return head;
}

} // namespace

constinit const CRuntimeClass CmdAtCorrectFormatted::s_runtimeClass =
    MakeRuntimeClass<CmdAtCorrectFormatted, CCmdReplaceText>("CmdAtCorrectFormatted", NO_SCHEMA, nullptr);

CmdAtCorrectFormatted::CmdAtCorrectFormatted(CFile* file) : m_file(file) {}

CmdAtCorrectFormatted::CmdAtCorrectFormatted(const BYTE* bytes, ULONG size) {
    auto file = std::make_unique<CMemFile>();
    if (bytes != nullptr && size > 0)
        file->Write(bytes, UINT(size));
    // Writing leaves the position at the end; without the rewind ReadHead would find no bytes to
    // judge the format by.
    file->SeekToBegin();
    m_file = std::move(file);
}

CmdAtCorrectFormatted::~CmdAtCorrectFormatted() = default;

CString CmdAtCorrectFormatted::GetDescription(int) const { return LoadResourceString(c_description); }

void CmdAtCorrectFormatted::Undo() {
    // The qualified call runs the base undo itself; an unqualified one would come back to this
    // override.
    UndoCorrection(GetOldSelection(), [this] { CCmdReplaceText::Undo(); });
}

void CmdAtCorrectFormatted::ImportAt(CGlyphSink* sink) {
    if (m_file == nullptr || sink == nullptr)
        return;
    int length = 0;
    const auto head = ReadHead(*m_file, length);
    // Replacements are stored as property trees, whatever formats the root's importer holds.
    Kernel::CPtr<CImportFormat> format(new CImportFormatIClassProperty());
    if (format->ImportConfidence(head.data(), length) <= 0) {
        static const CImportFormatNative native;
        if (native.ImportConfidence(head.data(), length) > 0) {
            // Dropped before the report, so a later run stops at the null test and does not report
            // again.
            m_file.reset();
            Verify(false, c_atCorrectFormattedNativeFormat);
        }
        return;
    }
    // Read once: a redo finds no file.
    if (!format->SetFile(std::move(m_file)))
        return;
    // The archive is set up with the sink's root before the import reads from it.
    format->PrepareArchive(sink->GetRoot());
    format->ImportAt(sink);
}

} // namespace Vantri
