// CLineShape: the frame of the line the paragraph compositor is composing. It holds the line's
// horizontal extent with its left, right and start indents, the free intervals wrap shapes leave
// (part boxes), and the vertical metrics that place the line parts laid into them. It applies the
// paragraph's indents, the first-line and hanging indents, the list rules and the drop cap: its
// formatting, its size, its box and the indent of the lines beside it.
//
// The compositor keeps one shape for every line of every paragraph, so that the drop-cap values
// worked out on a paragraph's first line serve its later lines. Part boxes point back at their
// shape, so a shape stays where it was made: it is copied only by its copy constructor, which
// gives the copy boxes of its own, and never moved.
#pragma once

#include "composition/LinePartBox.h"
#include "layout/WrapLine.h"
#include "layout/LinePart.h"
#include "win/Rect.h"

#include <algorithm>
#include <vector>

namespace Vantri {

class CColumn;
class CLinePart;
class CParaAtts;

class CLineShape final : public IWrapLine {
public:
    using Boxes = std::vector<CLinePartBox>;
    using iterator = Boxes::iterator;

    // Vertical metrics of a run of boxes.
    struct CLineMetrics {
        int baselineOffset = 0;
        int height = 0;
        int advanceAfterBaseline = 0;
        friend bool operator==(const CLineMetrics&, const CLineMetrics&) = default;
    };

    CLineShape() = default;
    // The same values, and boxes of the same extent that hold no line part yet.
    CLineShape(const CLineShape& other);
    CLineShape& operator=(const CLineShape&) = delete;
    CLineShape(CLineShape&&) = delete;
    CLineShape& operator=(CLineShape&&) = delete;

    // A new line at y within the area, for the line part at the overset level.
    void Init(int y, CLinePart* line, CColumn* column, int oversetLevel, const CRect& area);
    void SetExtent(int left, int right) override;
    // The single box between the indents, or none when they leave no room.
    void ResetPartBoxes() override;
    bool IsFullWidth() const override;
    iterator InsertPartBox(iterator at, int left, int right);
    iterator EraseBoxes(iterator first, iterator last) { return m_boxes.erase(first, last); }
    // On the drop-cap line: a box for the cap and one for the text beside it, or no box at all
    // when none is wide enough.
    void FitDropCap();
    void PositionLineParts();
    void JustifyAll(bool skip);
    std::vector<CLinePartBox*> GetPlacedBoxes();

    // ---- what wrap shapes cut ------------------------------------------------------------------
    CIntervals GetPartBoxExtents() const override;
    bool HasPartBoxes() const override { return !m_boxes.empty(); }
    void RemovePartBoxes() override {
        m_boxes.clear();
        ForgetMeasures();
    }
    void AppendPartBox(int left, int right) override { InsertPartBox(m_boxes.end(), left, right); }

    // ---- the line ---------------------------------------------------------------------------
    Boxes& GetPartBoxes() { return m_boxes; }
    const Boxes& GetPartBoxes() const { return m_boxes; }
    CLinePart* GetLinePart() const { return m_line; }
    CColumn* GetColumn() const { return m_column; }
    int GetOversetLevel() const { return m_oversetLevel; }
    int GetAreaBottom() const { return m_areaBottom; }
    int GetLeftEdge() const override { return m_leftEdge; }
    int GetRightEdge() const override { return m_rightEdge; }
    int GetTop() const override { return m_top; }
    int GetBottom() const override { return m_bottom; }
    int GetReferenceOffset() const { return m_referenceOffset; }
    int GetLeftIndent() const { return m_leftIndent; }
    int GetRightIndent() const { return m_rightIndent; }
    int GetStartIndent() const override { return m_startIndent; }
    int GetDropCapAscent() const { return m_dropCapAscent; }
    int GetDropCapHeight() const { return m_dropCapHeight; }
    int GetDropCapRight() const { return m_dropCapRight; }
    bool IsInside() const override { return m_inside; }
    bool IsWrapped() const { return m_wrapped; }
    // Set by the wrap shapes that touch the line.
    void SetInside(bool inside) override { m_inside = inside; }
    void SetWrapped(bool wrapped) override { m_wrapped = wrapped; }
    // The height the shapes are fitted for, until the line parts are positioned.
    void SetBottom(int bottom) { m_bottom = std::max(bottom, m_top); }

    bool IsDropCapLine() const { return IsDropCapLine(m_line); }
    bool IsBesideDropCap() const;
    int EstimateHeight() const;
    CLineMetrics GetLineMetrics(const CLinePartBox* first, const CLinePartBox* last) const;
    // The raw measures of a part just broken, taken for its least advance: placing it takes them
    // in place of measuring its glyphs again. Whoever breaks a part anew forgets them first; new
    // boxes and the drop cap's fitting forget them too.
    void KeepMeasures(const CLinePart* line, const CLinePart::CRawLeadingAndAdvances& raw);
    void ForgetMeasures() { m_kept.line = nullptr; }

private:
    struct CKeptMeasures {
        const CLinePart* line = nullptr;
        bool withAdvances = false;
        CLinePart::CRawLeadingAndAdvances raw;
    };

    static bool IsDropCapLine(const CLinePart* line);
    CLinePart::const_iterator CBegin() const;
    CLinePart::const_iterator CEnd() const;
    const CParaAtts& Para() const;
    double Precision() const;
    int Quantise(double value) const;
    void SetIndents();
    void SetDropCapIndents();
    // The cap's width with its optical outdent taken off.
    int GetDropCapBoxWidth() const;
    void PrepareDropCap();
    int ComputeDropCapHeight(int begin, int end);
    int GetAscentAfterDropCap() const;
    int GetLineAboveSpace(const CLinePart* line) const;
    int GetLineBelowSpace(const CLinePart* line) const;
    int GetDropCapOverhang(const CLinePart* last) const;
    CLineMetrics GetDropCapMetrics(bool onlyBox) const;
    void SetVerticalPositions(const CLinePartBox* first, const CLinePartBox* last, const CLineMetrics& metrics);
    // The right end of the indented line, saturated.
    int GetIndentedRight() const;

    Boxes m_boxes;
    CLinePart* m_line = nullptr;
    CColumn* m_column = nullptr;
    int m_areaBottom = 0;
    int m_oversetLevel = 0;
    int m_leftEdge = 0;
    int m_top = 0;
    int m_rightEdge = 0;
    int m_bottom = 0;
    int m_referenceOffset = 0;
    int m_leftIndent = 0;
    int m_rightIndent = 0;
    int m_startIndent = 0;
    int m_dropCapAscent = -1;
    int m_dropCapHeight = -1;
    int m_dropCapRight = -1;
    bool m_inside = false;
    bool m_wrapped = false;
    CKeptMeasures m_kept;
};

} // namespace Vantri
