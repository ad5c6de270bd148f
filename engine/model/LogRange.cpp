/*
 * Answers containment and overlap for a span of text, joins two spans, and walks one for glyphs or
 * paragraphs. The begin belongs to the span and the end does not. An end past the end of the text
 * works throughout, since a position without a paragraph is greater than one with a paragraph.
 */
#include "model/LogRange.h"

#include "model/Paragraph.h"
#include "model/Reports.h"

#include <algorithm>

namespace Vantri {

namespace {
} // namespace

bool CLogRange::Contains(const CLogPos& position) const {
    return m_begin.IsSameVantri(position) && !(position < m_begin) && position < m_end;
}

bool CLogRange::ContainsInclusive(const CLogPos& position) const {
    return m_begin.IsSameVantri(position) && !(position < m_begin) && !(m_end < position);
}

// Both comparisons are strict, so ranges that only touch do not overlap: with 2 to 5 and 5 to 8, 5
// < 5 fails.
bool CLogRange::Overlaps(const CLogRange& other) const {
    return m_begin.IsSameVantri(other.m_begin) && other.m_begin < m_end && m_begin < other.m_end;
}

// Both ranges need positions in one object, which is not checked here.
CLogRange& CLogRange::operator|=(const CLogRange& other) {
    if (other.m_begin < m_begin)
        m_begin = other.m_begin;
    if (m_end < other.m_end)
        m_end = other.m_end;
    return *this;
}

CGlyph* CLogRange::FindGlyphByClass(const CRuntimeClass* runtimeClass, CLogPos* where) const {
    if (!m_begin.HasPosition())
        return nullptr;
    if (m_end.HasPosition() && (m_end < m_begin || !m_begin.IsSameVantri(m_end)))
        Verify(false, c_logPosReport);
    // With a wrong end the loop never meets m_end and runs to the end of the object.
    for (CLogPos p = m_begin; p.HasPosition() && p != m_end; ++p) {
        CGlyph* glyph = p.GetGlyph();
        if (glyph->IsKindOf(runtimeClass)) {
            if (where != nullptr)
                *where = p;
            return glyph;
        }
    }
    return nullptr;
}

void CLogRange::GetParagraphs(std::vector<CParagraph*>& paragraphs) const {
    CParagraph* last = m_end.GetParagraph();
    if (m_begin.HasPosition() && last != nullptr && (m_end < m_begin || !m_begin.IsSameVantri(m_end))) {
        Verify(false, c_logPosReport);
        last = nullptr;
    }
    auto add = [&](CParagraph* paragraph) {
        // After the last entry whose index is not greater, unless that entry is this paragraph.
        const auto at = std::upper_bound(paragraphs.begin(), paragraphs.end(), paragraph,
                                         [](const CParagraph* a, const CParagraph* b) { return a->GetIndex() < b->GetIndex(); });
        if (at != paragraphs.begin() && *(at - 1) == paragraph)
            return;
        paragraphs.insert(at, paragraph);
    };
    for (CParagraph* p = m_begin.GetParagraph(); p != nullptr && p != last; p = p->GetNextParagraph())
        add(p);
    // An end at glyph 0 takes nothing from its paragraph, so a range from paragraph 2 to glyph 0
    // of paragraph 4 adds 2 and 3. An empty range still adds the paragraph it stands in.
    if (last != nullptr && (empty() || m_end.GetIGlyph() != 0))
        add(last);
}

} // namespace Vantri
