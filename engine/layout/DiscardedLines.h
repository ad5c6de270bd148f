// CDiscardedLines: line parts that uncomposition cut out of their columns, kept until later
// composition steps delete them a few at a time, and the record of the latest cut that tells
// which paragraphs' first lines went with them.
//
// Uncomposing from a paragraph cuts every line after it, which in a long story is most of the
// composed text: deleting those lines (dropping the references of millions of glyph states and
// freeing their storage) would make a keystroke cost the length of the story, and so would
// visiting each of them to unlink it. A column hands over its cut lines as one block, untouched;
// they still name their column, paragraph and layout, but nothing reaches them any more: the
// chain ends before them, and a paragraph's first line laid before the latest cut, in a paragraph
// at or after the cut's first paragraph, counts as gone (CParagraph::GetLayNode asks IsCut). The
// lines are deleted in bounded batches, as fast as composition lays new lines, without touching
// the paragraphs, columns or layout they named, which may be gone by then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <utility>
#include <vector>

namespace Vantri {

class CLinePart;

class CDiscardedLines {
public:
    // Every first line laid before the store was made counts as gone: a new compositor has
    // composed nothing.
    CDiscardedLines();
    CDiscardedLines(const CDiscardedLines&) = delete;
    CDiscardedLines& operator=(const CDiscardedLines&) = delete;
    ~CDiscardedLines() { ReleaseAll(); }

    // Keeps a column's lines from the cut on, in chain order, without visiting them but the first,
    // which names the first paragraph whose first line goes.
    void AddBlock(std::span<CLinePart* const> lines);
    // A column's whole list, taken over as it is: not even read while cuts of a series go on.
    void AddBlock(std::vector<CLinePart*>&& lines);
    // Blocks added while it lives are one cut, told once at its end by the last block's first
    // line: columns cut one after another, backwards, each cut earlier than the one before.
    class CCutSeries {
    public:
        explicit CCutSeries(CDiscardedLines& lines) : m_lines(lines) { ++m_lines.m_series; }
        CCutSeries(const CCutSeries&) = delete;
        CCutSeries& operator=(const CCutSeries&) = delete;
        ~CCutSeries() {
            if (--m_lines.m_series == 0 && std::exchange(m_lines.m_seriesCut, false))
                m_lines.OnCut(m_lines.m_blocks.back().lines.front());
        }

    private:
        CDiscardedLines& m_lines;
    };

    // Deletes the oldest lines, at least one while any is kept, until about `states` glyph states
    // went; answers whether any was deleted.
    bool Release(std::size_t states);
    void ReleaseAll();

    bool empty() const { return m_blocks.empty(); }
    std::size_t size() const { return m_count; }

    // The first line laid at `laidAt` (a GetStamp value) for the paragraph group ending at the
    // given index went with a cut since.
    bool IsCut(std::uint64_t laidAt, int paragraph) const { return laidAt < m_cutStamp && paragraph >= m_cutFrom; }
    // Process-wide and rising: a first line is stamped with it when laid, and every cut takes the
    // next one.
    static std::uint64_t GetStamp();

private:
    // Composition lays paragraphs in order, each stamped as it is laid, so the paragraphs before a
    // cut were all laid since the previous one or before both: one record says it all.
    void OnCut(int fromParagraph);
    // From the first line cut.
    void OnCut(const CLinePart* first);

    // After the latest block was added.
    void OnBlockAdded();
    // Deletes the oldest line.
    std::size_t ReleaseOne();

    // A cut's lines, the first `released` of them deleted already.
    struct CBlock {
        std::vector<CLinePart*> lines;
        std::size_t released = 0;
    };
    // Oldest first; none empty.
    std::deque<CBlock> m_blocks;
    std::size_t m_count = 0;
    std::uint64_t m_cutStamp = 0;
    int m_cutFrom = 0;
    int m_series = 0;
    // A block was added in the series; the latest is the earliest cut.
    bool m_seriesCut = false;
};

} // namespace Vantri
