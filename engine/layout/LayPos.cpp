/*
 * Turns a part and a state, or a logical position, into a place in composed text, answers
 * questions about that place by asking its line part, and moves it across part borders.
 * Conversions to and from logical positions go through the part's logical-to-layout map. The
 * stepping operators all end in operator+=, which walks the chain of parts and keeps the index in
 * normal form. Nothing is cached: an answer is read from the part when it is asked for, so the
 * part must still exist then.
 */
#include "layout/LayPos.h"

#include "composition/LogToLayMap.h"
#include "layout/Column.h"
#include "layout/Layout.h"
#include "layout/LinePart.h"
#include "layout/Reports.h"
#include "model/Paragraph.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphEop.h"

#include <memory>

namespace Vantri {

namespace {

// A part without a map of its own uses the shared original map, so both directions of conversion
// can go through a map without a null test.
const CLogToLayMap* MapOf(const CLinePart* line) {
    const CLogToLayMap* map = line->GetLogToLayMap();
    return map != nullptr ? map : CLogToLayMapOriginal::GetInstance();
}

} // namespace

// For a part of 5 states the iterator at the end gives index 5, which stays only when the part has
// no successor; otherwise the position becomes index 0 of the next part.
CLayPos::CLayPos(CLinePart* line, iterator state) : m_line(line), m_index(int(state - line->begin())) {
    if (state == line->end() && line->GetNextLine() != nullptr)
        *this = CLayPos(line->GetNextLine(), 0);
}

// A const iterator does not convert to a mutable one, so its distance from the const begin is
// added to the mutable begin. The delegated constructor then applies the rule for the end of a
// part.
CLayPos::CLayPos(const CLinePart* line, const_iterator state)
    : CLayPos(const_cast<CLinePart*>(line), const_cast<CLinePart*>(line)->begin() + (state - line->begin())) {}

// The index is a pointer distance, so the state must be one of this part's own layout states, seen
// through its base type. A pointer just past the last state keeps the size as its index here; it
// is not moved on to the successor.
CLayPos::CLayPos(const CLinePart* line, const CLogGlyphState* state)
    : m_line(const_cast<CLinePart*>(line)),
      m_index(int(static_cast<const CLayGlyphState*>(state) - std::to_address(line->begin()))) {}

// The first part of the paragraph that reaches the position converts it; glyph 0 of a paragraph
// that is not composed yet is the end of the paragraph before, when that one is.
CLayPos::CLayPos(const CLayout* layout, const CLogPos& position) {
    CParagraph* paragraph = position.GetParagraph();
    if (layout == nullptr || paragraph == nullptr)
        return;
    CLinePart* line = paragraph->GetFirstLine(layout);
    if (line != nullptr) {
        // Walks the parts with a running logical end. If the first part ends at 10 and the next
        // shows 8 glyphs, position 14 passes the first (10 < 14) and stops at the second (18).
        // Position 10 stays with the first, where the map places it. The last part takes whatever
        // lies beyond its end.
        CLogPos end = line->GetLogEnd();
        while (end.HasPosition() && end < position && line->GetNextLine() != nullptr) {
            line = line->GetNextLine();
            end = AdvanceLogical(end, line->GetLogCount());
        }
        *this = MapOf(line)->MapToLayout(line, position);
        return;
    }
    // The paragraph has no parts yet. Only its glyph 0 can be shown, as the end of the paragraph
    // before; another index leaves the default, no position.
    const CParagraph* previous = paragraph->GetPrevParagraph();
    CLinePart* first = previous != nullptr ? previous->GetFirstLine(layout) : nullptr;
    if (position.GetIGlyph() == 0 && first != nullptr) {
        CLinePart* last = first->GetLastInParagraph();
        if (last != nullptr)
            *this = CLayPos(last, last->size());
    }
}

// ---- access ------------------------------------------------------------------------------------------

CLayout* CLayPos::GetLayout() const { return m_line != nullptr ? m_line->GetLayout() : nullptr; }

CColumn* CLayPos::GetColumn() const { return m_line != nullptr ? m_line->GetColumn() : nullptr; }

CParagraph* CLayPos::GetParagraph() const { return m_line != nullptr ? m_line->GetParagraph() : nullptr; }

const CParaAtts* CLayPos::GetParaAtts() const { return m_line != nullptr ? m_line->GetParaAtts().get() : nullptr; }

CVantri* CLayPos::GetVantri() const { return m_line != nullptr ? m_line->GetVantri() : nullptr; }

CCompositor* CLayPos::GetCompositor() const { return m_line != nullptr ? m_line->GetCompositor() : nullptr; }

CRoot* CLayPos::GetRoot() const { return m_line->GetRoot(); }

// The index must name a state. At the end of the composed text it equals the part's size and there
// is no state to point at, so callers test for that first; the same holds for GetGlyph and
// GetGlyphAtts.
CLayGlyphState* CLayPos::operator->() const { return &m_line->GetState(m_index); }

CGlyph* CLayPos::GetGlyph() const { return m_line->GetState(m_index).GetGlyph(); }

const CGlyphAtts* CLayPos::GetGlyphAtts() const { return m_line->GetState(m_index).GetAtts(); }

CLayPos::iterator CLayPos::GetLineIterator() const { return m_line->begin() + m_index; }

CPoint CLayPos::GetPos() const { return m_line->GetGlyphPos(GetLineIterator()); }

ParagraphDirection::Type CLayPos::GetDirection() const { return m_line->GetDirection(GetLineIterator()); }

int CLayPos::GetLeftBorder() const { return m_line->GetLeftBorder(); }

double CLayPos::GetTargetPrecision() const { return m_line->GetTargetPrecision(); }

CLogPos CLayPos::GetLogPos() const {
    if (m_line == nullptr)
        return CLogPos();
    return MapOf(m_line)->MapToLogical(m_line, m_index);
}

// ---- predicates ----------------------------------------------------------------------------------------

bool CLayPos::IsWholeLineStart() const { return m_index == 0 && m_line->IsWholeLineStart(); }

bool CLayPos::IsParagraphStart() const { return m_index == 0 && m_line->IsParagraphStart(); }

bool CLayPos::IsVantriStart() const {
    return m_index == 0 && m_line->IsParagraphStart() && m_line->GetParagraph()->GetIndex() == 0;
}

bool CLayPos::IsColumnStart() const { return m_index == 0 && m_line->IsColumnStart(); }

bool CLayPos::IsColumnEnd() const { return m_index == m_line->size() || IsColumnStart(); }

// Relies on normal form: an index equal to the size then occurs only in the last composed part. A
// position made directly from a part and an index must keep to that form for this answer to hold.
bool CLayPos::IsVantriEnd() const { return m_index == m_line->size(); }

bool CLayPos::IsParagraphEnd() const { return GetGlyph()->IsParagraphEnd(); }

// The glyph that ends the whole text is ruled out first, although it also ends a paragraph. A
// paragraph end that is no CGlyphEop, or one without a paragraph, answers false.
bool CLayPos::IsLastEop() const {
    const CGlyph* glyph = GetGlyph();
    if (!glyph->IsParagraphEnd() || glyph->IsVantriEnd())
        return false;
    const auto* eop = DynamicDownCast<CGlyphEop>(glyph);
    const CParagraph* paragraph = eop != nullptr ? eop->GetParagraph() : nullptr;
    return paragraph != nullptr && paragraph->IsLastNonSentinal();
}

bool CLayPos::IsLastLine() const { return m_line->IsVantriEnd(); }

bool CLayPos::IsComposed() const { return m_line != nullptr && m_line->IsComposed(); }

bool CLayPos::IsOverflow() const { return m_line != nullptr && m_line->IsOverflow(); }

// ---- stepping ------------------------------------------------------------------------------------------

CLayPos& CLayPos::operator++() { return *this += 1; }

CLayPos CLayPos::operator++(int) {
    const CLayPos old = *this;
    ++*this;
    return old;
}

CLayPos& CLayPos::operator--() { return *this += -1; }

CLayPos CLayPos::operator--(int) {
    const CLayPos old = *this;
    --*this;
    return old;
}

// Forwards, a move that ends exactly at the end of a part lands on index 0 of its successor; only
// the last composed part keeps its end. Past either end of the composed text the move stops
// there, reported.
CLayPos& CLayPos::operator+=(int n) {
    if (!Verify(m_line != nullptr || n == 0, c_layPosStep))
        return *this;
    // Wider than int, so that adding indexes and part sizes to a large step cannot overflow.
    long long left = n;
    if (n > 0) {
        // From index 3 of a part with 5 states, a step of 4 uses up the 2 that remain and goes on
        // with 2 from index 0 of the next part. A part without states is passed through, as
        // nothing remains in it.
        while (left >= m_line->size() - m_index) {
            CLinePart* next = m_line->GetNextLine();
            if (next == nullptr) {
                // Landing exactly on the end of the composed text is a legal move; only a step
                // that would go past it is reported.
                Verify(left == m_line->size() - m_index, c_layPosStep);
                m_index = m_line->size();
                return *this;
            }
            left -= m_line->size() - m_index;
            m_line = next;
            m_index = 0;
        }
        m_index += int(left);
        return *this;
    }
    // From index 1, a step of -3 spends 2 to reach the last state of the previous part and has -1
    // left; if that part has 5 states, the result is index 3. An empty part gives index -1 and
    // takes nothing from the step, so the loop goes on to the part before it.
    while (m_index + left < 0) {
        CLinePart* previous = m_line->GetPrevLine();
        if (previous == nullptr) {
            Verify(false, c_layPosStep);
            m_index = 0;
            return *this;
        }
        left += m_index + 1;
        m_line = previous;
        m_index = previous->size() - 1;
    }
    m_index += int(left);
    return *this;
}

bool operator<(const CLayPos& a, const CLayPos& b) {
    if (a.GetLine() == b.GetLine())
        return a.GetIndex() < b.GetIndex();
    // A missing position sorts after a real one. Two missing ones have equal parts and were
    // settled by index above, so neither is less than the other.
    if (a.GetLine() == nullptr || b.GetLine() == nullptr)
        return b.GetLine() == nullptr;
    return *a.GetLine() < *b.GetLine();
}

} // namespace Vantri
