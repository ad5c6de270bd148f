// CDiscardedLines: line parts that uncomposition cut out of their columns, kept until later
// composition steps delete them a few at a time.
//
// Uncomposing from a paragraph cuts every line after it, which in a long story is most of the
// composed text: deleting those lines (dropping the references of millions of glyph states and
// freeing their storage) would make a keystroke cost the length of the story. Cut lines are
// detached at once (out of their columns, paragraphs and layout), so nothing can reach them, and
// deleted in bounded batches, as fast as composition lays new lines.
#pragma once

#include <cstddef>
#include <deque>

namespace Vantri {

class CLinePart;

class CDiscardedLines {
public:
    CDiscardedLines() = default;
    CDiscardedLines(const CDiscardedLines&) = delete;
    CDiscardedLines& operator=(const CDiscardedLines&) = delete;
    ~CDiscardedLines() { ReleaseAll(); }

    // Detaches the line and keeps it.
    void Add(CLinePart* line);
    // Deletes the oldest lines, at least one while any is kept, until about `states` glyph states
    // went; answers whether any was deleted.
    bool Release(std::size_t states);
    void ReleaseAll();

    bool empty() const { return m_lines.empty(); }
    std::size_t size() const { return m_lines.size(); }

private:
    // Oldest first.
    std::deque<CLinePart*> m_lines;
};

} // namespace Vantri
