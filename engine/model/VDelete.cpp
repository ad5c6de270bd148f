#include "model/VDelete.h"

#include "attributes/ParaAtts.h"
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
        Verify(false, "VisitorLogical", 0);
        to = from;
    }
    CParagraph* first = from.GetParagraph();
    CParagraph* last = to.GetParagraph();
    Kernel::CValuePtr<CParaAtts> kept;
    if (m_keepFirstParaAtts && from.GetIGlyph() != 0)
        kept = first->GetAtts();
    // Room for the join is made before anything is deleted.
    if (first != last)
        first->GrowCapacity(from.GetIGlyph() + (last->size() - to.GetIGlyph()) - first->size());

    first->SetNeedsSpellCheckBefore(from.GetIterator());
    last->SetNeedsSpellCheckAt(to.GetIterator());
    first->Uncompose(true);
    VisitRange(from, to);
    if (first != last) {
        CVantri* vantri = first->GetVantri();
        vantri->Delete(first->GetNextParagraph(), last);
        first->Merge(last, kept.get());
    }
    m_held.clear();
}

void CVDelete::VisitParagraph(CParagraph* paragraph, iterator from, iterator to) {
    for (iterator it = from; it != to; ++it)
        m_held.emplace_back(it->GetGlyph());
    paragraph->Delete(from, to);
}

} // namespace Vantri
