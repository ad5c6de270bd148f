/*
 * Renames a style tag throughout a root's text and can put the former attributes back. Retag
 * builds one delta for glyphs and one for paragraphs, then a visitor hands each paragraph and
 * glyph range to Apply, which records the old set before changing it. Restore finds its targets by
 * index, so the text must have the same paragraphs and glyph offsets as when it was recorded. It
 * leaves the lists as they are.
 */
#include "editing/StyleRetagger.h"

#include "attributes/Delta.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/ParaAttsDelta.h"
#include "model/Root.h"
#include "model/VisitorLogical.h"

namespace Vantri {

namespace {

// The paragraph the entry names, when it is still there.
CParagraph* ParagraphAt(const CVantri* vantri, int index) {
    if (Verify(vantri != nullptr && index >= 0 && index < vantri->size(), c_styleRetaggerStaleEntry))
        return vantri->GetParagraph(index);
    return nullptr;
}

// The end of the run of equal sets that starts at `at`, no further than `last`.
CParagraph::iterator RunEnd(CParagraph::iterator at, CParagraph::iterator last) {
    // Sets are compared by pointer, so a run ends where the shared set changes. The first glyph is
    // read before the loop test, so `at` must not equal `last` on entry.
    const CGlyphAtts* atts = at->GetAtts();
    while (at != last && at->GetAtts() == atts)
        ++at;
    return at;
}

} // namespace

void CStyleRetagger::Clear() {
    m_paras.clear();
    m_runs.clear();
}

void CStyleRetagger::Retag(CRoot* root, const CString& from, const CString& to) {
    Clear();
    m_from = from;
    // A style name alone would clear the run's own formatting: a retag only renames.
    m_glyphDelta = Delta(GlyphString::Style, to, false);
    m_paraDelta = Delta(ParaString::Style, to, false);
    CVisitorLogicalCallback3 visitor([this](CParagraph* paragraph, CParagraph::iterator first, CParagraph::iterator last) {
        Apply(paragraph, first, last);
    });
    visitor.VisitRoot(root);
}

void CStyleRetagger::Apply(CParagraph* paragraph, CParagraph::iterator first, CParagraph::iterator last) {
    ApplyPara(paragraph);
    ApplyGlyph(paragraph, first, last);
}

void CStyleRetagger::ApplyPara(CParagraph* paragraph) {
    if (paragraph->GetAtts()->Get(ParaString::Style) != m_from)
        return;
    // Recorded before the delta is applied, since GetAtts would afterwards give the renamed set.
    m_paras.push_back({Kernel::CPtr<CVantri>(paragraph->GetVantri()), paragraph->GetIndex(), paragraph->GetAtts()});
    paragraph->ApplyDelta(m_paraDelta.get());
}

void CStyleRetagger::ApplyGlyph(CParagraph* paragraph, CParagraph::iterator first, CParagraph::iterator last) {
    // This iterator and `last` stay in use after ApplyDelta, so the loop relies on that call
    // leaving the glyph storage in place.
    const CParagraph::iterator begin = paragraph->begin();
    for (CParagraph::iterator at = first; at != last;) {
        const CParagraph::iterator end = RunEnd(at, last);
        const CGlyphAtts* atts = at->GetAtts();
        if (atts->Get(GlyphString::Style) == m_from) {
            // Offsets count from the paragraph's begin, not from `first`, and the end is
            // exclusive: a run over glyphs 3 to 6 is stored as 3 and 7, even when the visited
            // range starts at 3.
            m_runs.push_back({Kernel::CPtr<CVantri>(paragraph->GetVantri()), paragraph->GetIndex(), int(at - begin),
                              int(end - begin), atts->GetShared()});
            paragraph->ApplyDelta(at, end, m_glyphDelta.get());
        }
        at = end;
    }
}

void CStyleRetagger::Restore() const {
    UnapplyGlyph();
    UnapplyPara();
}

void CStyleRetagger::UnapplyGlyph() const {
    for (const CRunEntry& entry : m_runs) {
        CParagraph* paragraph = ParagraphAt(entry.vantri.get(), entry.paragraph);
        if (paragraph == nullptr)
            continue;
        // An end equal to the size is valid because it is exclusive. A paragraph that has become
        // shorter than the entry's end fails the test.
        if (!Verify(entry.first >= 0 && entry.first <= entry.end && entry.end <= paragraph->size(),
                    c_styleRetaggerStaleEntry))
            continue;
        // Puts the whole recorded set back, not just the style name.
        paragraph->SetAttsRun(paragraph->begin() + entry.first, paragraph->begin() + entry.end, entry.atts.get());
    }
}

void CStyleRetagger::UnapplyPara() const {
    for (const CParaEntry& entry : m_paras)
        if (CParagraph* paragraph = ParagraphAt(entry.vantri.get(), entry.paragraph))
            paragraph->SetAtts(entry.atts.get());
}

} // namespace Vantri
