/*
 * Moves text positions over the glyphs of a chain of paragraphs, compares and counts them, and
 * finds the bounds of words. Stepping crosses from paragraph to paragraph through their next and
 * previous links, and the two constructors that take a place in the array settle a paragraph's end
 * the same way. The word walks stay in one paragraph and rest on its last glyph being a paragraph
 * end, which stops them. Faulty steps and counts are reported, then clamped or left in place.
 * Calls that read a glyph or forward to the paragraph need a position with a paragraph.
 */
#include "model/LogPos.h"

#include "attributes/ParaAtts.h"
#include "layout/Layout.h"
#include "model/Paragraph.h"
#include "model/Reports.h"
#include "model/Vantri.h"

namespace Vantri {

namespace {

void ReportStep() { Verify(false, c_logPosReport); }

// The word classes of the word walks.
enum class WordClass { Neutral, Space, Word, Other };

// A stop glyph is a word by itself: GetWordBegin returns its own position and GetWordEnd the one
// after it.
bool IsWordStop(const CGlyph* glyph) {
    return glyph->IsParagraphEnd() || glyph->GetBreakType() != Break::None || glyph->Get(GlyphMask::Tab);
}

WordClass ClassOf(const CGlyph* glyph) {
    const DWORD mask = glyph->GetGlyphMask();
    // The order of the tests decides for glyphs with several bits: white space wins over the word
    // bits, and a marking or field glyph gets its own class only if it is also a word part.
    if (mask & GlyphMask::WhiteSpace)
        return WordClass::Space;
    if (mask & (GlyphMask::AlNum | GlyphMask::InWord))
        return WordClass::Word;
    if ((mask & (GlyphMask::Marking | GlyphMask::FieldText)) && (mask & GlyphMask::WordPart))
        return WordClass::Other;
    return WordClass::Neutral;
}

// The class of the first glyph at or after index that is not neutral; the paragraph end is of
// class space, so the search ends in the paragraph.
WordClass RunClassAt(const CParagraph& paragraph, int index) {
    for (; index < paragraph.size(); ++index) {
        const WordClass c = ClassOf(paragraph.GetState(index).GetGlyph());
        if (c != WordClass::Neutral)
            return c;
    }
    return WordClass::Space;
}

} // namespace

// The paragraph's end is first taken as index size(), which names no glyph, and is then replaced
// by glyph 0 of the next paragraph. After the last paragraph the null pointer with index 0 is past
// the end.
CLogPos::CLogPos(CParagraph* paragraph, iterator state) : CLogPos(paragraph, int(state - paragraph->begin())) {
    if (state == paragraph->end())
        *this = CLogPos(paragraph->GetNextParagraph(), 0);
}

// The pointer becomes an iterator by its offset, so one past the last state gets the same
// treatment as end().
CLogPos::CLogPos(CParagraph* paragraph, const CLogGlyphState* state)
    : CLogPos(paragraph, paragraph->begin() + (state - paragraph->data())) {}

CVantri* CLogPos::GetVantri() const { return m_paragraph != nullptr ? m_paragraph->GetVantri() : nullptr; }

CRoot* CLogPos::GetRoot() const { return m_paragraph != nullptr ? m_paragraph->GetRoot() : nullptr; }

CLayout* CLogPos::GetFirstLayout() const {
    const CVantri* vantri = GetVantri();
    return vantri != nullptr ? vantri->GetFirstLayout() : nullptr;
}

CLogGlyphState* CLogPos::GetGlyphState() const { return &m_paragraph->GetState(m_index); }

CLogPos::iterator CLogPos::GetIterator() const { return m_paragraph->At(m_index); }

const CParaAtts* CLogPos::GetParaAtts() const { return m_paragraph->GetAtts().get(); }

bool CLogPos::IsVantriStart() const { return m_paragraph != nullptr && m_index == 0 && m_paragraph->IsVantriStart(); }

bool CLogPos::IsLastParagraph() const { return m_paragraph != nullptr && m_paragraph->IsVantriEnd(); }

bool CLogPos::IsComposed(const CLayout* layout) const {
    return m_paragraph != nullptr && layout != nullptr && layout->IsComposed(m_paragraph);
}

bool CLogPos::IsComposedAny() const { return m_paragraph != nullptr && m_paragraph->IsComposedAny(); }

bool CLogPos::IsSameVantri(const CLogPos& other) const {
    // Two positions without a paragraph count as the same object, one with and one without do not.
    // Past the end therefore does not match a position in the text.
    if (m_paragraph == nullptr || other.m_paragraph == nullptr)
        return m_paragraph == other.m_paragraph;
    return m_paragraph->GetVantri() == other.m_paragraph->GetVantri();
}

CLogPos CLogPos::GetLastEop() const {
    CParagraph* previous = m_paragraph != nullptr ? m_paragraph->GetPrevParagraph() : nullptr;
    if (previous == nullptr)
        return CLogPos();
    return CLogPos(previous, previous->size() - 1);
}

// ---- stepping -----------------------------------------------------------------------------------

CLogPos& CLogPos::operator++() {
    if (m_paragraph == nullptr) {
        ReportStep();
        return *this;
    }
    // At the last glyph of the last paragraph this falls through to past the end without a report;
    // only a further step from there is reported.
    if (++m_index < m_paragraph->size())
        return *this;
    *this = CLogPos(m_paragraph->GetNextParagraph(), 0);
    return *this;
}

CLogPos CLogPos::operator++(int) {
    const CLogPos old = *this;
    ++*this;
    return old;
}

CLogPos& CLogPos::operator--() {
    // Past the end holds no paragraph to return to, so stepping back from it is reported and
    // changes nothing.
    if (m_paragraph == nullptr) {
        ReportStep();
        return *this;
    }
    if (--m_index >= 0)
        return *this;
    CParagraph* previous = m_paragraph->GetPrevParagraph();
    if (previous == nullptr) {
        ReportStep();
        // The decrement above has left -1; the position goes back to the first glyph.
        m_index = 0;
        return *this;
    }
    *this = CLogPos(previous, previous->size() - 1);
    return *this;
}

CLogPos CLogPos::operator--(int) {
    const CLogPos old = *this;
    --*this;
    return old;
}

CLogPos& CLogPos::operator+=(int n) {
    if (m_paragraph == nullptr) {
        // Moving by 0 is silent even without a paragraph, so an empty range can be built from such
        // a position.
        if (n != 0)
            ReportStep();
        return *this;
    }
    if (n > 0) {
        long long left = n;
        long long remaining = m_paragraph->size() - m_index;
        // Each round uses up the rest of one paragraph. From index 3 of 5 glyphs with n = 4,
        // remaining is 2, so 2 steps are left at glyph 0 of the next paragraph, and with 6 glyphs
        // there the walk ends at index 2.
        while (left >= remaining) {
            CParagraph* next = m_paragraph->GetNextParagraph();
            if (next == nullptr) {
                ReportStep();
                // Unlike ++, a move that would land just past the end also counts as too far and
                // stops on the last glyph.
                m_index = m_paragraph->size() - 1;
                return *this;
            }
            left -= remaining;
            m_paragraph = next;
            m_index = 0;
            remaining = next->size();
        }
        m_index += int(left);
        return *this;
    }
    long long left = n;
    while (m_index + left < 0) {
        CParagraph* previous = m_paragraph->GetPrevParagraph();
        if (previous == nullptr) {
            ReportStep();
            m_index = 0;
            return *this;
        }
        // The extra 1 is the step over the paragraph boundary. From index 1 with n = -4, left
        // becomes -2 at index 4 of a previous paragraph of 5 glyphs, and the walk ends at index 2.
        left += m_index + 1;
        m_paragraph = previous;
        m_index = previous->size() - 1;
    }
    m_index += int(left);
    return *this;
}

CLogPos operator+(CLogPos position, int n) { return position += n; }

CLogPos Prior(CLogPos position) { return position += -1; }

// Without paragraphs on both sides the indexes decide, so no position (-1) is less than past the
// end (0). Objects are not compared; a caller that may hold positions of two objects has to ask
// IsSameVantri first.
bool operator<(const CLogPos& a, const CLogPos& b) {
    if (a.GetParagraph() == b.GetParagraph())
        return a.GetIGlyph() < b.GetIGlyph();
    if (a.GetParagraph() == nullptr)
        return false;
    if (b.GetParagraph() == nullptr)
        return true;
    return a.GetParagraph()->GetIndex() < b.GetParagraph()->GetIndex();
}

int distance(const CLogPos& from, const CLogPos& to) {
    if (from.GetParagraph() == nullptr)
        return 0;
    if (from.GetParagraph() == to.GetParagraph())
        return to.GetIGlyph() - from.GetIGlyph();
    const bool toInObject = to.GetParagraph() != nullptr && to.GetParagraph()->GetVantri() == from.GetVantri() &&
                            to.GetParagraph()->GetIndex() > from.GetParagraph()->GetIndex();
    // Past the end counts up to the end; an end before the begin or elsewhere is a fault.
    if (!toInObject && to.GetParagraph() != nullptr)
        Verify(false, c_logPosReport);
    // Starting at minus the begin's index lets whole paragraph sizes be added. From index 3 of 5
    // glyphs to index 2 of the next paragraph gives -3 + 5 + 2 = 4.
    long long count = -from.GetIGlyph();
    for (const CParagraph* p = from.GetParagraph(); p != nullptr && p != to.GetParagraph(); p = p->GetNextParagraph())
        count += p->size();
    if (toInObject)
        count += to.GetIGlyph();
    return int(std::min<long long>(count, INT_MAX));
}

// ---- words ------------------------------------------------------------------------------------

CLogPos CLogPos::GetWordBegin() const {
    const CParagraph& p = *m_paragraph;
    int s = m_index;
    auto glyph = [&](int i) { return p.GetState(i).GetGlyph(); };
    if (s == 0 || IsWordStop(glyph(s)))
        return *this;
    // From a glyph that is no word part, the walk first goes back to the word it follows, so such
    // trailing glyphs belong to the word before them.
    if (!glyph(s)->IsWordPart()) {
        while (s != 0 && !IsWordStop(glyph(s))) {
            --s;
            if (glyph(s)->IsWordPart())
                break;
        }
    }
    if (IsWordStop(glyph(s)))
        return CLogPos(m_paragraph, s + 1);
    // A walk back that reached glyph 0 on a word part has found a word that starts there.
    if (s == 0 && !glyph(0)->IsWordPart())
        return CLogPos(m_paragraph, 1);
    const WordClass run = RunClassAt(p, s);
    while (s != 0 && !IsWordStop(glyph(s))) {
        const WordClass c = ClassOf(glyph(s));
        if (c != run && c != WordClass::Neutral)
            break;
        --s;
    }
    // The walk ends either on glyph 0, which may still belong to the run, or on the glyph before
    // the run. With word glyphs at 4 to 6 and a space at 3, it stops at 3 and the word begins at
    // 4.
    const WordClass c = ClassOf(glyph(s));
    if ((c == run || c == WordClass::Neutral) && !IsWordStop(glyph(s)))
        return CLogPos(m_paragraph, s);
    return CLogPos(m_paragraph, s + 1);
}

CLogPos CLogPos::GetWordEnd() const {
    CParagraph* p = m_paragraph;
    int s = m_index;
    auto glyph = [&](int i) { return p->GetState(i).GetGlyph(); };
    if (IsWordStop(glyph(s))) {
        // The end-of-text glyph has nothing after it, and adding 1 there would be reported.
        if (!glyph(s)->IsVantriEnd())
            return *this + 1;
        return *this;
    }
    const WordClass run = RunClassAt(*p, s);
    while (!IsWordStop(glyph(s))) {
        const WordClass c = ClassOf(glyph(s));
        if (c != run && c != WordClass::Neutral)
            break;
        ++s;
    }
    // Glyphs after the run that are no word part are taken into this word, matching the walk back
    // in GetWordBegin.
    while (!IsWordStop(glyph(s)) && !glyph(s)->IsWordPart())
        ++s;
    // Neutral glyphs just before the next word are given back to it, as GetWordBegin counts them
    // to the word they precede. Before a stop they stay with this word.
    while (s > m_index && !IsWordStop(glyph(s)) && ClassOf(glyph(s - 1)) == WordClass::Neutral)
        --s;
    return CLogPos(p, s);
}

// ---- forwards to the paragraph --------------------------------------------------------------------

void CLogPos::Uncompose(bool redraw) const { m_paragraph->Uncompose(redraw); }

void CLogPos::SetNeedsSpellCheck() const {
    // The position lies between two glyphs, so the text on both sides of it is marked.
    m_paragraph->SetNeedsSpellCheckBefore(GetIterator());
    m_paragraph->SetNeedsSpellCheckAt(GetIterator());
}

CGlyphSink* CLogPos::NewSink() const {
    // Room is made before the iterator is taken, because growing the array can move the states and
    // invalidate an earlier iterator.
    m_paragraph->GrowCapacity(10);
    return m_paragraph->NewSink(GetIterator());
}

} // namespace Vantri
