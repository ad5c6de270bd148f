/*
 * Walks composed text from the root down to runs of states with equal attributes, through virtual
 * methods that a visitor overrides at the level it cares for. Each level calls the next: root,
 * object, layout, column, line part, run. Selections and ranges enter from the side and are broken
 * into whole columns, parts of columns and parts of lines. Whole columns and whole line parts go
 * to the overloads without limits, so a visitor may treat them apart. A walk through a layout
 * holds its lock, and a walk through a column holds that column's.
 */
#include "layout/VisitorLayout.h"

#include "base/Locks.h"
#include "composition/LogToLayMap.h"
#include "layout/Column.h"
#include "layout/LayRange.h"
#include "layout/Layout.h"
#include "layout/Reports.h"
#include "model/LogRange.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Selection.h"
#include "model/Vantri.h"

namespace Vantri {

namespace {

bool IsColumnFront(const CLayPos& position, const CColumn* column) {
    return column != nullptr && column->HasText() && position.GetLine() == column->GetFirstLine() &&
           position.GetIndex() == 0;
}

} // namespace

CVisitorLayout::~CVisitorLayout() = default;

void CVisitorLayout::VisitRoot(CRoot* root) {
    // The loop runs over a copy, so a visit that changes the root's list does not upset the
    // iteration; the object and layout walks do the same.
    const CRoot::Vantris vantris(root->begin(), root->end());
    for (const auto& vantri : vantris)
        VisitVantri(vantri.get());
}

void CVisitorLayout::VisitVantri(CVantri* vantri) {
    const CVantri::Layouts layouts(vantri->layout_begin(), vantri->layout_end());
    for (const auto& layout : layouts)
        VisitLayout(layout.get());
}

void CVisitorLayout::VisitLayout(CLayout* layout) {
    ZKRecursiveLock lock(layout->GetCriticalSection(), true);
    const CLayout::Columns columns(layout->begin(), layout->end());
    for (const auto& column : columns)
        VisitColumn(column.get());
}

void CVisitorLayout::VisitClientLayout(CLayout* layout) {
    ZKRecursiveLock lock(layout->GetCriticalSection(), true);
    const CLayout::Columns columns(layout->begin(), layout->client_end());
    for (const auto& column : columns)
        VisitColumn(column.get());
}

void CVisitorLayout::VisitColumn(CColumn* column) {
    if (column != nullptr)
        VisitColumn(column, column->gbegin(), column->gend());
}

void CVisitorLayout::VisitColumn(CColumn* column, CLayPos begin, CLayPos end) {
    // An override may already hold this lock when it calls here, as CVHitTest::VisitColumn does,
    // so the lock has to be recursive.
    ZKRecursiveLock lock(column->GetCriticalSection(), true);
    VisitColumnLines(column, begin, end);
}

void CVisitorLayout::VisitColumnLines(CColumn* column, const CLayPos& begin, const CLayPos& end) {
    CLinePart* first = begin.GetLine();
    if (first == nullptr)
        return;
    if (first == end.GetLine()) {
        if (begin.GetIndex() == end.GetIndex())
            return;
        // A whole part takes the one-argument overload, which CVHitTest overrides; a partial one
        // goes straight to the overload with limits.
        if (begin.GetIndex() == 0 && end.GetIndex() == first->size())
            VisitLine(first);
        else
            VisitLine(first, first->begin() + begin.GetIndex(), first->begin() + end.GetIndex());
        return;
    }
    CColumn::iterator at = column->Find(first);
    if (at == column->end())
        return;
    // From state 3 of part 1 to state 2 of part 4, the walk visits part 1 from state 3, parts 2
    // and 3 whole, and states 0 and 1 of part 4.
    if (begin.GetIndex() != 0) {
        VisitLine(first, first->begin() + begin.GetIndex(), first->end());
        ++at;
    }
    // If the end's line is not found in this column, the loop runs through the column's last part
    // and nothing is left over.
    const CColumn::iterator last = column->Find(end.GetLine());
    for (; at != last && at != column->end(); ++at)
        VisitLine(*at);
    if (last == column->end() || end.GetIndex() == 0)
        return;
    CLinePart* line = end.GetLine();
    if (end.GetIndex() == line->size())
        VisitLine(line);
    else
        VisitLine(line, line->begin(), line->begin() + end.GetIndex());
}

void CVisitorLayout::VisitLine(CLinePart* line) { VisitLine(line, line->begin(), line->end()); }

CVisitorLayout::const_iterator CVisitorLayout::GetRunEnd(const_iterator first, const_iterator last) {
    // Needs first before last, as the first state is taken unasked. Attributes A, A, B give a run
    // of 2 and then one of 1.
    const_iterator runEnd = first + 1;
    while (runEnd != last && runEnd->GetAtts() == first->GetAtts())
        ++runEnd;
    return runEnd;
}

void CVisitorLayout::VisitLine(CLinePart* line, const_iterator first, const_iterator last) {
    while (first < last) {
        const const_iterator runEnd = GetRunEnd(first, last);
        VisitRun(line, first, runEnd);
        first = runEnd;
    }
}

void CVisitorLayout::VisitRun(CLinePart*, const_iterator, const_iterator) {
    // A visitor must override VisitRun or stop the walk higher up; CVHitTest overrides it with an
    // empty body.
    Verify(false, c_visitorLayoutUnexpectedRun);
}

void CVisitorLayout::VisitSelection(const CSelection* selection, bool columnSelection) {
    if (selection == nullptr)
        return;
    if (columnSelection && selection->IsColumnSelection())
        VisitColumnSelection(selection);
    else
        VisitSelection(selection);
}

void CVisitorLayout::VisitSelection(const CSelection* selection) {
    if (selection == nullptr)
        return;
    if (selection->IsRootSelection()) {
        if (CRoot* root = selection->GetRoot())
            VisitRoot(root);
        return;
    }
    if (selection->GetRoot() == nullptr)
        return;
    const int count = selection->GetRangeCount();
    for (int i = 0; i < count; ++i)
        VisitRange(selection->GetLayout(i), selection->GetCurrent(i));
}

void CVisitorLayout::VisitColumnSelection(const CSelection* selection) {
    for (const CColumnRect& rect : selection->GetColumnSelectCoverage())
        VisitColumnRect(rect.GetColumn(), rect.GetRect());
}

// Does nothing here, so a visitor that does not override it passes over column selections in
// silence.
void CVisitorLayout::VisitColumnRect(CColumn*, const CRect&) {}

void CVisitorLayout::VisitRange(const CLayRange& range) { VisitRange(range.gbegin(), range.gend()); }

void CVisitorLayout::VisitRange(CLayPos begin, CLayPos end) {
    CLinePart* line = begin.GetLine();
    if (line == nullptr || !line->IsComposed())
        return;
    CColumn* first = begin.GetColumn();
    CLayout* layout = line->GetLayout();
    // An end without a position means through the column of the last composed position.
    CColumn* last = end.HasPosition() ? end.GetColumn() : layout->GetComposedBack().GetColumn();
    if (first == nullptr || last == nullptr || first->GetLayout() != last->GetLayout() ||
        last->GetIndex() < first->GetIndex() || (end.HasPosition() && end < begin))
        return;
    if (first == last) {
        if (IsColumnFront(begin, first) && end == first->gend())
            VisitColumn(first);
        else
            VisitColumn(first, begin, end);
        return;
    }
    int next = first->GetIndex();
    // With begin at the front of column 2 and end inside column 5, columns 2, 3 and 4 go whole,
    // then 5 up to the end. With begin further inside column 2, only its rest is visited and the
    // whole ones start at 3.
    if (!IsColumnFront(begin, first)) {
        VisitColumn(first, begin, first->gend());
        ++next;
    }
    VisitColumnsBetween(first->GetLayout(), next, last->GetIndex());
    if (IsColumnFront(end, last))
        return;
    if (end.HasPosition())
        VisitColumn(last, last->gbegin(), end);
    else
        VisitColumn(last);
}

void CVisitorLayout::VisitColumnsBetween(CLayout* layout, int first, int last) {
    for (int i = first; i < last; ++i)
        VisitColumn(layout->GetColumn(i));
}

void CVisitorLayout::VisitRange(CLayout* layout, const CLogRange& range) {
    VisitRange(layout, range.gbegin(), range.gend());
}

void CVisitorLayout::VisitRange(CLayout* layout, CLogPos begin, CLogPos end) {
    if (!Verify(layout != nullptr, c_visitorLayoutNoLayout))
        return;
    if (begin.GetParagraph() == nullptr || !layout->HasCompositor() || !layout->IsComposed(begin.GetParagraph()))
        return;
    const CLayPos first(layout, begin);
    CLayPos last;
    if (end.GetParagraph() != nullptr && layout->IsComposed(end.GetParagraph())) {
        last = CLayPos(layout, end);
    } else {
        last = layout->GetComposedEnd();
        // The range is cut at the composed end, and end has to follow last because the line maps
        // below take logical limits.
        end = last.GetLogPos();
    }
    if (!Verify(first.HasPosition() && last.HasPosition(), c_visitorLayoutNotLaidOut))
        return;
    CLinePart* beginLine = first.GetLine();
    CLinePart* endLine = last.GetLine();
    if (beginLine == endLine) {
        beginLine->GetLogToLayMap()->VisitLineRange(this, beginLine, begin, end);
        return;
    }
    beginLine->GetLogToLayMap()->VisitLineRange(this, beginLine, begin, beginLine->GetLogEnd());
    CLinePart* after = beginLine->GetNextLine();
    // The parts between the two edge parts are whole, so they can go by layout positions; the
    // limit at state 0 keeps endLine out, as it is visited separately below.
    if (after != nullptr && after != endLine)
        VisitRange(CLayPos(after, 0), CLayPos(endLine, 0));
    endLine->GetLogToLayMap()->VisitLineRange(this, endLine, endLine->GetLogBegin(), end);
}

} // namespace Vantri
