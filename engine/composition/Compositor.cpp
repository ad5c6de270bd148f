#include "composition/Compositor.h"

#include "attributes/ParaAtts.h"
#include "common/RecursiveLock.h"
#include "layout/Column.h"
#include "layout/Layout.h"
#include "model/EventRouter.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Vantri.h"

#include <algorithm>

namespace Vantri {

namespace {

constexpr int c_maxRepeat = 4;

ZKCriticalSection* LockOf(const CLayout* layout) {
    const CRoot* root = layout != nullptr ? layout->GetRoot() : nullptr;
    return root != nullptr ? root->GetCriticalSection() : nullptr;
}

} // namespace

CCompositor::~CCompositor() = default;

CCompositor* CCompositor::Clone() const { return new CCompositor(nullptr); }

int CCompositor::AllowedOverset() const { return std::clamp(int(m_layout->GetAllowedOverset()), 0, c_maxRepeat); }

CColumn* CCompositor::GetCurrentColumn() const { return m_layout->GetColumn(m_currentColumn); }

bool CCompositor::IsComposed() const {
    const CVantri* vantri = m_layout->GetVantri();
    if (vantri == nullptr || m_currentParagraph < vantri->size() - 1)
        return false;
    return m_layout->empty() || m_layout->GetLastColumn()->GetIndex() < m_currentColumn;
}

// A column holds no line parts before composition fills it, so the current one has not reached
// its visible bottom yet.
bool CCompositor::IsComposedVisible(const CColumn* column) const {
    if (column->GetIndex() != m_currentColumn)
        return column->GetIndex() < m_currentColumn;
    return false;
}

const CParagraph* CCompositor::GetRecomposeStart(const CParagraph* paragraph) const {
    const CVantri* vantri = m_layout->GetVantri();
    if (m_layout->IsArtistic() || (m_layout->CanTextAutoFit() && m_layout->GetTextAutoFit() != TextAutoFit::None))
        return vantri->GetFirstParagraph();
    // Keep and combination rules reach back over the paragraphs before.
    const CParagraph* start = paragraph;
    for (const CParagraph* previous = start->GetPrevParagraph(); previous != nullptr;
         previous = start->GetPrevParagraph()) {
        const auto& atts = previous->GetAtts();
        if (!previous->IsCombined(m_layout) && !(atts && atts->Get(ParaBool::IsKeepWithNext)))
            break;
        start = previous;
    }
    return start;
}

void CCompositor::Uncompose(CParagraph* paragraph, bool redraw) {
    ZKRecursiveLock lock(LockOf(m_layout), true);
    const CParagraph* start = GetRecomposeStart(paragraph);
    if (start->GetIndex() >= m_currentParagraph)
        return;
    if (redraw) {
        if (CEventRouter* router = m_layout->GetEventRouter()) {
            const CUncomposeEvent event{m_layout, const_cast<CParagraph*>(start)};
            router->OnUncompose(&event);
        }
    }
    m_repeatCounter = AllowedOverset();
    ResetTo(start);
    ResetVAlign(m_currentColumn);
    m_layout->OnUncompose();
}

void CCompositor::Uncompose(bool redraw) {
    if (CVantri* vantri = m_layout->GetVantri(); vantri != nullptr && !vantri->empty()) {
        Uncompose(vantri->GetFirstParagraph(), redraw);
        return;
    }
    ZKRecursiveLock lock(LockOf(m_layout), true);
    m_repeatCounter = AllowedOverset();
    ResetTo(nullptr);
    ResetVAlign(m_currentColumn);
    m_layout->OnUncompose();
}

// The paragraph to start from is that of a line part in or before the column; until columns hold
// line parts there is none, and everything goes.
void CCompositor::Uncompose(CColumn*, bool redraw) { Uncompose(redraw); }

void CCompositor::ResetTo(const CParagraph* paragraph) {
    m_currentParagraph = paragraph != nullptr ? paragraph->GetIndex() : 0;
    // No paragraph has a line part yet, so composition goes back to the first column.
    if (const CColumn* first = m_layout->GetFirstColumn())
        MoveBackToColumn(first);
    else
        m_currentColumn = 0;
}

void CCompositor::MoveBackToColumn(const CColumn* column) {
    const CColumn* at = column;
    for (const CColumn* previous = at->GetPrevColumn(); !at->HasText() && previous != nullptr;
         previous = at->GetPrevColumn())
        at = previous;
    m_currentColumn = at->GetIndex();
}

void CCompositor::ResetVAlign(int column) {
    const int end = std::min(m_alignedColumns, m_layout->size());
    for (int i = std::max(column, 0); i < end; ++i)
        m_layout->GetColumn(i)->SetVAlignAdvances(CVAlignAdvances{});
    m_alignedColumns = std::min(m_alignedColumns, column);
}

} // namespace Vantri
