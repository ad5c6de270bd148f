// CLogRange: a pair of logical positions. Not normalised: producers keep begin not after end,
// and the operations count on it.
#pragma once

#include "model/LogPos.h"

#include <vector>

namespace Vantri {

class CLogRange {
public:
    CLogRange() = default;
    CLogRange(CLogPos begin, CLogPos end) : m_begin(begin), m_end(end) {}
    // The end is begin moved by n, with the reports and clamps of stepping.
    CLogRange(CLogPos begin, int n) : m_begin(begin), m_end(begin + n) {}
    CLogRange(CParagraph* paragraph, CLogPos::iterator begin, CLogPos::iterator end)
        : m_begin(paragraph, begin), m_end(paragraph, end) {}

    const CLogPos& gbegin() const { return m_begin; }
    const CLogPos& gend() const { return m_end; }
    CLogPos& gbegin() { return m_begin; }
    CLogPos& gend() { return m_end; }

    bool HasPosition() const { return m_begin.HasPosition(); }
    bool empty() const { return m_begin == m_end; }
    CVantri* GetVantri() const { return m_begin.GetVantri(); }
    CRoot* GetRoot() const { return m_begin.GetRoot(); }
    int size() const { return distance(m_begin, m_end); }

    friend bool operator==(const CLogRange&, const CLogRange&) = default;

    bool IsSameVantri(const CLogRange& other) const { return m_begin.IsSameVantri(other.m_begin); }
    bool IsSameVantri(const CLogPos& position) const { return m_begin.IsSameVantri(position); }
    bool Contains(const CLogPos& position) const;
    bool ContainsInclusive(const CLogPos& position) const;
    bool Touches(const CLogRange& other) const { return m_end == other.m_begin || other.m_end == m_begin; }
    bool Overlaps(const CLogRange& other) const;
    // The lesser begin and the greater end; on a tie this range's end stays.
    CLogRange& operator|=(const CLogRange& other);

    // The first glyph from begin up to end that is a kind of the class, with its position when
    // asked for; null when there is none.
    CGlyph* FindGlyphByClass(const CRuntimeClass* runtimeClass, CLogPos* where) const;
    // Adds the paragraphs of the range to a vector kept sorted by index without duplicates.
    void GetParagraphs(std::vector<CParagraph*>& paragraphs) const;

private:
    CLogPos m_begin;
    CLogPos m_end;
};

} // namespace Vantri
