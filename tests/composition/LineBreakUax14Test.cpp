// Line starts of ragged text against ICU's line break opportunities (UAX #14): on letters, spaces
// and hyphens between letters the breaker is greedy first-fit over those opportunities; a second
// table pins where it differs by design.
#include "composition/LineBreakerFixture.h"
#include "model/glyphs/GlyphMerge.h"
#include "support/RandomSeed.h"

#include <gtest/gtest.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>
#include <random>

namespace CompositionTest {

using namespace Vantri;

namespace {

constexpr int c_glyph = 100;

// Positions (in units) where ICU lets a line start, the text's end excluded.
std::vector<int> Opportunities(const std::u16string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
    EXPECT_TRUE(U_SUCCESS(status));
    const icu::UnicodeString string(text.data(), int32_t(text.size()));
    breaks->setText(string);
    std::vector<int> at;
    for (int32_t p = breaks->next(); p != icu::BreakIterator::DONE && p < int32_t(text.size()); p = breaks->next())
        at.push_back(p);
    return at;
}

// The width of [start, end) without the spaces that end it.
int Width(const std::u16string& text, int start, int end) {
    while (end > start && text[std::size_t(end - 1)] == u' ')
        --end;
    return (end - start) * c_glyph;
}

// Each line takes the furthest opportunity whose text fits.
std::vector<int> GreedyStarts(const std::u16string& text, int width) {
    const std::vector<int> breaks = Opportunities(text);
    std::vector<int> starts{0};
    while (Width(text, starts.back(), int(text.size())) > width) {
        int next = -1;
        for (const int b : breaks) {
            if (b > starts.back() && Width(text, starts.back(), b) <= width)
                next = b;
        }
        if (next < 0)
            break;
        starts.push_back(next);
    }
    return starts;
}

class LineBreakUax14Test : public LineBreakerFixture {
protected:
    // The breaker's line starts, in units of the paragraph.
    std::vector<int> BreakerStarts(const std::u16string& text, int width) {
        Prepare(CGlyphString(text.c_str()), width);
        return Starts(width);
    }
    // "aaa" and a merge field showing the text, laid as the field expander lays it: the field's
    // own state, then the text it shows, layout only.
    std::vector<int> MergeFieldStarts(const std::u16string& shown, int width) {
        CGlyphString text(u"aaa");
        text.Add(new CGlyphMerge(u"Name"));
        Prepare(text, width);
        m_lines.InsertLayoutOnly(m_first, 4, shown);
        return Starts(width);
    }

private:
    void Prepare(const CGlyphString& text, int width) {
        Text(text);
        // No zone: a line is never too short, so the furthest break that fits wins.
        Para(ParaFloat::RelHyphenationZone, 0.0);
        Line(width);
    }
    std::vector<int> Starts(int width) {
        for (int i = 0; i < 1000 && BreakLast(width); ++i) {
        }
        std::vector<int> starts;
        int at = 0;
        for (const CLinePart* part = m_first; part != nullptr; part = part->GetNextLine()) {
            starts.push_back(at);
            for (const CLayGlyphState& state : *part)
                at += state.IsLogical() && !state.IsParagraphEnd() ? 1 : 0;
        }
        return starts;
    }
};

std::u16string MakeCorpus(std::mt19937& random) {
    std::uniform_int_distribution<int> length(1, 6);
    std::uniform_int_distribution<int> letter(0, 25);
    std::uniform_int_distribution<int> joint(0, 9);
    std::u16string text;
    for (int word = 0; word < 60; ++word) {
        for (int i = length(random); i > 0; --i)
            text.push_back(char16_t(u'a' + letter(random)));
        const int j = joint(random);
        text += j == 0 ? u"-" : j == 1 ? u"  " : u" ";
    }
    return text + u"end";
}

TEST_F(LineBreakUax14Test, RaggedLinesAreGreedyOverUax14Opportunities) {
    const unsigned seed = TestSupport::RandomSeed(20261228);
    std::mt19937 random(seed);
    for (int corpus = 0; corpus < 3; ++corpus) {
        const std::u16string text = MakeCorpus(random);
        for (int width = 700; width <= 3000; width += 70)
            ASSERT_EQ(BreakerStarts(text, width), GreedyStarts(text, width)) << "seed " << seed << " width " << width;
    }
}

// Where the breaker parts from UAX #14, and why, as the breaker's line starts and the greedy
// ones over ICU's opportunities:
// - an em dash breaks only after itself, never before it;
// - fixed-width spaces (U+2002 to U+200A) and U+3000 are word glyphs here, so the word they join
//   is broken inside, within the suffix limit, only when it cannot fit;
// - ideographs are word glyphs too: no break between them without white space;
// - a hyphen breaks after itself between digits too ("10-15");
// - a merge field is no word glyph, so the text it shows begins a word of its own even where it
//   joins the letters before it, which UAX #14 keeps together ("aaa" and a field showing "bbbb").
TEST_F(LineBreakUax14Test, DifferencesByDesign) {
    struct Case {
        std::u16string text;
        int width;
        std::vector<int> breaker;
        std::vector<int> uax;
    };
    const Case cases[] = {
        {u"aaa bbbb\u2014cc", 800, {0, 4}, {0, 8}},
        {u"aaa\u2002bbb ccc", 500, {0, 5, 8}, {0, 4, 8}},
        {u"aaa\u3000bbb", 500, {0, 5}, {0, 4}},
        {u"\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D \u4E03", 500, {0, 4}, {0, 5}},
        {u"aaa 10-15", 700, {0, 7}, {0, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BreakerStarts(c.text, c.width), c.breaker) << CString(c.text).ToUtf8();
        EXPECT_EQ(GreedyStarts(c.text, c.width), c.uax) << CString(c.text).ToUtf8();
    }
    EXPECT_EQ(MergeFieldStarts(u"bbbb", 500), (std::vector<int>{0, 4}));
    EXPECT_EQ(GreedyStarts(u"aaabbbb", 500), std::vector<int>{0});
}

} // namespace
} // namespace CompositionTest
