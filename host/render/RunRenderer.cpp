#include "render/RunRenderer.h"

namespace Host {

using namespace Vantri;

// Where the last run ended when this one continues it; else measured from the line's start.
int CRunRenderer::RunLeft(const CLinePart* line, const_iterator first) const {
    if (line == m_lastLine && first == m_lastEnd)
        return m_lastRight;
    return line->GetGlyphPos(first).x;
}

void CRunRenderer::VisitRun(CLinePart* line, const_iterator first, const_iterator last) {
    const int left = RunLeft(line, first);
    m_x.clear();
    int x = left;
    for (const_iterator state = first; state != last; ++state) {
        m_x.push_back(x);
        x += state->GetAdvance();
    }
    m_lastLine = line;
    m_lastEnd = last;
    m_lastRight = x;
    const int baseline = line->GetBaseline() + first->GetAtts()->GetTotalAdvance();
    DrawRun(CPlacedRun{line, first, last, left, x, baseline, IsSelected(line, first), m_x});
}

} // namespace Host
