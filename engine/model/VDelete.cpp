/*
 * Deletes a range in a fixed order: the ends are moved out of the sentinel, the glyphs recorded or
 * held, the text deleted paragraph by paragraph, and the last paragraph merged into the first.
 * DeleteSelection runs this once per range.
 */
#include "model/VDelete.h"

#include "attributes/ParaAtts.h"
#include "editing/UndoText.h"
#include "model/Reports.h"
#include "model/Selection.h"
#include "model/Vantri.h"

namespace Vantri {

namespace {

// The sentinel holds no client text: its positions stand for the last paragraph end.
CLogPos OutOfSentinel(const CLogPos& position) {
    return position.IsLastParagraph() ? position.GetLastEop() : position;
}

} // namespace

void CVDelete::DeleteRange(CLogPos from, CLogPos to) {
    if (!from.HasPosition() || !to.HasPosition())
        return;
    from = OutOfSentinel(from);
    to = OutOfSentinel(to);
    if (!from.HasPosition() || !to.HasPosition())
        return;
    if (to < from || from.GetVantri() != to.GetVantri()) {
        // Ends in the wrong order or in different objects are reported, and the range shrinks to
        // nothing at from.
        Verify(false, c_visitorLogicalReport);
        to = from;
    }
    if (m_recorder != nullptr)
        m_recorder->BeginRange(from);
    CParagraph* first = from.GetParagraph();
    CParagraph* last = to.GetParagraph();
    Kernel::CValuePtr<CParaAtts> kept;
    if (m_keepFirstParaAtts && from.GetIGlyph() != 0)
        kept = first->GetAtts();

    first->SetNeedsSpellCheckBefore(from.GetIterator());
    last->SetNeedsSpellCheckAt(to.GetIterator());
    first->Uncompose(true);
    Keep(from, to);
    // Room for the joined text. With from at 8 of 10 glyphs and to at 3 of 20, the first paragraph
    // needs 8 + 17 - 10 = 15 more.
    if (first != last)
        first->GrowCapacity(from.GetIGlyph() + (last->size() - to.GetIGlyph()) - first->size());

    VisitRange(from, to);
    if (first != last) {
        if (m_recorder != nullptr && kept)
            m_recorder->SetEopAtts(last->GetAtts().get());
        // The end is exclusive: last stays in the list until Merge takes over its remaining text.
        first->GetVantri()->Delete(first->GetNextParagraph(), last);
        first->Merge(last, kept.get());
    }
    m_held.clear();
}

void CVDelete::Keep(CLogPos from, CLogPos to) {
    CVisitorLogicalCallback3 keep([this](CParagraph*, iterator first, iterator last) {
        if (m_recorder != nullptr) {
            m_recorder->AddGlyphs(first, last);
            return;
        }
        for (iterator it = first; it != last; ++it)
            m_held.emplace_back(it->GetGlyph());
    });
    keep.VisitRange(from, to);
}

void CVDelete::DeleteSelection(const CSelection& selection) {
    const int count = selection.GetRangeCount();
    for (int i = 0; i < count; ++i)
        DeleteRange(selection.gbegin(i), selection.gend(i));
}

void CVDelete::VisitParagraph(CParagraph* paragraph, iterator from, iterator to) { paragraph->Delete(from, to); }

} // namespace Vantri
