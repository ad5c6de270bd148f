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
    m_cutStamp = Stamps().fetch_add(1, std::memory_order_relaxed) + 1;
    m_cutFrom = fromParagraph;
}

// The group's first line is what its paragraph names; a cut inside a group leaves it.
void CDiscardedLines::OnCut(const CLinePart* first) {
    const CParagraph* paragraph = first->GetParagraph();
    const int index = paragraph != nullptr ? paragraph->GetIndex() : 0;
    OnCut(first->IsParagraphStart() || paragraph == nullptr ? index : index + 1);
}

void CDiscardedLines::AddBlock(std::span<CLinePart* const> lines) {
    if (lines.empty())
        return;
    m_lines.insert(m_lines.end(), lines.begin(), lines.end());
    if (m_series > 0)
        m_seriesFirst = lines.front();
    else
        OnCut(lines.front());
}

bool CDiscardedLines::Release(std::size_t states) {
    if (empty())
        return false;
    std::size_t released = 0;
    do {
        CLinePart* line = m_lines.front();
        m_lines.pop_front();
        released += std::size_t(line->size());
        DeleteLine(line);
    } while (!empty() && released < states);
    return true;
}

void CDiscardedLines::ReleaseAll() {
    while (!empty()) {
        CLinePart* line = m_lines.front();
        m_lines.pop_front();
        DeleteLine(line);
    }
}

} // namespace Vantri
