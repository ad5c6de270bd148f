// CCmdInsertGlyphs: replaces the selection with a string of glyphs, optionally under a character
// delta that lasts for the insertion only. Without clone the very glyph objects of the string go
// into the text, so a data glyph keeps its identity; with clone each insertion is a fresh copy.
// The command holds one reference on each glyph of its string for its whole life.
#pragma once

#include "attributes/GlyphAttsDelta.h"
#include "editing/CmdReplaceText.h"
#include "model/glyphs/GlyphString.h"

namespace Vantri {

class CCmdInsertGlyphs : public CCmdReplaceText {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // An empty string, no delta, no cloning.
    CCmdInsertGlyphs() = default;
    CCmdInsertGlyphs(CGlyph* glyph, bool clone);
    CCmdInsertGlyphs(CGlyph* glyph, Kernel::CValuePtr<CGlyphAttsDelta> delta, bool clone);
    CCmdInsertGlyphs(const CGlyphString& glyphs, bool clone);

    // "Insert Glyphs".
    CString GetDescription(int maxLen) const override;
    // Never when cloning; otherwise a selection with a root.
    bool CanRepeat(CObject* target) const override;
    bool CanClone() const override { return m_clone; }
    CCmdInsertGlyphs* BaseClone() const override { return new CCmdInsertGlyphs(*this); }

    void Add(CGlyph* glyph) { m_glyphs.Add(glyph); }
    void Add(const CGlyphString& glyphs) { m_glyphs.Add(glyphs); }
    // Null clears it.
    void SetDelta(Kernel::CValuePtr<CGlyphAttsDelta> delta) { m_delta = std::move(delta); }

    const CGlyphString& GetGlyphs() const { return m_glyphs; }

protected:
    // The options, the delta and the string; a per-occurrence glyph is copied, so that a repeat
    // never puts an object into the text that stands there already.
    CCmdInsertGlyphs(const CCmdInsertGlyphs& other);

    void ImportAt(CGlyphSink* sink) override;

private:
    CGlyphString m_glyphs;
    Kernel::CValuePtr<CGlyphAttsDelta> m_delta;
    bool m_clone = false;
};

} // namespace Vantri
