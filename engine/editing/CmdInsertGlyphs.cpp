/*
 * Feeds a stored string of glyphs to the sink when the command is imported, either the stored
 * objects themselves or a clone of each. The clone flag, fixed at construction, also decides
 * whether the command may be repeated. Copying a command clones its string glyph by glyph.
 */
#include "editing/CmdInsertGlyphs.h"

#include "model/GlyphSink.h"
#include "resources/ResourceModule.h"

namespace Vantri {

constinit const CRuntimeClass CCmdInsertGlyphs::s_runtimeClass =
    MakeRuntimeClass<CCmdInsertGlyphs, CCmdReplaceText>("CCmdInsertGlyphs", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_description = 11;

} // namespace

CCmdInsertGlyphs::CCmdInsertGlyphs(CGlyph* glyph, bool clone) : m_glyphs(glyph), m_clone(clone) {}

CCmdInsertGlyphs::CCmdInsertGlyphs(CGlyph* glyph, Kernel::CValuePtr<CGlyphAttsDelta> delta, bool clone)
    : m_glyphs(glyph), m_delta(std::move(delta)), m_clone(clone) {}

CCmdInsertGlyphs::CCmdInsertGlyphs(const CGlyphString& glyphs, bool clone) : m_glyphs(glyphs), m_clone(clone) {}

CCmdInsertGlyphs::CCmdInsertGlyphs(const CCmdInsertGlyphs& other)
    : CCmdReplaceText(other), m_delta(other.m_delta), m_clone(other.m_clone) {
    // The string starts empty and is filled here, because copying it whole would leave both
    // commands holding the same per-occurrence glyphs.
    m_glyphs.reserve(other.m_glyphs.size());
    for (const Kernel::CPtr<CGlyph>& glyph : other.m_glyphs) {
        // A shared glyph answers itself; a per-occurrence one a new object with count 0.
        const Kernel::CPtr<CGlyph> copy = glyph->Clone();
        m_glyphs.Add(copy.get());
    }
}

CString CCmdInsertGlyphs::GetDescription(int) const { return LoadResourceString(c_description); }

bool CCmdInsertGlyphs::CanRepeat(CObject* target) const { return !m_clone && CCmdReplaceText::CanRepeat(target); }

void CCmdInsertGlyphs::ImportAt(CGlyphSink* sink) {
    // The delta holds for these glyphs only.
    const CSinkAttsSession saved(sink);
    if (m_delta != nullptr)
        sink->ApplyToGlyphAtts(m_delta.get());
    for (const Kernel::CPtr<CGlyph>& glyph : m_glyphs) {
        // Cloning at import time gives each run its own objects; the stored ones then stay out of
        // the text and can serve as the pattern again.
        const Kernel::CPtr<CGlyph> inserted = m_clone ? glyph->Clone() : glyph.get();
        sink->Add(inserted.get());
    }
}

} // namespace Vantri
