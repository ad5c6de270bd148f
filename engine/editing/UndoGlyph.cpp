/*
 * Records a glyph with its place and attribute set, and puts it back there on request. The place
 * is held as indexes, so restoring first checks that the text still has it, then that the glyph
 * may stand there, and only then changes the paragraph. Restoring leaves the record untouched.
 */
#include "editing/UndoGlyph.h"

#include "attributes/Delta.h"
#include "editing/Reports.h"
#include "model/Paragraph.h"

namespace Vantri {

namespace {

bool StandsIn(const CVantri& vantri, const CGlyph* glyph) {
    for (int i = 0; i < vantri.size(); ++i) {
        CParagraph* paragraph = vantri.GetParagraph(i);
        if (paragraph->Find(glyph) != paragraph->end())
            return true;
    }
    return false;
}

} // namespace

void CUndoGlyph::Store(CGlyph* glyph, const CLogPos& position) {
    CParagraph* paragraph = position.GetParagraph();
    if (paragraph == nullptr) {
        SetEmpty(glyph);
        return;
    }
    m_glyphObject = glyph;
    m_atts = position->GetAtts();
    m_vantri = paragraph->GetVantri();
    m_paragraph = paragraph->GetIndex();
    m_glyph = position.GetIGlyph();
}

void CUndoGlyph::SetEmpty(CGlyph* glyph) {
    m_glyphObject = glyph;
    m_atts = nullptr;
    m_vantri = nullptr;
    m_paragraph = -1;
    m_glyph = -1;
}

// Compares the glyph, the set and the flowing-text object by address, so an equal set held in
// another object does not match. Without a paragraph, only a record without a set matches.
bool CUndoGlyph::IsStore(const CGlyph* glyph, const CLogPos& position) const {
    if (m_glyphObject.get() != glyph)
        return false;
    CParagraph* paragraph = position.GetParagraph();
    if (paragraph == nullptr)
        return m_atts == nullptr;
    return m_atts.get() == position->GetAtts() && m_vantri.get() == paragraph->GetVantri() &&
           m_paragraph == paragraph->GetIndex() && m_glyph == position.GetIGlyph();
}

bool CUndoGlyph::CanInsert() const {
    const CGlyph* glyph = m_glyphObject.get();
    if (!Verify(glyph != nullptr && m_atts != nullptr && !glyph->IsParagraphEnd() && !glyph->IsVantriEnd(),
                c_undoGlyphParagraphStructure))
        return false;
    // A shared immutable glyph may stand in many places, so the search through all paragraphs is
    // run only for the others.
    return glyph->IsImmutable() || Verify(!StandsIn(*m_vantri, glyph), c_undoGlyphStandsElsewhere);
}

void CUndoGlyph::Restore() const {
    if (m_vantri == nullptr)
        return;
    // Up to the paragraph end: a glyph may go in before it, never after.
    if (!Verify(m_paragraph >= 0 && m_paragraph < m_vantri->size(), c_undoGlyphPlaceOutside))
        return;
    CParagraph* paragraph = m_vantri->GetParagraph(m_paragraph);
    // The upper bound keeps the insertion in front of the paragraph end: with 5 glyphs, index 4 is
    // the end itself and still allowed, 5 is refused.
    if (!Verify(m_glyph >= 0 && m_glyph < paragraph->size(), c_undoGlyphPlaceOutside))
        return;
    if (paragraph->GetState(m_glyph).GetGlyph() == m_glyphObject.get() || !CanInsert())
        return;

    const auto place = paragraph->At(m_glyph);
    paragraph->Uncompose(true);
    paragraph->SetNeedsSpellCheckBefore(place);
    paragraph->SetNeedsSpellCheckAt(place);
    // The spell status is reset on a copy, so the recorded set stays as it was stored and can be
    // used again.
    const Kernel::CValuePtr<CGlyphAtts> atts = m_atts->ApplyToCopy(Delta(SpellStatus::NotChecked).get());
    paragraph->Insert(paragraph->At(m_glyph), m_glyphObject.get(), atts.get());
}

} // namespace Vantri
