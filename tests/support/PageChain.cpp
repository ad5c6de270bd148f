#include "support/PageChain.h"

#include "model/Factory.h"
#include "model/Root.h"

#include <algorithm>

namespace TestSupport {

using namespace Vantri;

void CPageChain::AddPage() {
    const Kernel::CPtr<CColumn> column = m_layout->GetFactory()->NewColumn();
    const int top = m_layout->client_size() * m_page.cy;
    column->SetFlowBox(CRect(0, top, m_page.cx, top + m_page.cy));
    column->SetFrame(&m_frame);
    m_layout->ClientAppend(column);
}

// Every update composes the whole rest into the overflow column, so a page at a time would cost
// the square of the story. Half the pages the rest seems to need are added at once: that never
// overshoots unless later pages hold twice the lines of the first.
int CPageChain::PagesToAdd() const {
    const CColumn* first = m_layout->GetFirstColumn();
    const int perPage = std::max(1, first != nullptr ? first->size() : 1);
    int overflowLines = 0;
    for (const auto& column : *m_layout)
        if (column->IsOverflow())
            overflowLines += column->size();
    return std::clamp(overflowLines / perPage / 2, 1, std::max(1, m_maxPages - m_layout->client_size()));
}

int CPageChain::ComposeAll() {
    if (m_layout->client_size() == 0)
        AddPage();
    m_layout->GetRoot()->FullUpdate(false);
    while (m_layout->IsOverflowed() && m_layout->client_size() < m_maxPages) {
        for (int n = PagesToAdd(); n > 0; --n)
            AddPage();
        m_layout->GetRoot()->FullUpdate(false);
    }
    return m_layout->client_size();
}

} // namespace TestSupport
