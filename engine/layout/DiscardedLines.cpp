#include "layout/DiscardedLines.h"

#include "layout/LinePart.h"

namespace Vantri {

void CDiscardedLines::Add(CLinePart* line) {
    line->Detach();
    m_lines.push_back(line);
}

bool CDiscardedLines::Release(std::size_t states) {
    if (empty())
        return false;
    std::size_t released = 0;
    do {
        CLinePart* line = m_lines.front();
        m_lines.pop_front();
        released += std::size_t(line->size());
        delete line;
    } while (!empty() && released < states);
    return true;
}

void CDiscardedLines::ReleaseAll() {
    while (!empty()) {
        CLinePart* line = m_lines.front();
        m_lines.pop_front();
        delete line;
    }
}

} // namespace Vantri
