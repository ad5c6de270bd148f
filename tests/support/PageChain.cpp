#include "support/PageChain.h"

#include "model/Factory.h"
#include "model/Root.h"

namespace TestSupport {

using namespace Vantri;

void CPageChain::AddPage() {
    const Kernel::CPtr<CColumn> column = m_layout->GetFactory()->NewColumn();
    const int top = m_layout->client_size() * m_page.cy;
    column->SetFlowBox(CRect(0, top, m_page.cx, top + m_page.cy));
    column->SetFrame(&m_frame);
    m_layout->ClientAppend(column);
}

int CPageChain::ComposeAll() {
    if (m_layout->client_size() == 0)
        AddPage();
    m_layout->GetRoot()->FullUpdate(false);
    while (m_layout->IsOverflowed() && m_layout->client_size() < m_maxPages) {
        AddPage();
        m_layout->GetRoot()->FullUpdate(false);
    }
    return m_layout->client_size();
}

} // namespace TestSupport
