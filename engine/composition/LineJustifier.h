// CLineJustifier: finishes a line part after the line breaker gave its glyphs their widths. It
// measures the room left on the line, spreads it over the justifiable spaces and, where the
// paragraph allows letter spacing, over the letters, within the paragraph's limits, and moves the
// line by its alignment; then it marks the part composed with a fresh bounding box. Only the text
// after the line's last tab is spread.
#pragma once

#include "layout/LinePart.h"

namespace Vantri {

class CLineJustifier {
public:
    using iterator = CLinePart::iterator;

    // Skip: only mark the parts composed (an artistic column composed with unbounded width).
    explicit CLineJustifier(bool skip = false) : m_skip(skip) {}
    CLineJustifier(const CLineJustifier&) = delete;
    CLineJustifier& operator=(const CLineJustifier&) = delete;
    virtual ~CLineJustifier() = default;

    virtual void Justify(CLinePart* line);

    // What Measure found; for tests and the compositor's reports.
    int GetExtra() const { return m_extra; }
    int GetSpaceCount() const { return m_spaceCount; }

protected:
    virtual void Measure();
    virtual int GetDistributableExtra();
    virtual void Distribute();
    virtual int SpreadOverSpaces(int amount, bool limited);
    virtual int SpreadOverLetters(int amount, bool limited);
    virtual void ApplyAlignmentOffset();

    bool CanStretchSpaces(int amount) const;
    bool CanStretchLetters(int amount) const;
    int GetSpacingLimit(double factor, int width) const;

private:
    bool IsJustifiableSpace(const CLayGlyphState& state) const;
    static int GetLetterWeight(const CLayGlyphState& state);
    double Para(ParaFloat::Type type) const;
    bool IsJustified() const;

    bool m_skip;
    CLinePart* m_line = nullptr;
    int m_extra = 0;
    int m_spaceCount = 0;
    int m_markingWidth = 0;
    int m_letterUnits = 0;
    iterator m_runStart{};
};

} // namespace Vantri
