// Composing a story whole, as a host that lays text out in pages does: the layout gets the client
// columns of one page after another, the pages one below the other, and pages are added while
// composition leaves text for the overflow columns. The host's render command and the tests
// compose through it.
#pragma once

#include "layout/Frame.h"
#include "layout/Layout.h"

namespace Host {

// The pages' size, the margin around their text and the columns across it, in document units.
struct CPageSetup {
    Vantri::CSize page;
    int margin = 0;
    int columns = 1;
    int gap = 0;

    // Room for at least one column a unit wide.
    bool IsValid() const;
    Vantri::CRect GetPageRect(int page) const;
    Vantri::CRect GetColumnBox(int page, int column) const;
};

// A page break and a frame break begin a page, a column break any column.
class CPageFrame : public Vantri::CFrame {
public:
    explicit CPageFrame(int columnsPerPage = 1) : m_columnsPerPage(columnsPerPage) {}
    bool IsBegin(const Vantri::CColumn* column, Vantri::Break::Type type) override;
    // Pages count from 1; a column on no page (an overflow column) has number 0.
    int GetPageNumber(const Vantri::CColumn* column) override;

private:
    int m_columnsPerPage;
};

class CPageChain {
public:
    // Pages of one column as large as the page, the frame outliving the layout's columns.
    CPageChain(Vantri::CLayout* layout, const Vantri::CSize& page, int maxPages = 10000)
        : CPageChain(layout, CPageSetup{page}, maxPages) {}
    // The setup must be valid.
    CPageChain(Vantri::CLayout* layout, const CPageSetup& setup, int maxPages = 10000);

    // FullUpdate of the root, pages more while text overflows; answers the number of pages.
    int ComposeAll();
    void AddPage();
    int GetPageCount() const;
    const CPageSetup& GetSetup() const { return m_setup; }

private:
    int PagesToAdd() const;

    Vantri::CLayout* m_layout;
    CPageSetup m_setup;
    int m_maxPages;
    CPageFrame m_frame;
};

} // namespace Host
