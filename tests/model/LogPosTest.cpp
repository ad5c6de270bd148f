// Logical positions and ranges: stepping, order, distance, words and the range predicates.
#include "ModelFixture.h"

#include "model/LogRange.h"
#include "model/Reports.h"
#include "model/glyphs/GlyphEop.h"

#include <string>

namespace ModelTest {

using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

using LogPosTest = ModelFixture;

// Each case adds `by` to a copy of `from`; `reported` says whether that step must raise
// c_logPosReport.
struct StepCase {
    const char* name;
    CLogPos from;
    int by;
    CLogPos expected;
    bool reported;
};

// A paragraph end counts as one glyph, so the paragraphs hold 3 + 4 + 1 = 8. From (0, 0), 7 steps
// use up 3 and 4 and stop at (2, 0); going back 6 from there takes 4 to (1, 0), then 2 to (0, 1).
TEST_F(LogPosTest, SteppingWalksParagraphByParagraphAndClampsAtTheEnds) {
    CMarkedText text(m_vantri.get(), u"ab\ncde\n");  // paragraphs "ab", "cde", "" and the sentinel
    const CLogPos eos = m_vantri->gend();
    const StepCase cases[] = {
        {"within a paragraph", Pos(0, 0), 1, Pos(0, 1), false},
        {"from the paragraph end", Pos(0, 2), 1, Pos(1, 0), false},
        {"exactly the glyphs left", Pos(0, 1), 2, Pos(1, 0), false},
        {"across two paragraphs", Pos(0, 0), 7, Pos(2, 0), false},
        {"zero", Pos(1, 2), 0, Pos(1, 2), false},
        {"onto the end of text", Pos(2, 0), 1, eos, false},
        {"past the end", Pos(1, 0), 50, eos, true},
        {"from the end of text", eos, 1, eos, true},
        {"back within", Pos(1, 2), -2, Pos(1, 0), false},
        {"back over a paragraph end", Pos(1, 0), -1, Pos(0, 2), false},
        {"back across paragraphs", Pos(2, 0), -6, Pos(0, 1), false},
        {"back past the start", Pos(1, 1), -9, Pos(0, 0), true},
    };
    for (const auto& c : cases) {
        RecordingAssertHandler reports;
        CLogPos p = c.from;
        p += c.by;
        EXPECT_EQ(p, c.expected) << c.name;
        EXPECT_EQ(reports.HasReport(c_logPosReport), c.reported) << c.name;
    }

    // ++ from the end of text is past the end; -- from the first glyph reports and stays.
    CLogPos past = eos;
    // Unlike += 1, which reports and stays at the end of text, ++ moves on to a position without a
    // paragraph, at glyph index 0.
    ++past;
    EXPECT_FALSE(past.HasPosition());
    EXPECT_EQ(past.GetIGlyph(), 0);
    EXPECT_EQ(Prior(Pos(1, 0)), Pos(0, 2));
    RecordingAssertHandler reports;
    CLogPos first = m_vantri->gbegin();
    --first;
    EXPECT_EQ(first, m_vantri->gbegin());
    EXPECT_TRUE(reports.HasReport(c_logPosReport));
    EXPECT_EQ(m_vantri->gbegin() + 4, Pos(1, 1));
    // The end() of a paragraph is the start of the next, so the last text paragraph yields the
    // sentinel's position; the sentinel has nothing after it, and its end() has no position.
    EXPECT_EQ(CLogPos(Paragraph(2), Paragraph(2)->end()), eos);
    EXPECT_FALSE(CLogPos(Paragraph(3), Paragraph(3)->end()).HasPosition());
}

TEST_F(LogPosTest, OrderAndDistance) {
    CMarkedText text(m_vantri.get(), u"ab\ncde");
    const CLogPos none;
    const CLogPos past(nullptr, 0);
    EXPECT_TRUE(Pos(0, 1) < Pos(0, 2));
    EXPECT_TRUE(Pos(0, 2) < Pos(1, 0));
    EXPECT_FALSE(Pos(1, 0) < Pos(0, 2));
    EXPECT_FALSE(none < Pos(0, 0));
    EXPECT_TRUE(Pos(0, 0) < none);
    EXPECT_TRUE(none < past);  // -1 before 0, both without paragraph
    EXPECT_FALSE(past < none);

    EXPECT_EQ(distance(Pos(0, 1), Pos(0, 2)), 1);
    EXPECT_EQ(distance(Pos(0, 1), Pos(1, 2)), 4);
    EXPECT_EQ(distance(m_vantri->gbegin(), m_vantri->gend()), 7);
    // The sentinel counts too: c, d, e and the paragraph end make 4, and one more step goes past
    // the end.
    EXPECT_EQ(distance(Pos(1, 0), past), 5);
    RecordingAssertHandler reports;
    // Arguments out of order give no negative number: the result is the same 5 as the distance to
    // `past` above.
    EXPECT_EQ(distance(Pos(1, 0), Pos(0, 1)), 5);  // reported; counts to the end
    EXPECT_TRUE(reports.HasReport(c_logPosReport));

    EXPECT_TRUE(Pos(1, 0).IsSameVantri(Pos(0, 0)));
    EXPECT_TRUE(none.IsSameVantri(past));
    EXPECT_FALSE(none.IsSameVantri(Pos(0, 0)));
    // GetLastEop finds the paragraph end before the position, here that of the preceding
    // paragraph; a position in the first paragraph has none.
    EXPECT_EQ(Pos(1, 2).GetLastEop(), Pos(0, 2));
    EXPECT_FALSE(Pos(0, 1).GetLastEop().HasPosition());
}

struct WordCase {
    const char16_t* marked;  // | is the position asked, [ the word begin, ] the word end
};

TEST_F(LogPosTest, WordsTable) {
    const WordCase cases[] = {
        {u"[fo|o  ]bar"}, {u"[foo|  ]bar"}, {u"[foo | ]bar"}, {u"foo  [b|ar]"}, {u"[don|'t ]x"},
        {u"[a|b]\tc"},    {u"ab\t[|c]"},    {u" [| ]ab"},      {u"[|a ]b"},      {u"[a| ]b"},
        {u"x [y|z]"},
    };
    for (const auto& c : cases) {
        CMarkedText text(m_vantri.get(), c.marked, u"|[]");
        const std::string name = CString(c.marked).ToUtf8();
        EXPECT_EQ(text[u'|'].GetWordBegin(), text[u'[']) << name;
        // The end is asked from the word's begin, not from the position inside it. Trailing blanks
        // belong to the word: in "foo  bar" it begins at 0 and ends at 5, where bar starts.
        EXPECT_EQ(text[u'['].GetWordEnd(), text[u']']) << name;
    }
    // A tab ends a word, and the word end of a tab is the position after it.
    CMarkedText tab(m_vantri.get(), u"ab|\tc");
    EXPECT_EQ(tab[u'|'].GetWordEnd(), tab[u'|'] + 1);
    EXPECT_EQ(tab[u'|'].GetWordBegin(), tab[u'|']);
    EXPECT_EQ(m_vantri->gend().GetWordEnd(), m_vantri->gend());
    // The word end of a paragraph end is the next paragraph's start.
    CMarkedText ends(m_vantri.get(), u"ab|\ncd");
    EXPECT_EQ(ends[u'|'].GetWordEnd(), Pos(1, 0));
}

TEST_F(LogPosTest, RangePredicates) {
    CMarkedText text(m_vantri.get(), u"abcd\nefgh");
    // The range is half-open: it holds b, c, d, the paragraph end and e, five glyphs, and (1, 1)
    // is its excluded end. ContainsInclusive adds just that position.
    const CLogRange range(Pos(0, 1), Pos(1, 1));
    struct Case {
        CLogPos position;
        bool contains, inclusive;
    } const cases[] = {
        {Pos(0, 0), false, false}, {Pos(0, 1), true, true},   {Pos(0, 4), true, true},
        {Pos(1, 0), true, true},   {Pos(1, 1), false, true},  {Pos(1, 2), false, false},
        {CLogPos(), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(range.Contains(c.position), c.contains) << c.position.GetIGlyph();
        EXPECT_EQ(range.ContainsInclusive(c.position), c.inclusive) << c.position.GetIGlyph();
    }
    EXPECT_TRUE(range.Overlaps(CLogRange(Pos(1, 0), Pos(1, 3))));
    // Sharing only a boundary is touching, not overlapping: the range ends at (1, 1), where this
    // one starts.
    EXPECT_FALSE(range.Overlaps(CLogRange(Pos(1, 1), Pos(1, 3))));
    EXPECT_TRUE(range.Touches(CLogRange(Pos(1, 1), Pos(1, 3))));
    EXPECT_EQ(range.size(), 5);

    CLogRange joined = range;
    joined |= CLogRange(Pos(0, 3), Pos(1, 4));
    EXPECT_EQ(joined, CLogRange(Pos(0, 1), Pos(1, 4)));
    joined |= CLogRange(Pos(0, 0), Pos(0, 2));
    EXPECT_EQ(joined, CLogRange(Pos(0, 0), Pos(1, 4)));
    CLogRange same = range;
    same |= range;
    EXPECT_EQ(same, range);

    std::vector<CParagraph*> paragraphs;
    // An end at (1, 0) takes no glyph from the second paragraph, so only the first is listed.
    CLogRange(Pos(0, 2), Pos(1, 0)).GetParagraphs(paragraphs);
    EXPECT_EQ(paragraphs, std::vector<CParagraph*>{Paragraph(0)});
    CLogRange(Pos(1, 0), Pos(1, 0)).GetParagraphs(paragraphs);
    // The vector is not cleared between calls, yet each paragraph must be in it once, in text
    // order.
    CLogRange(Pos(0, 1), Pos(1, 2)).GetParagraphs(paragraphs);
    EXPECT_EQ(paragraphs, (std::vector<CParagraph*>{Paragraph(0), Paragraph(1)}));

    CLogPos where;
    EXPECT_EQ(m_vantri->GetAll().FindGlyphByClass(RuntimeClassOf<CGlyphEop>(), &where), Paragraph(0)->GetEop());
    EXPECT_EQ(where, Pos(0, 4));
    // The paragraph end sits at (0, 4), the excluded end of this range, so nothing is found. The
    // position argument may be null.
    EXPECT_EQ(CLogRange(Pos(0, 0), Pos(0, 4)).FindGlyphByClass(RuntimeClassOf<CGlyphEop>(), nullptr), nullptr);
}

} // namespace
} // namespace ModelTest
