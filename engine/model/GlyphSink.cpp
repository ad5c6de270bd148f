#include "model/GlyphSink.h"

#include "attributes/Delta.h"
#include "attributes/ParaAtts.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/glyphs/GlyphFactory.h"
#include "model/glyphs/GlyphString.h"

#include <utility>
#include <vector>

namespace Vantri {

constinit const CRuntimeClass CGlyphSink::s_runtimeClass =
    MakeRuntimeClass<CGlyphSink, CObject>("Vantri::CGlyphSink", NO_SCHEMA, nullptr);

CGlyphSink::~CGlyphSink() = default;

CRoot* CGlyphSink::GetRoot() const { return GetLogPos().GetRoot(); }

CFactory* CGlyphSink::GetFactory() const {
    const CRoot* root = GetRoot();
    return root != nullptr ? root->GetFactory() : nullptr;
}

const CStyleSheet* CGlyphSink::GetStyleSheet() const {
    const CRoot* root = GetRoot();
    return root != nullptr ? root->GetStyleSheet() : nullptr;
}

CUnit CGlyphSink::GetUnit() {
    const CRoot* root = GetRoot();
    return root != nullptr ? root->GetUnit() : CUnit();
}

const CParaAtts* CGlyphSink::GetParaAtts() const {
    const CLogPos position = GetLogPos();
    return position.HasPosition() ? position.GetParagraph()->GetAtts().get() : nullptr;
}

CString CGlyphSink::GetParaStyleName() {
    const CParaAtts* atts = GetParaAtts();
    return atts != nullptr ? atts->Get(ParaString::Style) : CString();
}

CLogPos CGlyphSink::GetLogPos() const { return CLogPos(); }

void CGlyphSink::SetGlyphAtts(const CGlyphAtts* atts) {
    m_atts = atts != nullptr ? atts->GetShared() : nullptr;
}

void CGlyphSink::AddNew(CGlyph* glyph) {
    // A new paragraph end comes uncounted: held here until the sink's target has taken it.
    const Kernel::CPtr<CGlyph> hold(glyph);
    BaseAdd(glyph, m_atts.get());
}

void CGlyphSink::Add(const CGlyphString& text) {
    for (const auto& glyph : text)
        BaseAdd(glyph.get(), m_atts.get());
}

void CGlyphSink::Add(WCHAR character) { AddNew(CGlyphFactory::GetInstance()->GetChar(character)); }

void CGlyphSink::Add(const WCHAR* text) {
    for (; text != nullptr && *text != 0; ++text)
        Add(*text);
}

void CGlyphSink::Add(const WCHAR* begin, const WCHAR* end) {
    for (; begin < end; ++begin)
        Add(*begin);
}

void CGlyphSink::Add(char byte) { AddCodePage(byte, 0); }

void CGlyphSink::AddCodePage(char byte, int codePage) {
    AddNew(CGlyphFactory::GetInstance()->GetCharCodePage(byte, codePage));
}

void CGlyphSink::AddCodePage(const char* text, int codePage) {
    for (; text != nullptr && *text != 0; ++text)
        AddCodePage(*text, codePage);
}

void CGlyphSink::AddCodePage(const char* begin, const char* end, int codePage) {
    for (; begin < end; ++begin)
        AddCodePage(*begin, codePage);
}

void CGlyphSink::AddGlyphIndex(int index, WCHAR character) {
    AddNew(CGlyphFactory::GetInstance()->GetGlyphIndex(index, character));
}

void CGlyphSink::Add(CLogPos from, CLogPos to) {
    // The stretch is copied out first, so that it may be added into itself.
    std::vector<std::pair<Kernel::CPtr<CGlyph>, Kernel::CValuePtr<CGlyphAtts>>> copies;
    for (CLogPos p = from; p.HasPosition() && p != to; ++p)
        copies.emplace_back(p.GetGlyph()->Clone(), p->GetAtts());

    const Kernel::CValuePtr<CGlyphAttsDelta> unchecked = Delta(SpellStatus::NotChecked);
    const CGlyphAtts* lastSource = nullptr;
    for (const auto& [glyph, source] : copies) {
        if (source.get() != lastSource) {
            lastSource = source.get();
            SetGlyphAtts(source->ApplyToCopy(unchecked.get(), false, false).get());
        }
        BaseAdd(glyph.get(), m_atts.get());
    }
}

void CGlyphSink::ApplyToGlyphAtts(const CGlyphAttsDelta* delta) {
    if (m_atts)
        SetGlyphAtts(m_atts->ApplyToCopy(delta, false, false).get());
}

CSinkAttsSession::~CSinkAttsSession() {
    if (m_saved)
        m_sink->SetGlyphAtts(m_saved.get());
}

} // namespace Vantri
