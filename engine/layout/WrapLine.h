// What a wrap shape cuts: the line being composed, seen through its rectangle (the line's left
// and right edges, its top and bottom), its indents and its free intervals (part boxes), left to
// right. The paragraph compositor's line shape offers this face to the shapes.
#pragma once

#include <vector>

namespace Vantri {

class IWrapLine {
public:
    // One free interval, [left, right).
    struct CInterval {
        int left = 0;
        int right = 0;
        friend bool operator==(const CInterval&, const CInterval&) = default;
    };
    using CIntervals = std::vector<CInterval>;

    virtual int GetLeftEdge() const = 0;
    virtual int GetTop() const = 0;
    virtual int GetRightEdge() const = 0;
    virtual int GetBottom() const = 0;
    // The indent of the line's first text, which its first box must make room for.
    virtual int GetStartIndent() const = 0;
    // One box between the indents and nothing cut from it yet.
    virtual bool IsFullWidth() const = 0;
    // Moves the line's edges; the indents are worked out again from them.
    virtual void SetExtent(int left, int right) = 0;
    // The single box between the indents, or none when they leave no room.
    virtual void ResetPartBoxes() = 0;
    virtual void SetWrapped(bool wrapped) = 0;
    virtual void SetInside(bool inside) = 0;
    // Whether a shape of style Inside overlapped the line.
    virtual bool IsInside() const = 0;

    virtual CIntervals GetPartBoxExtents() const = 0;
    virtual bool HasPartBoxes() const = 0;
    virtual void RemovePartBoxes() = 0;
    // Appends a box after the others.
    virtual void AppendPartBox(int left, int right) = 0;

protected:
    ~IWrapLine() = default;
};

} // namespace Vantri
