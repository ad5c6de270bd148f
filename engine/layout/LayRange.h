// CLayRange: a range of composed text, begin included and end not, with a flag that says whether
// the two are the same position. Ranges built from logical positions come out ordered; text that
// is not composed yet maps to the layout's composed end.
#pragma once

#include "layout/LayPos.h"
#include "model/LogRange.h"

namespace Vantri {

class CLayout;
class CParagraph;

class CLayRange {
public:
    using const_iterator = CLayPos::const_iterator;

    CLayRange() = default;
    CLayRange(const CLayPos& begin, const CLayPos& end) : m_begin(begin), m_end(end), m_empty(begin == end) {}
    // The end of a part with a successor is index 0 of the successor.
    CLayRange(const CLinePart* line, const_iterator first, const_iterator last);
    CLayRange(const CLayout* layout, const CLogRange& range) { Set(layout, range.gbegin(), range.gend()); }
    CLayRange(const CLayout* layout, const CLogPos& begin, const CLogPos& end) { Set(layout, begin, end); }
    // From the start of the first paragraph to the start of the last, which is left out.
    CLayRange(const CLayout* layout, const CParagraph* first, const CParagraph* last);
    // Over glyph states of the paragraph; its end stands for the start of the next paragraph.
    CLayRange(const CLayout* layout, CParagraph* paragraph, CLogPos::iterator first, CLogPos::iterator last);

    const CLayPos& gbegin() const { return m_begin; }
    const CLayPos& gend() const { return m_end; }
    bool empty() const { return m_empty; }
    void clear() { *this = CLayRange(); }

    // An end in an overflow column comes back to the end of the client columns, and so does a
    // begin there; an end in a client column changes nothing.
    void ClipToClientColumns();
    // Whether the state lies in the range, in the range's layout.
    bool Contains(const CLinePart* line, const_iterator state) const;
    // Where a run of the part must be cut so that it does not cross the range's begin or end.
    const_iterator GetRunEnd(const CLinePart* line, const_iterator first, const_iterator last) const;
    // Ordered by logical position.
    CLogRange GetLogRange() const;

    friend bool operator==(const CLayRange&, const CLayRange&) = default;

private:
    void Set(const CLayout* layout, const CLogPos& begin, const CLogPos& end);
    static bool InRange(const CLayPos& position, const CLinePart* line, const_iterator first, const_iterator last);

    CLayPos m_begin;
    CLayPos m_end;
    bool m_empty = true;
};

} // namespace Vantri
