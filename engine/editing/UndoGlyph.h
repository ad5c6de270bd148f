// CUndoGlyph: one glyph with the place it stood (its flowing-text object, counted, and the
// paragraph and glyph indexes) and the set it had there, for a host that changes single glyphs
// and undoes the change by putting the glyph back. No command of the engine uses it.
//
// Restoring inserts only what can stand where it goes: a paragraph end or the end of the text
// would change the paragraph structure the indexes rest on, and a per-occurrence glyph already in
// the text would stand twice. Those, and places the text no longer has, are reported and skipped.
#pragma once

#include "attributes/GlyphAtts.h"
#include "model/LogPos.h"
#include "model/Vantri.h"
#include "model/glyphs/Glyph.h"

namespace Vantri {

class CUndoGlyph {
public:
    // Empty, indexes -1.
    CUndoGlyph() = default;
    CUndoGlyph(CGlyph* glyph, const CLogPos& position) { Store(glyph, position); }
    CUndoGlyph(const CUndoGlyph&) = default;
    CUndoGlyph& operator=(const CUndoGlyph&) = default;

    // The glyph, and the set that stands at the position (not the glyph's own) with the place.
    void Store(CGlyph* glyph, const CLogPos& position);
    // The glyph alone, no place.
    void SetEmpty(CGlyph* glyph);
    bool IsStore(const CGlyph* glyph, const CLogPos& position) const;
    // Puts the glyph back at its place unless it stands there already.
    void Restore() const;
    CUndoGlyph* Clone() const { return new CUndoGlyph(*this); }

    CVantri* GetVantri() const { return m_vantri.get(); }
    int GetParagraphIndex() const { return m_paragraph; }
    int GetGlyphIndex() const { return m_glyph; }
    CGlyph* GetGlyph() const { return m_glyphObject.get(); }
    const CGlyphAtts* GetAtts() const { return m_atts.get(); }

private:
    // Whether the recorded glyph may go in at the place; reports why not.
    bool CanInsert() const;

    Kernel::CPtr<CVantri> m_vantri;
    int m_paragraph = -1;
    int m_glyph = -1;
    Kernel::CPtr<CGlyph> m_glyphObject;
    Kernel::CValuePtr<CGlyphAtts> m_atts;
};

} // namespace Vantri
