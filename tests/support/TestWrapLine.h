// A line for wrap shapes to cut: a rectangle, indents and its free intervals, with the line
// shape's rules for a full-width line and for resetting the boxes between the indents.
#pragma once

#include "layout/WrapLine.h"

#include <algorithm>
#include <cstdint>

namespace TestSupport {

// Holds a line's geometry as plain values, so a test can run wrap code on it and inspect the
// result. The constructor derives the boxes from the edges and start indent, and later calls
// replace them through the interface. SetExtent leaves the boxes as they were until ResetPartBoxes
// is called.
class CTestWrapLine : public Vantri::IWrapLine {
public:
    CTestWrapLine(int left, int top, int right, int bottom, int startIndent = 0)
        : m_left(left), m_top(top), m_right(right), m_bottom(bottom), m_startIndent(startIndent) {
        ResetPartBoxes();
    }
    CTestWrapLine(const CTestWrapLine&) = default;
    virtual ~CTestWrapLine() = default;

    int GetLeftEdge() const override { return m_left; }
    int GetTop() const override { return m_top; }
    int GetRightEdge() const override { return m_right; }
    int GetBottom() const override { return m_bottom; }
    int GetStartIndent() const override { return m_startIndent; }
    // Needs exactly one box matching both edges; two touching boxes over the same span do not
    // count.
    bool IsFullWidth() const override { return m_boxes == CIntervals{{m_left, m_right}}; }
    void SetExtent(int left, int right) override {
        // A right edge before the left gives zero width: SetExtent(50, 30) stores 50 and 50.
        m_left = left;
        m_right = std::max(left, right);
    }
    void ResetPartBoxes() override {
        m_boxes.clear();
        // Widening to 64 bits keeps distant edges from overflowing int. The indent only decides
        // whether a box exists: edges 0 and 100 with indent 20 give {0, 100}, with indent 100
        // none.
        if (std::int64_t(m_right) - m_left > m_startIndent)
            m_boxes.push_back({m_left, m_right});
    }
    void SetWrapped(bool wrapped) override { m_wrapped = wrapped; }
    void SetInside(bool inside) override { m_inside = inside; }
    CIntervals GetPartBoxExtents() const override { return m_boxes; }
    bool HasPartBoxes() const override { return !m_boxes.empty(); }
    void RemovePartBoxes() override { m_boxes.clear(); }
    void AppendPartBox(int left, int right) override { m_boxes.push_back({left, right}); }

    void SetPartBoxes(const CIntervals& boxes) { m_boxes = boxes; }
    const CIntervals& GetBoxes() const { return m_boxes; }
    bool IsWrapped() const { return m_wrapped; }
    bool IsInside() const override { return m_inside; }

private:
    int m_left;
    int m_top;
    int m_right;
    int m_bottom;
    int m_startIndent;
    CIntervals m_boxes;
    bool m_wrapped = false;
    bool m_inside = false;
};

} // namespace TestSupport
