// The tests' way of composing a story whole, as a host that lays text out in pages does: the
// layout gets one page-sized client column per page, each the start of a page of its own frame,
// and pages are added while composition leaves text for the overflow columns.
#pragma once

#include "layout/Frame.h"
#include "layout/Layout.h"

namespace TestSupport {

// Every column begins a page and a frame.
class CPageFrame : public Vantri::CFrame {
public:
    bool IsBegin(const Vantri::CColumn*, Vantri::Break::Type) override { return true; }
};

class CPageChain {
public:
    // Pages of the given size, the frame outliving the layout's columns.
    CPageChain(Vantri::CLayout* layout, const Vantri::CSize& page, int maxPages = 10000)
        : m_layout(layout), m_page(page), m_maxPages(maxPages) {}

    // FullUpdate of the root, a page more while text overflows; answers the number of pages.
    int ComposeAll();
    void AddPage();

private:
    int PagesToAdd() const;

    Vantri::CLayout* m_layout;
    Vantri::CSize m_page;
    int m_maxPages;
    CPageFrame m_frame;
};

} // namespace TestSupport
