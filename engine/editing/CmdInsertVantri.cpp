#include "editing/CmdInsertVantri.h"

#include "model/GlyphSink.h"
#include "model/Paragraph.h"
#include "model/glyphs/GlyphEop.h"
#include "resources/ResourceModule.h"

namespace Vantri {

constinit const CRuntimeClass CCmdInsertVantri::s_runtimeClass =
    MakeRuntimeClass<CCmdInsertVantri, CCmdReplaceText>("CCmdInsertVantri", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_description = 13;

// Passes the copies of a source from another root on to the receiving sink, every set and every
// paragraph end's formatting bound to the receiving style sheet first: formatting of the other
// root's sheet would resolve against styles this root does not have.
class CRebindingSink final : public CGlyphSink {
public:
    CRebindingSink(CGlyphSink* sink, const CStyleSheet* sheet) : m_sink(sink), m_sheet(sheet) {}

    CLogPos GetLogPos() const override { return m_sink->GetLogPos(); }
    void SetGlyphAtts(const CGlyphAtts* atts) override {
        if (atts == nullptr)
            return;
        const Kernel::CValuePtr<CGlyphAtts> bound = atts->GetWithStyleSheet(m_sheet);
        CGlyphSink::SetGlyphAtts(bound.get());
        m_sink->SetGlyphAtts(bound.get());
    }
    void BaseAdd(CGlyph* glyph, const CGlyphAtts* atts) override {
        // The copies are the command's own until they go in.
        if (auto* eop = DynamicDownCast<CGlyphEop>(glyph))
            eop->SetStyleSheet(m_sheet);
        m_sink->BaseAdd(glyph, atts->GetWithStyleSheet(m_sheet).get());
    }
    void BaseAddRun(CGlyph* const* glyphs, int count) override { m_sink->BaseAddRun(glyphs, count); }
    void BaseAddText(const WCHAR* characters, int count) override { m_sink->BaseAddText(characters, count); }

private:
    CGlyphSink* m_sink;
    const CStyleSheet* m_sheet;
};

} // namespace

CString CCmdInsertVantri::GetDescription(int) const { return LoadResourceString(c_description); }

void CCmdInsertVantri::ImportAt(CGlyphSink* sink) {
    if (m_source == nullptr || m_source->size() < 2)
        return;
    // Up to and including the last client paragraph end; the end of text stays the source's. The
    // sink copies the stretch out before it adds anything, so the source may be the receiver.
    const CLogPos from = m_source->gbegin();
    const CLogPos to(m_source->GetLastParagraph(), 0);
    const CStyleSheet* sheet = sink->GetStyleSheet();
    if (sheet == nullptr || m_source->GetStyleSheet() == sheet) {
        sink->Add(from, to);
        return;
    }
    CRebindingSink rebinding(sink, sheet);
    rebinding.Add(from, to);
}

} // namespace Vantri
