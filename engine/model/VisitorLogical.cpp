/*
 * Breaks a root, a text object, a selection or a range down to parts of paragraphs, then to runs
 * for VisitRun. Selections go through VisitRange unless the whole root is selected; VisitRange
 * hands whole paragraphs to one VisitParagraph overload and cut ones to the other. The base keeps
 * no state between calls.
 */
#include "model/VisitorLogical.h"

#include "model/Reports.h"
#include "model/Root.h"
#include "model/Selection.h"
#include "model/Vantri.h"

namespace Vantri {

CVisitorLogical::~CVisitorLogical() = default;

void CVisitorLogical::VisitRoot(CRoot* root) {
    for (int i = 0; i < root->size(); ++i)
        VisitVantri(root->GetVantri(i));
}

void CVisitorLogical::VisitVantri(CVantri* vantri) {
    for (int i = 0; i < vantri->size(); ++i)
        VisitParagraph(vantri->GetParagraph(i));
}

void CVisitorLogical::VisitParagraph(CParagraph* paragraph) { VisitParagraph(paragraph, paragraph->begin(), paragraph->end()); }

void CVisitorLogical::VisitSelection(const CSelection* selection) {
    if (selection == nullptr || selection->GetRoot() == nullptr)
        return;
    if (selection->IsRootSelection()) {
        VisitRoot(selection->GetRoot());
        return;
    }
    const int count = selection->GetRangeCount();
    for (int i = 0; i < count; ++i)
        VisitRange(selection->gbegin(i), selection->gend(i));
}

void CVisitorLogical::VisitSelectionSmart(const CSelection* selection) {
    if (selection == nullptr)
        return;
    const int count = selection->GetRangeCount();
    for (int i = 0; i < count; ++i)
        VisitRange(selection->gbegin(i), selection->gend_smart(i));
}

// Sets A A B A give three runs: glyphs 0 to 1, glyph 2 and glyph 3. A run starts out one glyph
// long, so the loop always advances, and an empty part gives no run.
void CVisitorLogical::VisitParagraph(CParagraph* paragraph, iterator from, iterator to) {
    while (from < to) {
        iterator runEnd = from + 1;
        while (runEnd != to && runEnd->GetAtts() == from->GetAtts())
            ++runEnd;
        VisitRun(paragraph, from, runEnd);
        from = runEnd;
    }
}

void CVisitorLogical::VisitRun(CParagraph*, iterator, iterator) { Verify(false, c_visitorLogicalUnexpectedRun); }

bool CVisitorLogical::IsWalkable(const CLogPos& from, const CLogPos& to) {
    if (!from.HasPosition())
        return false;
    // Past the end stands for the end of from's object.
    if (!to.HasPosition())
        return true;
    // Both ends have a position by now, so the comparison never meets a missing one.
    if (to < from || from.GetVantri() != to.GetVantri()) {
        Verify(false, c_visitorLogicalReport);
        return false;
    }
    return true;
}

void CVisitorLogical::VisitRange(CLogPos from, CLogPos to) {
    if (!IsWalkable(from, to))
        return;
    CParagraph* paragraph = from.GetParagraph();
    if (paragraph == to.GetParagraph()) {
        VisitParagraph(paragraph, from.GetIterator(), to.GetIterator());
        return;
    }
    // The walk goes by index: a visitor may change the paragraphs it has passed.
    CVantri* vantri = paragraph->GetVantri();
    // From paragraph 2, glyph 3, to paragraph 5, glyph 0 visits the tail of 2, then 3 and 4 whole,
    // and nothing of 5. A start at glyph 0 leaves the index alone, so the first paragraph counts
    // as a whole one.
    int index = paragraph->GetIndex();
    if (from.GetIGlyph() != 0) {
        VisitParagraph(paragraph, from.GetIterator(), paragraph->end());
        ++index;
    }
    CParagraph* last = to.GetParagraph();
    // With a null last paragraph the test never matches, and the loop runs to the object's end.
    for (; index < vantri->size() && vantri->GetParagraph(index) != last; ++index)
        VisitParagraph(vantri->GetParagraph(index));
    if (last != nullptr && to.GetIGlyph() != 0)
        VisitParagraph(last, last->begin(), to.GetIterator());
}

} // namespace Vantri
