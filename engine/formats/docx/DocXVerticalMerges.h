// CVerticalMerges: the vertical merges of the one table being read. For each grid column it keeps
// the row at which a merge still open began; the table's current cell tells the column and the
// row that Restart and Close act on. Each merge that ends becomes a merged area of the table.
#pragma once

#include <vector>

namespace Vantri {

struct TableProps;

namespace DocX {

class CVerticalMerges {
public:
    // Every column without an open merge.
    explicit CVerticalMerges(TableProps& table);
    CVerticalMerges(const CVerticalMerges&) = delete;
    CVerticalMerges& operator=(const CVerticalMerges&) = delete;

    // A merge of the current column begins at the current row; one open there ends first.
    void Restart();
    // The current column's open merge ends above the current row.
    void Close();
    // Every open merge reaches the last row. Called once the rows are read, and not from the
    // destructor: recording can fail, and a table abandoned by an exception needs nothing more.
    void CloseAll();

private:
    int Column() const;
    int Row() const;

    TableProps& m_table;
    // The row each column's open merge began at; -1 for none.
    std::vector<int> m_openSince;
};

} // namespace DocX
} // namespace Vantri
