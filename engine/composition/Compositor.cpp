#include "composition/Compositor.h"

#include "attributes/ParaAtts.h"
#include "composition/Numberer.h"
#include "composition/ParagraphCompositor.h"
#include "layout/Frame.h"
#include "model/Factory.h"
#include "common/RecursiveLock.h"
#include "layout/Column.h"
#include "layout/Layout.h"
#include "layout/LinePart.h"
#include "model/EventRouter.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Vantri.h"

#include <algorithm>
#include <climits>

namespace Vantri {

namespace {

constexpr const char* c_source = "Compositor";
constexpr int c_maxRepeat = 4;
// Overflow columns a single request may add: each new one is unbounded, so one is enough.
constexpr int c_maxOverflowAdded = 8;

ZKCriticalSection* LockOf(const CLayout* layout) {
    const CRoot* root = layout != nullptr ? layout->GetRoot() : nullptr;
    return root != nullptr ? root->GetCriticalSection() : nullptr;
}

} // namespace

CCompositor::CCompositor(CLayout* layout) : m_layout(layout) {}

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

bool CCompositor::IsComposedVisible(const CColumn* column) const {
    if (column->GetIndex() != m_currentColumn)
        return column->GetIndex() < m_currentColumn;
    return column->HasText() && column->GetLastLine()->GetFlowBox().bottom >= column->GetVisibleArea().bottom;
}

CLayPos CCompositor::GetComposedEnd() const {
    if (m_layout->empty())
        return CLayPos();
    const CColumn* column = GetCurrentColumn();
    return (column != nullptr ? column : m_layout->GetLastColumn())->gend();
}

CLayPos CCompositor::GetComposedBack() const {
    for (int i = std::min(m_currentColumn + 1, m_layout->size()) - 1; i >= 0; --i) {
        const CColumn* column = m_layout->GetColumn(i);
        if (column->HasText())
            return CLayPos(column->GetLastLine(), column->GetLastLine()->size() - 1);
    }
    return CLayPos();
}

// ---- paragraph compositors and columns -----------------------------------------------------------------

IParagraphCompositor* CCompositor::GetParagraphCompositor(const CParagraph* group) {
    const auto& atts = group->GetAtts();
    int type = atts ? atts->Get(ParaInt::Compositor) : 0;
    if (!Verify(type >= 0 && type < int(m_paragraphCompositors.size()), c_source, 1479))
        type = 0;
    auto& slot = m_paragraphCompositors[std::size_t(type)];
    if (slot == nullptr) {
        CFactory* factory = m_layout->GetFactory();
        slot.reset((factory != nullptr ? factory : CFactory::GetDefault())
                       ->NewParagraphCompositor(this, ParagraphCompositor::Type(type)));
        slot->SetCompositor(this);
        slot->SetLayout(m_layout);
    }
    return slot.get();
}

void CCompositor::NextColumn(bool addOverflow) {
    if (GetCurrentColumn() != nullptr && IsRestartPending()) {
        for (const auto& compositor : m_paragraphCompositors) {
            if (compositor != nullptr)
                compositor->DiscardCurrentLine();
        }
        return;
    }
    ++m_currentColumn;
    for (int added = 0; GetCurrentColumn() == nullptr && addOverflow && added < c_maxOverflowAdded; ++added)
        m_layout->AddOverflowColumn();
    CColumn* column = GetCurrentColumn();
    if (column == nullptr)
        return;
    if (column->IsOverflow() && column->GetIndex() == m_layout->client_size()) {
        const CColumn* lastClient = m_layout->GetLastClientColumn();
        column->SetMeasure(lastClient != nullptr ? lastClient->GetFlowBox().Width() : INT_MAX);
    }
    StartColumn(column);
}

void CCompositor::StartColumn(CColumn*) {
    for (const auto& compositor : m_paragraphCompositors) {
        if (compositor != nullptr)
            compositor->ReexpandCurrentLine();
    }
}

void CCompositor::BreakToColumn(Break::Type type) {
    // Each step either stops or moves one column on, adding at most one overflow column.
    for (int steps = 0; steps <= m_layout->size() + 1; ++steps) {
        CColumn* column = GetCurrentColumn();
        if (column == nullptr)
            return;
        const bool noBreak = type == Break::Line || type == Break::None;
        if (noBreak && !column->IsSingleLineOnly())
            return;
        if ((noBreak || type == Break::Column) && !column->HasText())
            return;
        if (!noBreak && type != Break::Column && !column->HasText() && column->GetFrame()->IsBegin(column, type))
            return;
        if (m_layout->IsNote() || column->GetFrame()->IsIgnoreColumnBreakRequests(column) || IsRestartPending())
            return;
        NextColumn(true);
    }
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

// From the paragraph of a line part in the column, or else of the last one before it.
void CCompositor::Uncompose(CColumn* column, bool redraw) {
    if (column->HasText()) {
        Uncompose(column->GetFirstLine()->GetParagraph(), redraw);
        return;
    }
    if (const CColumn* previous = column->GetPrevColumnWithText()) {
        Uncompose(previous->GetLastLine()->GetParagraph(), redraw);
        return;
    }
    Uncompose(redraw);
}

void CCompositor::ResetTo(const CParagraph* paragraph) {
    m_currentParagraph = paragraph != nullptr ? paragraph->GetIndex() : 0;
    CLinePart* line = paragraph != nullptr ? paragraph->GetFirstLine(m_layout) : nullptr;
    if (line != nullptr && line->GetColumn() != nullptr)
        MoveBackToColumn(line->GetColumn(), line);
    else if (CColumn* first = m_layout->GetFirstColumn())
        MoveBackToColumn(first, nullptr);
    else
        m_currentColumn = 0;
    if (m_layout->HasNumberer())
        m_layout->GetNumberer()->OnUncompose(m_layout, paragraph);
}

void CCompositor::MoveBackToColumn(CColumn* column, CLinePart* line) {
    const int previousCurrent = m_currentColumn;
    const int last = std::min(previousCurrent, m_layout->size() - 1);
    // Backwards, so that each cut leaves the chain ending in the column before.
    for (int i = last; i > column->GetIndex(); --i)
        m_layout->GetColumn(i)->SetComposedEnd(nullptr);
    column->SetComposedEnd(line);
    CColumn* at = column;
    while (!at->HasText()) {
        at->SetComposedEnd(nullptr);
        CColumn* previous = at->GetPrevColumn();
        if (previous == nullptr)
            break;
        at = previous;
    }
    m_currentColumn = at->GetIndex();
}

void CCompositor::ResetVAlign(int column) {
    const int end = std::min(m_alignedColumns, m_layout->size());
    for (int i = std::max(column, 0); i < end; ++i)
        m_layout->GetColumn(i)->SetVAlignAdvances(CVAlignAdvances{});
    m_alignedColumns = std::min(m_alignedColumns, column);
}

} // namespace Vantri
