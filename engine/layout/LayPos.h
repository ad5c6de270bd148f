// CLayPos: a position in composed text, one glyph state of one line part, named by the part and
// the state's index. The index may equal the part's size, the place after its last state; in
// normal form only the last composed part of a layout carries it (the end of the composed text),
// since the end of any other part is index 0 of its successor. No position is a null part with
// index -1. A position is a plain pointer and an int, valid until its paragraph is uncomposed.
#pragma once

#include "attributes/AttributeValues.h"
#include "base/Geometry.h"
#include "layout/LayGlyphStates.h"
#include "model/LogPos.h"

namespace Vantri {

class CColumn;
class CCompositor;
class CLayout;
class CLinePart;
class CParaAtts;
class CParagraph;
class CRoot;
class CVantri;

class CLayPos {
public:
    using iterator = CLayGlyphStates::iterator;
    using const_iterator = CLayGlyphStates::const_iterator;

    CLayPos() = default;
    CLayPos(CLinePart* line, int index) : m_line(line), m_index(index) {}
    // The end of a part that has a successor is index 0 of the successor.
    CLayPos(CLinePart* line, iterator state);
    CLayPos(const CLinePart* line, const_iterator state);
    // By the state's place in the part's storage, as it stands.
    CLayPos(const CLinePart* line, const CLogGlyphState* state);
    // The position that shows the logical position in the layout; see LayPos.cpp.
    CLayPos(const CLayout* layout, const CLogPos& position);

    bool HasPosition() const { return m_line != nullptr; }
    bool operator!() const { return m_line == nullptr; }
    void SetNoPosition() {
        m_line = nullptr;
        m_index = -1;
    }
    CLinePart* GetLine() const { return m_line; }
    int GetIndex() const { return m_index; }

    // ---- null or 0 without a position ------------------------------------------------------
    CLayout* GetLayout() const;
    CColumn* GetColumn() const;
    CParagraph* GetParagraph() const;
    const CParaAtts* GetParaAtts() const;
    CVantri* GetVantri() const;
    CCompositor* GetCompositor() const;

    // ---- a position required ---------------------------------------------------------------
    CRoot* GetRoot() const;
    CLayGlyphState* operator->() const;
    CGlyph* GetGlyph() const;
    const CGlyphAtts* GetGlyphAtts() const;
    iterator GetLineIterator() const;
    CPoint GetPos() const;
    ParagraphDirection::Type GetDirection() const;
    int GetLeftBorder() const;
    double GetTargetPrecision() const;
    // The empty logical position without a position.
    CLogPos GetLogPos() const;

    bool IsWholeLineStart() const;
    bool IsParagraphStart() const;
    bool IsVantriStart() const;
    bool IsColumnStart() const;
    // After the part's last state, or index 0 of a column's first part (the end of the column
    // before, in normal form).
    bool IsColumnEnd() const;
    bool IsVantriEnd() const;
    bool IsParagraphEnd() const;
    // The end of the last paragraph before the sentinel.
    bool IsLastEop() const;
    bool IsLastLine() const;
    bool IsComposed() const;
    bool IsOverflow() const;

    // ---- stepping across line parts; each end is reported and kept -------------------------
    CLayPos& operator++();
    CLayPos operator++(int);
    CLayPos& operator--();
    CLayPos operator--(int);
    CLayPos& operator+=(int n);
    CLayPos& operator-=(int n) { return *this += -n; }

    friend bool operator==(const CLayPos&, const CLayPos&) = default;

private:
    CLinePart* m_line = nullptr;
    int m_index = -1;
};

// Parts in paragraph order, and in one paragraph in the order of their chain; in one part by index.
bool operator<(const CLayPos& a, const CLayPos& b);
inline bool operator>(const CLayPos& a, const CLayPos& b) { return b < a; }
inline bool operator<=(const CLayPos& a, const CLayPos& b) { return !(b < a); }
inline bool operator>=(const CLayPos& a, const CLayPos& b) { return !(a < b); }

} // namespace Vantri
