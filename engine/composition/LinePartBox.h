// CLinePartBox: one free interval of the line being composed, left to right in document units,
// and the line part laid into it. The line shape that owns the box supplies the indents.
#pragma once

namespace Vantri {

class CLinePart;
class CLineShape;

class CLinePartBox {
public:
    // No line part yet.
    CLinePartBox(int left, int right, CLineShape* shape) : m_left(left), m_right(right), m_shape(shape) {}

    int GetLeft() const { return m_left; }
    int GetRight() const { return m_right; }
    void SetLeft(int left) { m_left = left; }
    void SetRight(int right) { m_right = right; }
    CLinePart* GetLinePart() const { return m_line; }
    void SetLinePart(CLinePart* line) { m_line = line; }
    CLineShape* GetShape() const { return m_shape; }

    // From the shape's left edge, plus its start indent for the first box that takes text.
    int GetIndent() const;
    // Room for text, the start indent included where it applies.
    bool HasWidth() const;

private:
    // No box before this one holds a line part.
    bool IsFirstToTakeText() const;

    int m_left;
    int m_right;
    CLinePart* m_line = nullptr;
    CLineShape* m_shape;
};

} // namespace Vantri
