// Win32 rectangles, points and sizes, and the MFC classes over them. Fields are 32-bit signed
// in the order archives store them raw.
#pragma once

#include "win/WinTypes.h"

namespace Platform {

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

// Right and bottom are exclusive, so the width is right minus left with nothing added.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// Stops the build where LONG is not 32 bits wide or padding slips in, since either would change
// the raw stored layout.
static_assert(sizeof(POINT) == 8 && sizeof(SIZE) == 8 && sizeof(RECT) == 16);

// Sets the edges as given, even reversed ones. FALSE means r was null.
BOOL SetRect(RECT* r, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* r);
// If either pointer is null, answers FALSE and leaves dst as it was.
BOOL CopyRect(RECT* dst, const RECT* src);
// Empty when right <= left or bottom <= top.
BOOL IsRectEmpty(const RECT* r);
// A null on either side answers FALSE, even when both are null.
BOOL EqualRect(const RECT* a, const RECT* b);
// Moves all four edges outward, so the width grows by twice dx and the height by twice dy.
BOOL InflateRect(RECT* r, int dx, int dy);
// Moves the rectangle without changing its size; coordinates wrap at 32 bits.
BOOL OffsetRect(RECT* r, int dx, int dy);
// No overlap leaves (0,0,0,0) and answers FALSE.
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
// An empty operand takes no part; both empty leaves (0,0,0,0) and answers FALSE.
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);
// Left and top edges are inside, right and bottom outside.
BOOL PtInRect(const RECT* r, POINT pt);

// A POINT with arithmetic. It adds no fields and no virtual functions, so it keeps POINT's size
// and can be passed wherever a POINT is expected.
class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x, int y) : POINT{x, y} {}
    // Left implicit so that a plain POINT can be used where a CPoint is wanted.
    CPoint(POINT p) : POINT(p) {}
    void Offset(int dx, int dy) { x += dx; y += dy; }
    CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
    CPoint operator-(POINT p) const { return CPoint(x - p.x, y - p.y); }
    CPoint operator-() const { return CPoint(-x, -y); }
    CPoint& operator+=(POINT p) { Offset(p.x, p.y); return *this; }
    CPoint& operator-=(POINT p) { Offset(-p.x, -p.y); return *this; }
    friend bool operator==(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const CPoint& a, const CPoint& b) { return !(a == b); }
};

// The same kind of thin layer over SIZE, with componentwise sums and differences; negative extents
// are kept as they are.
class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int cx, int cy) : SIZE{cx, cy} {}
    CSize(SIZE s) : SIZE(s) {}
    CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
    CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
    friend bool operator==(const CSize& a, const CSize& b) { return a.cx == b.cx && a.cy == b.cy; }
    friend bool operator!=(const CSize& a, const CSize& b) { return !(a == b); }
};

// A RECT whose methods forward to the free functions of the same names. The Platform:: prefix is
// needed there, because inside the class the member name hides the free function. It adds no
// fields, so it keeps RECT's layout.
class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    // The size is added to the corner: (10,20) with size (30,40) gives (10,20,40,60).
    CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    // The corners are taken as given; call NormalizeRect if they may be swapped.
    CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    // Subtracting as unsigned wraps instead of overflowing. Reversed edges give a negative width:
    // left 10 and right 5 give -5.
    int Width() const { return int(DWORD(right) - DWORD(left)); }
    int Height() const { return int(DWORD(bottom) - DWORD(top)); }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division rounds toward zero: edges -3 and 0 give -1, edges 0 and 3 give 1.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    bool IsRectEmpty() const { return Platform::IsRectEmpty(this) != FALSE; }
    // Stricter than IsRectEmpty: (5,5,5,5) is empty but not null.
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool PtInRect(POINT p) const { return Platform::PtInRect(this, p) != FALSE; }
    bool EqualRect(const RECT& r) const { return Platform::EqualRect(this, &r) != FALSE; }
    void SetRect(int l, int t, int r, int b) { Platform::SetRect(this, l, t, r, b); }
    void SetRectEmpty() { Platform::SetRectEmpty(this); }
    void InflateRect(int dx, int dy) { Platform::InflateRect(this, dx, dy); }
    void DeflateRect(int dx, int dy) { Platform::InflateRect(this, -dx, -dy); }
    void OffsetRect(int dx, int dy) { Platform::OffsetRect(this, dx, dy); }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    void NormalizeRect();
    // Overwrites this rectangle even when it returns false, leaving (0,0,0,0).
    bool IntersectRect(const RECT& a, const RECT& b) { return Platform::IntersectRect(this, &a, &b) != FALSE; }
    bool UnionRect(const RECT& a, const RECT& b) { return Platform::UnionRect(this, &a, &b) != FALSE; }

    CRect& operator&=(const RECT& r) { IntersectRect(*this, r); return *this; }
    // Gives the bounding box, including area that neither operand covers: (0,0,10,10) with
    // (20,20,30,30) becomes (0,0,30,30).
    CRect& operator|=(const RECT& r) { UnionRect(*this, r); return *this; }
    // The result is built in a new object, so both operands stay unchanged; no overlap yields
    // (0,0,0,0).
    CRect operator&(const RECT& r) const { CRect out; out.IntersectRect(*this, r); return out; }
    CRect operator|(const RECT& r) const { CRect out; out.UnionRect(*this, r); return out; }
    CRect& operator+=(POINT p) { OffsetRect(p.x, p.y); return *this; }
    CRect& operator-=(POINT p) { OffsetRect(-p.x, -p.y); return *this; }
    CRect operator+(POINT p) const { CRect out(*this); out += p; return out; }
    CRect operator-(POINT p) const { CRect out(*this); out -= p; return out; }

    // Needs all four edges to match, so empty rectangles can still differ.
    friend bool operator==(const CRect& a, const CRect& b) { return a.EqualRect(b); }
    friend bool operator!=(const CRect& a, const CRect& b) { return !(a == b); }
};

} // namespace Platform
