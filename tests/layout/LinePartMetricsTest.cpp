// The vertical measures of line parts in the fixed face: which glyphs count, baseline shifts,
// leading by the paragraph's rule, and the advance an ignored column break leaves.
#include "support/ComposedFixture.h"

#include "layout/Frame.h"
#include "support/TestPlaceHolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace LayoutTest {
namespace {

using namespace Vantri;
using TestSupport::CComposedLines;
using TestSupport::ComposedFixture;

class LinePartMetricsTest : public ComposedFixture {
protected:
    // The glyphs [from, to) of the first paragraph at the height.
    void SetHeight(int from, int to, int height) {
        m_vantri->ApplyDelta(Pos(0, from), Pos(0, to), Delta(GlyphInt::Height, height).get());
    }
    std::unique_ptr<CLinePart> FirstParagraph() const { return std::unique_ptr<CLinePart>(m_lines.Expand(0)); }
};

// A part of ordinary text is measured by its inked glyphs, one of blanks by its blanks, and one of
// a paragraph mark alone by the mark.
TEST_F(LinePartMetricsTest, WhichGlyphsMeasureAPart) {
    struct Case {
        const char* what;
        const char16_t* text;
        int from, to, height;  // glyphs at another height
        bool nonMarking;       // DoesHeightUseNonMarkingGlyphs
        int ascent, descent, height_;
    };
    const Case cases[] = {
        {"a paragraph end alone", u"\nb", 0, 1, 30, false, 24, 6, 30},
        {"a big space among letters", u"a b\nc", 1, 2, 40, false, 16, 4, 20},
        {"... when blanks count", u"a b\nc", 1, 2, 40, true, 32, 8, 40},
        {"blanks alone", u"  \nc", 0, 2, 40, false, 32, 8, 40},
        {"a big paragraph end after letters", u"ab\nc", 2, 3, 40, true, 16, 4, 20},
    };
    for (const Case& c : cases) {
        SetText(c.text);
        SetHeight(c.from, c.to, c.height);
        ApplyToText(Delta(ParaBool::DoesHeightUseNonMarkingGlyphs, c.nonMarking).get());
        const auto line = FirstParagraph();
        EXPECT_EQ(line->GetAscent(), c.ascent) << c.what;
        EXPECT_EQ(line->GetDescent(), c.descent) << c.what;
        EXPECT_EQ(line->GetHeight(), c.height_) << c.what;
        EXPECT_EQ(line->GetLeadingAscent(), c.ascent) << c.what;
        EXPECT_EQ(line->GetLeading(), c.ascent + c.descent) << c.what;
    }
}

// Sets that take turns, as substitution interleaves a run's set with those of its substitutes and
// of the states they replace: each set counts from its first counted glyph on, however many other
// sets lie between, and one met first at a glyph that does not count still counts at a later one.
// In the face a set of height h rises 0.8 h and descends 0.2 h.
TEST_F(LinePartMetricsTest, SetsTakingTurns) {
    struct Case {
        const char* what;
        const char16_t* text;
        std::vector<int> heights;  // of the first paragraph's glyphs, one by one
        int ascent, descent;
    };
    const Case cases[] = {
        {"five sets in turn, the tallest last", u"abcdeabcdf\ng", {20, 25, 30, 35, 40, 20, 25, 30, 35, 45}, 36, 9},
        {"the tallest first, met again after four others", u"abcdea\ng", {45, 20, 25, 30, 35, 45}, 36, 9},
        {"a set met first at a blank", u"a bab\nc", {20, 40, 20, 40, 20}, 32, 8},
        {"... and at no letter", u"a bab\nc", {20, 40, 20, 20, 20}, 16, 4},
    };
    for (const Case& c : cases) {
        SetText(c.text);
        for (int i = 0; i < int(c.heights.size()); ++i)
            SetHeight(i, i + 1, c.heights[std::size_t(i)]);
        const auto line = FirstParagraph();
        EXPECT_EQ(line->GetAscent(), c.ascent) << c.what;
        EXPECT_EQ(line->GetDescent(), c.descent) << c.what;
        EXPECT_EQ(line->GetLeadingAscent(), c.ascent) << c.what;
        EXPECT_EQ(line->GetRawLeading(), c.ascent + c.descent) << c.what;
        EXPECT_EQ(line->GetLeadingAndAdvances().leadingAscent, c.ascent) << c.what;
        EXPECT_EQ(line->GetLeadingAndAdvances().leading, c.ascent + c.descent) << c.what;
    }
}

// A host's object standing in text of its own set, 50 high above the baseline and 10 below.
class CTallPicture : public TestSupport::CTestPicture {
public:
    int GetAscent(const CGlyphAtts*) const override { return 50; }
    int GetDescent(const CGlyphAtts*) const override { return 10; }
};

// A glyph of its own metrics counts by them even among letters of the same set, wherever it
// stands in the part.
TEST_F(LinePartMetricsTest, AGlyphOfItsOwnMetricsAmongLettersOfItsSet) {
    for (const int at : {0, 1, 2}) {
        SetText(u"ab\nc");
        const Kernel::CPtr<CGlyph> picture(new CTallPicture());
        Paragraph(0)->Insert(Paragraph(0)->At(at), picture.get(), Paragraph(0)->GetState(0).GetAtts());
        const auto line = FirstParagraph();
        EXPECT_EQ(line->GetAscent(), 50) << at;
        EXPECT_EQ(line->GetDescent(), 10) << at;
        EXPECT_EQ(line->GetHeight(), 60) << at;
    }
}

// Raised glyphs reach higher and lowered ones lower, but the leading stays that of the unshifted
// glyphs; the shifts themselves are the separate advances.
TEST_F(LinePartMetricsTest, BaselineShifts) {
    SetText(u"abc\nd");
    m_vantri->ApplyDelta(Pos(0, 0), Pos(0, 1), Delta(GlyphInt::Advance, -6).get());
    m_vantri->ApplyDelta(Pos(0, 1), Pos(0, 2), Delta(GlyphInt::Advance, 5).get());
    const auto line = FirstParagraph();
    EXPECT_EQ(line->GetAscent(), 22);
    EXPECT_EQ(line->GetDescent(), 9);
    EXPECT_EQ(line->GetLeadingAscent(), 16);
    EXPECT_EQ(line->GetRawLeading(), 20);
    EXPECT_EQ(line->GetTotalGlyphAdvances(), (CLinePart::CGlyphAdvances{6, 5}));
    EXPECT_EQ(line->GetGlyphPos(line->begin() + 1).y, line->GetBaseline() + 5);

    // A superscript is raised by its set's shift.
    SetText(u"ab\nd");
    m_vantri->ApplyDelta(Pos(0, 1), Pos(0, 2), Delta(GlyphInt::SuperSubType, SuperSub::Superscript).get());
    const auto raised = FirstParagraph();
    const CGlyphAtts* super = raised->GetState(1).GetAtts();
    ASSERT_LT(super->GetTotalAdvance(), 0);
    const auto b = raised->begin() + 1;
    EXPECT_EQ(raised->GetAscent(b, b + 1), super->GetAscent() - super->GetTotalAdvance());
    EXPECT_EQ(raised->GetAscent(), std::max(16, super->GetAscent() - super->GetTotalAdvance()));
}

TEST_F(LinePartMetricsTest, LeadingByTheParagraphsRule) {
    SetText(u"ab\nc", 200);
    struct Case {
        Leading::Type type;
        double relative;
        int absolute;
        int leading, minimum;
    };
    const Case cases[] = {
        {Leading::Proportional, 1.2, 0, 240, 200},   {Leading::Proportional, 0.5, 0, 100, 100},
        {Leading::AtLeast, 1.0, 300, 300, 300},      {Leading::AtLeast, 1.0, 100, 200, 200},
        {Leading::Exactly, 1.0, 0, 1, 1},            {Leading::ProportionalHeight, 1.2, 0, 240, 200},
    };
    for (const Case& c : cases) {
        ApplyToText(Delta(ParaInt::LeadingType, c.type).get());
        ApplyToText(Delta(ParaFloat::RelLeading, c.relative).get());
        ApplyToText(Delta(ParaInt::AbsLeading, c.absolute).get());
        const auto line = FirstParagraph();
        EXPECT_EQ(line->GetRawLeading(), 200) << c.type;
        EXPECT_EQ(line->GetLeading(), c.leading) << c.type << " " << c.relative << " " << c.absolute;
        EXPECT_EQ(line->GetMinimumLeading(), c.minimum) << c.type << " " << c.relative << " " << c.absolute;
        EXPECT_EQ(line->GetInitialLeading(), c.leading) << c.type;
    }
}

class CIgnoringFrame : public CFrame {
public:
    bool IsIgnoreColumnBreakRequests(const CColumn*) override { return m_ignore; }
    bool m_ignore = true;
};

// A column break that the frame ignores leaves one empty line of space after the part; one that
// it honours leaves nothing.
TEST_F(LinePartMetricsTest, AnIgnoredColumnBreakAddsOneLeading) {
    SetText(u"ab\nc");
    Paragraph(0)->Insert(Paragraph(0)->At(2), CGlyphFactory::GetInstance()->GetBreak(Break::Column),
                         Paragraph(0)->GetState(0).GetAtts());
    CLinePart* line = m_lines.Expand(0);
    CLinePart* rest = CComposedLines::Break(line, 3);
    m_lines.Place(line, 0, CRect(0, 0, 200, 20), 16);
    m_lines.Place(rest, 0, CRect(0, 20, 200, 40), 16);
    CIgnoringFrame frame;
    Column(0)->SetFrame(&frame);
    for (const bool ignore : {true, false}) {
        frame.m_ignore = ignore;
        const int extra = ignore ? 20 : 0;
        EXPECT_EQ(line->GetIgnoredColumnBreakAdvance(), extra) << ignore;
        EXPECT_EQ(line->GetBorderHeightAfter(), extra) << ignore;
        EXPECT_EQ(line->GetMinimumAdvance(Column(0)), 20 + extra) << ignore;
        EXPECT_EQ(rest->GetMinimumAdvance(Column(0)), 20) << ignore;
        // The space is the line's: its ink box reaches across the column.
        const int right = line->GetBBox(line->begin(), line->end()).right;
        EXPECT_TRUE(ignore ? right == 200 : right < 200) << ignore << " " << right;
    }
    Column(0)->SetComposedEnd(nullptr);
    Column(0)->SetFrame(nullptr);
}

TEST_F(LinePartMetricsTest, SpacingAppliesAtTheParagraphsEdges) {
    SetText(u"abcd\ne");
    ApplyToText(Delta(ParaInt::SpaceBefore, 7).get());
    ApplyToText(Delta(ParaInt::SpaceAfter, 9).get());
    CLinePart* line = m_lines.Expand(0);
    CLinePart* rest = CComposedLines::Break(line, 2);
    EXPECT_EQ(line->GetSpaceBefore(), 7);
    EXPECT_EQ(line->GetSpaceAfter(), 0);
    EXPECT_EQ(rest->GetSpaceBefore(), 0);
    EXPECT_EQ(rest->GetSpaceAfter(), 9);
    // What the first glyph's height exceeds its font's ascent by.
    EXPECT_EQ(line->GetColumnTopAdvance(), 4);
    delete line;
    delete rest;
}

} // namespace
} // namespace LayoutTest
