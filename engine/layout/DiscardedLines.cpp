/*
 * Queues cut line parts in blocks and deletes them from the front, so that later calls share the
 * cost of a cut. AddBlock stores pointers and, outside a series, records the cut at once. Release
 * and ReleaseAll then drain the queue through ReleaseOne.
 */
#include "layout/DiscardedLines.h"

#include "layout/LinePart.h"
#include "model/Paragraph.h"

#include <atomic>

namespace Vantri {

namespace {

std::atomic<std::uint64_t>& Stamps() {
    static std::atomic<std::uint64_t> stamps{1};
    return stamps;
}

// Deleted without a look at what it named: the paragraph, column or layout may be gone.
void DeleteLine(CLinePart* line) {
    line->ForgetLinks();
    delete line;
}

} // namespace

CDiscardedLines::CDiscardedLines() { OnCut(0); }

std::uint64_t CDiscardedLines::GetStamp() { return Stamps().load(std::memory_order_relaxed); }

void CDiscardedLines::OnCut(int fromParagraph) {
    // With the counter at 1, the cut takes 2 and GetStamp then answers 2: a line stamped 1 is
    // older, one laid afterwards is not.
    m_cutStamp = Stamps().fetch_add(1, std::memory_order_relaxed) + 1;
    m_cutFrom = fromParagraph;
}

// The group's first line is what its paragraph names; a cut inside a group leaves it.
void CDiscardedLines::OnCut(const CLinePart* first) {
    const CParagraph* paragraph = first->GetParagraph();
    const int index = paragraph != nullptr ? paragraph->GetIndex() : 0;
    // A cut in the middle of paragraph 4 counts from 5, since 4 keeps its first line.
    OnCut(first->IsParagraphStart() || paragraph == nullptr ? index : index + 1);
}

void CDiscardedLines::AddBlock(std::span<CLinePart* const> lines) {
    if (lines.empty())
        return;
    m_blocks.push_back(CBlock{std::vector<CLinePart*>(lines.begin(), lines.end())});
    OnBlockAdded();
}

void CDiscardedLines::AddBlock(std::vector<CLinePart*>&& lines) {
    if (lines.empty())
        return;
    m_blocks.push_back(CBlock{std::move(lines)});
    lines.clear();
    OnBlockAdded();
}

void CDiscardedLines::OnBlockAdded() {
    m_count += m_blocks.back().lines.size();
    if (m_series > 0)
        m_seriesCut = true;
    else
        OnCut(m_blocks.back().lines.front());
}

std::size_t CDiscardedLines::ReleaseOne() {
    CBlock& block = m_blocks.front();
    // The pointer is copied out before pop_front destroys the block, and the size is read before
    // the line is deleted.
    CLinePart* line = block.lines[block.released++];
    if (block.released == block.lines.size())
        m_blocks.pop_front();
    --m_count;
    const std::size_t states = std::size_t(line->size());
    DeleteLine(line);
    return states;
}

bool CDiscardedLines::Release(std::size_t states) {
    if (empty())
        return false;
    std::size_t released = 0;
    // The budget is checked after each deletion: with a budget of 40, lines of 30 and 50 states
    // both go.
    do
        released += ReleaseOne();
    while (!empty() && released < states);
    return true;
}

void CDiscardedLines::ReleaseAll() {
    while (!empty())
        ReleaseOne();
}

} // namespace Vantri
