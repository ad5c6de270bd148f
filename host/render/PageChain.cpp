/*
 * Composes a story over as many pages as it needs, up to a limit: columns are appended a page at a
 * time, the root is updated, and overflow decides whether more follow. CPageSetup turns page and
 * column numbers into rectangles, and CPageFrame turns a column's index back into its page. Both
 * directions rely on columns being appended in whole pages.
 */
#include "render/PageChain.h"

#include "model/Factory.h"
#include "model/Root.h"
#include "layout/Geometry.h"
#include "win/Arithmetic.h"

#include <algorithm>

namespace Host {

using namespace Vantri;

namespace {

int ColumnWidth(const CPageSetup& setup) {
    // Worked in 64 bits so that large settings cannot overflow. A page 12240 wide with margins of
    // 1440, two columns and a gap of 720 gives (9360 - 720) / 2 = 4320.
    const std::int64_t text = std::int64_t(setup.page.cx) - 2 * std::int64_t(setup.margin);
    const std::int64_t gaps = std::int64_t(setup.gap) * (setup.columns - 1);
    return setup.columns > 0 ? SaturateToInt((text - gaps) / setup.columns) : 0;
}

} // namespace

bool CPageSetup::IsValid() const {
    return columns >= 1 && margin >= 0 && gap >= 0 && page.cy - 2 * std::int64_t(margin) >= 1 &&
           ColumnWidth(*this) >= 1;
}

CRect CPageSetup::GetPageRect(int index) const {
    const int top = SaturateToInt(std::int64_t(index) * page.cy);
    return CRect(0, top, page.cx, SaturatedAdd(top, page.cy));
}

CRect CPageSetup::GetColumnBox(int index, int column) const {
    const CRect area = GetPageRect(index);
    const int width = ColumnWidth(*this);
    const int left = SaturateToInt(margin + std::int64_t(column) * (std::int64_t(width) + gap));
    return CRect(left, area.top + margin, left + width, area.bottom - margin);
}

// With two columns per page, indexes 0, 2 and 4 begin a page; a column break accepts any index.
bool CPageFrame::IsBegin(const CColumn* column, Break::Type type) {
    return type == Break::Column || column->GetIndex() % m_columnsPerPage == 0;
}

int CPageFrame::GetPageNumber(const CColumn* column) {
    if (column == nullptr || column->IsOverflow() || column->GetIndex() < 0)
        return 0;
    return column->GetIndex() / m_columnsPerPage + 1;
}

CPageChain::CPageChain(CLayout* layout, const CPageSetup& setup, int maxPages)
    : m_layout(layout), m_setup(setup), m_maxPages(maxPages), m_frame(setup.columns) {}

int CPageChain::GetPageCount() const { return m_layout->client_size() / m_setup.columns; }

void CPageChain::AddPage() {
    const int page = GetPageCount();
    for (int i = 0; i < m_setup.columns; ++i) {
        const Kernel::CPtr<CColumn> column = m_layout->GetFactory()->NewColumn();
        column->SetFlowBox(m_setup.GetColumnBox(page, i));
        column->SetFrame(&m_frame);
        m_layout->ClientAppend(column);
    }
}

// Every update composes the whole rest into the overflow column, so a page at a time would cost
// the square of the story. Half the pages the rest seems to need are added at once: that never
// overshoots unless later pages hold twice the lines of the first.
int CPageChain::PagesToAdd() const {
    const CColumn* first = m_layout->GetFirstColumn();
    // At least one line is assumed, so an empty or absent first column cannot make the divisor
    // zero.
    const int perPage = std::max(1, first != nullptr ? first->size() : 1) * m_setup.columns;
    int overflowLines = 0;
    for (const auto& column : *m_layout)
        if (column->IsOverflow())
            overflowLines += column->size();
    // With 40 lines in the first column and two columns, 800 overflow lines need 10 pages, so 5
    // are added. The lower bound of 1 keeps ComposeAll's loop advancing.
    return std::clamp(overflowLines / perPage / 2, 1, std::max(1, m_maxPages - GetPageCount()));
}

int CPageChain::ComposeAll() {
    if (GetPageCount() == 0)
        AddPage();
    m_layout->GetRoot()->FullUpdate(false);
    while (m_layout->IsOverflowed() && GetPageCount() < m_maxPages) {
        // PagesToAdd is asked once, before the page count changes.
        for (int n = PagesToAdd(); n > 0; --n)
            AddPage();
        m_layout->GetRoot()->FullUpdate(false);
    }
    return GetPageCount();
}

} // namespace Host
