// CRunRenderer: a renderer of the layout visitors that places every run it is given: where the run starts and ends on
// its line, the baseline its glyphs sit on (shifted for super- and subscripts) and the x of each
// glyph, from the advances composition gave them. Walking a line's runs in order costs the
// line's length once. Subclasses draw placed runs.
#pragma once

#include "layout/VRenderer.h"

#include <span>
#include <vector>

namespace Host {

struct CPlacedRun {
    Vantri::CLinePart* line;
    Vantri::CLinePart::const_iterator first;
    Vantri::CLinePart::const_iterator last;
    int left;
    int right;
    int baseline;
    bool selected;
    // The origin's x of each state of [first, last).
    std::span<const int> x;
};

class CRunRenderer : public Vantri::CVRenderer {
public:
    void VisitRun(Vantri::CLinePart* line, const_iterator first, const_iterator last) final;

protected:
    virtual void DrawRun(const CPlacedRun& run) = 0;

private:
    int RunLeft(const Vantri::CLinePart* line, const_iterator first) const;

    std::vector<int> m_x;
    const Vantri::CLinePart* m_lastLine = nullptr;
    const_iterator m_lastEnd{};
    int m_lastRight = 0;
};

} // namespace Host
