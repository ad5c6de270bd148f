/*
 * Implements the Win32 rectangle functions on plain RECTs, with null pointers answered by a return
 * value instead of a crash. Emptiness is decided in IsRectEmpty alone, and the intersection and
 * union build on it. Both read their operands before writing the result, so dst may be one of
 * them, as the CRect operators rely on.
 */
#include "win/Rect.h"

#include <algorithm>

namespace Platform {

namespace {

// Win32 adds coordinates in 32 bits and wraps; doing so through unsigned keeps it defined.
LONG Wrap(LONG a, int b) { return LONG(DWORD(a) + DWORD(b)); }

} // namespace

BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
    if (!r)
        return FALSE;
    *r = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* r) { return SetRect(r, 0, 0, 0, 0); }

BOOL CopyRect(RECT* dst, const RECT* src) {
    if (!dst || !src)
        return FALSE;
    *dst = *src;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* r) {
    // A null rectangle counts as empty, and so does one with reversed edges.
    return !r || r->right <= r->left || r->bottom <= r->top;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
    if (!a || !b)
        return FALSE;
    // Compares edges, not areas: two empty rectangles at different places are unequal.
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL InflateRect(RECT* r, int dx, int dy) {
    if (!r)
        return FALSE;
    // Negative amounts shrink, without a stop at zero size: edges 10 and 20 shrunk by 6 become 16
    // and 14, which is empty.
    r->left = Wrap(r->left, -dx);
    r->top = Wrap(r->top, -dy);
    r->right = Wrap(r->right, dx);
    r->bottom = Wrap(r->bottom, dy);
    return TRUE;
}

BOOL OffsetRect(RECT* r, int dx, int dy) {
    if (!r)
        return FALSE;
    r->left = Wrap(r->left, dx);
    r->right = Wrap(r->right, dx);
    r->top = Wrap(r->top, dy);
    r->bottom = Wrap(r->bottom, dy);
    return TRUE;
}

BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b)
        return FALSE;
    // Rectangles that only touch do not overlap: spans 0 to 10 and 10 to 20 give left 10 and right
    // 10, which is empty.
    const RECT out{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                   std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(a) || IsRectEmpty(b) || IsRectEmpty(&out)) {
        SetRectEmpty(dst);
        return FALSE;
    }
    *dst = out;
    return TRUE;
}

BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b)
        return FALSE;
    const bool aEmpty = IsRectEmpty(a);
    const bool bEmpty = IsRectEmpty(b);
    if (aEmpty && bEmpty) {
        SetRectEmpty(dst);
        return FALSE;
    }
    // Without this case an empty (0,0,0,0) joined with (5,5,9,9) would stretch the result to
    // (0,0,9,9).
    if (aEmpty || bEmpty) {
        *dst = aEmpty ? *b : *a;
        return TRUE;
    }
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL PtInRect(const RECT* r, POINT pt) {
    return r && pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom;
}

// Reversed edges make a rectangle empty to the other functions; swapping them makes its area
// count.
void CRect::NormalizeRect() {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

} // namespace Platform
