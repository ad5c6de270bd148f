// The horizontal geometry of line parts: ink boxes with overhanging glyphs, widths, the drop cap's
// width, the base hyphenation zone and the writing direction.
#include "support/ComposedFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace LayoutTest {
namespace {

using namespace Vantri;
using TestSupport::CComposedLines;
using TestSupport::ComposedFixture;

class LinePartGeometryTest : public ComposedFixture {
protected:
    // The first paragraph's part in the overhanging face, placed in the first column.
    CLinePart* Overhanging(std::u16string_view text, const CRect& box, int ascent) {
        SetText(text);
        ApplyToText(Delta(GlyphString::FontFace, CString(u"Vantri Overhang")).get());
        CLinePart* line = m_lines.Expand(0);
        m_lines.Place(line, 0, box, ascent);
        return line;
    }
};

// Glyphs of the face reach 2 units beyond both sides of their 10-unit advance (A -2, B 14, C -2).
TEST_F(LinePartGeometryTest, InkBoxesTakeNegativeOverhangsOnBothSides) {
    CLinePart* line = Overhanging(u"ff\nx", CRect(5, 10, 200, 20), 16);
    line->SetAlignIndent(3);
    const CGlyphAtts* atts = line->GetState(0).GetAtts();
    ASSERT_EQ(atts->GetABCWidths(u'f').abcA, -2);
    ASSERT_EQ(atts->GetABCWidths(u'f').abcC, -2);
    const int baseline = line->GetBaseline();
    ASSERT_EQ(baseline, 26);
    const int top = std::min(10, baseline - atts->GetAscent(u'f'));
    const int bottom = std::max(20, baseline + atts->GetDescent(u'f'));
    struct Case {
        int first, last;
        CRect box;
    };
    const Case cases[] = {
        {0, 1, CRect(6, top, 20, bottom)},
        {1, 2, CRect(16, top, 30, bottom)},
        {0, 2, CRect(6, top, 30, bottom)},
        // Nothing: one unit at the baseline where the range starts.
        {1, 1, CRect(18, 26, 19, 27)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(line->GetBBox(line->begin() + c.first, line->begin() + c.last), c.box) << c.first << " " << c.last;
    // The drop cap reaches to its ink where that lies beyond its advance.
    for (int i = 0; i < 2; ++i)
        line->Apply(line->begin() + i, line->begin() + i + 1, Delta(GlyphBool::IsLayDropCap, true).get());
    EXPECT_EQ(line->GetDropCapWidth(), 22);
    Column(0)->SetComposedEnd(nullptr);
}

TEST_F(LinePartGeometryTest, TheCachedBoxAndTheColumnsFollowTheComposeState) {
    CLinePart* line = Overhanging(u"ff\nx", CRect(0, 0, 200, 20), 16);
    EXPECT_EQ(line->GetBBox(), line->GetBBox(line->begin(), line->end()));
    const CRect withLine = Column(0)->GetBBox();
    EXPECT_EQ(withLine.left, -2);
    line->SetComposed(CLinePart::Broken);
    EXPECT_TRUE(line->GetBBox().IsRectEmpty());
    EXPECT_EQ(Column(0)->GetBBox(), Column(0)->GetFlowBox());
    // Out of its column, a part tells no column.
    line->RemoveFromColumn();
    line->SetComposed(CLinePart::Clean);
    EXPECT_EQ(line->GetColumn(), nullptr);
    delete line;
}

TEST_F(LinePartGeometryTest, WidthsLeaveOutTrailingBlanksWhenAsked) {
    SetText(u"ab  \nx");
    ApplyToText(Delta(ParaInt::RightIndent, -5).get());
    CLinePart* line = m_lines.Expand(0);
    EXPECT_EQ(line->GetTrailingWhiteSpace() - line->begin(), 2);
    EXPECT_EQ(line->GetWidthUsed(false), 20);
    EXPECT_EQ(line->GetWidthUsed(true), 40);
    line->SetFlowBox(CRect(107, 0, 200, 20), 7, false);
    // A negative right indent counts nothing.
    EXPECT_EQ(line->GetTotalLineWidth(false), 27);
    EXPECT_EQ(line->GetOpticalRightOutdent(), 0);
    EXPECT_EQ(line->GetGlyphPos(line->end()), CPoint(147, 0));
    delete line;
    ApplyToText(Delta(ParaInt::RightIndent, 5).get());
    const std::unique_ptr<CLinePart> indented(m_lines.Expand(0));
    EXPECT_EQ(indented->GetTotalLineWidth(true), 45);
}

// The zone is round(round(w × RelHyphenationZone / p) × p) for a space w of 10, halves to even.
TEST_F(LinePartGeometryTest, BaseHyphenationZoneRoundsHalvesToEven) {
    struct Case {
        double relative, precision;
        int zone;
    };
    const Case cases[] = {
        {0.25, 1, 2}, {0.75, 1, 8}, {0.3, 1, 3}, {0.5, 2, 4}, {1.5, 2, 16}, {0.125, 0.5, 1}, {1.0, 4, 8}, {0, 1, 0},
    };
    SetText(u"ab\nc");
    for (const Case& c : cases) {
        ApplyToText(Delta(ParaFloat::RelHyphenationZone, c.relative).get());
        ApplyToText(Delta(ParaFloat::TargetPrecision, c.precision).get());
        const std::unique_ptr<CLinePart> line(m_lines.Expand(0));
        EXPECT_EQ(line->GetBaseHyphenationZone(line->begin()), c.zone) << c.relative << " at " << c.precision;
        EXPECT_EQ(line->HasHyphenationZone(), c.relative > 0);
    }
}

// An override decides; a digit keeps left to right unless its Digits attribute is 1.
TEST_F(LinePartGeometryTest, DirectionOfAGlyph) {
    struct Case {
        char16_t c;
        int override, digits, paragraph;
        ParagraphDirection::Type direction;
    };
    const Case cases[] = {
        {u'a', 0, 0, 1, ParagraphDirection::RightToLeft}, {u'a', 1, 0, 1, ParagraphDirection::LeftToRight},
        {u'a', 2, 0, 0, ParagraphDirection::RightToLeft}, {u'7', 0, 0, 1, ParagraphDirection::LeftToRight},
        {u'7', 0, 1, 1, ParagraphDirection::RightToLeft}, {u'7', 0, 1, 0, ParagraphDirection::LeftToRight},
        {u'7', 2, 0, 0, ParagraphDirection::RightToLeft},
    };
    for (const Case& c : cases) {
        SetText(std::u16string(1, c.c) + u"\nx");
        ApplyToText(Delta(GlyphInt::DirectionOverride, c.override).get());
        ApplyToText(Delta(GlyphInt::Digits, c.digits).get());
        ApplyToText(Delta(ParaInt::Direction, c.paragraph).get());
        const std::unique_ptr<CLinePart> line(m_lines.Expand(0));
        EXPECT_EQ(line->GetDirection(line->begin()), c.direction)
            << char(c.c) << " " << c.override << " " << c.digits << " " << c.paragraph;
    }
}

// A character kerns with the next state of its part that is not substituted, when that shows a
// character: never with a paragraph end, nor across the end of the part.
TEST_F(LinePartGeometryTest, KerningLooksAtTheNextStateOfThePart) {
    SetText(u"AVA\nx");
    const Kernel::CPtr<CGlyphAttsDelta> kerning = CGlyphAttsDelta::Make();
    kerning->Add(GlyphString::FontFace, CString(u"Vantri Kern"));
    kerning->Add(GlyphInt::MinKerningHeight, 1);
    ApplyToText(kerning.get());
    CLinePart* line = m_lines.Expand(0);
    const auto kern = [&](int i) { return line->GetState(i).GetGlyph()->GetKern(line, line->begin() + i); };
    EXPECT_EQ(kern(0), -2);
    EXPECT_EQ(kern(1), 0);
    EXPECT_EQ(kern(2), 0);
    const Kernel::CValuePtr<CGlyphAtts> substituted =
        line->GetState(0).GetAtts()->ApplyToCopy(Delta(GlyphBool::IsLaySubstituted, true).get());
    line->Insert(line->begin() + 1, CGlyphFactory::GetInstance()->GetChar(u'x'), substituted);
    EXPECT_EQ(kern(0), -2);
    CLinePart* rest = CComposedLines::Break(line, 1);
    EXPECT_EQ(kern(0), 0);
    delete line;
    delete rest;
}

// Turned glyphs add their own ink: a quarter turn lays the glyph's height along the line.
TEST_F(LinePartGeometryTest, GlyphsWithBoxLogicAddTheirOwnInk) {
    SetText(u"a\nx");
    ApplyToText(Delta(GlyphInt::Orientation, 900).get());
    CLinePart* line = m_lines.Expand(0);
    line->SetFlowBox(CRect(100, 0, 200, 20), 0, true);
    line->SetLineHeightMetrics(20, 16, 0);
    const CGlyphAtts* atts = line->GetState(0).GetAtts();
    ASSERT_TRUE(atts->HasBBoxLogic());
    const int turned = 100 - atts->GetAscent(u'a');
    EXPECT_EQ(line->GetBBox(line->begin(), line->begin() + 1).left, turned);
    // The glyph of the character's index in the face draws the same ink.
    CGlyph* index = CGlyphFactory::GetInstance()->GetGlyphIndex(atts->GetCharAtts(u'a').glyphIndex, u'a');
    line->Insert(line->begin(), index, atts);
    EXPECT_EQ(line->GetBBox(line->begin(), line->begin() + 1).left, turned);
    // A paragraph end's mark, too, though it does not advance.
    const auto end = line->end() - 1;
    EXPECT_LT(line->GetBBox(end, line->end()).left, 100);
    delete line;
}

// A real italic face: the box takes the font's own overhangs, x + A on the left and x + A + B on
// the right where they pass the advances.
class RealItalicTest : public ModelTest::ModelFixture {};

TEST_F(RealItalicTest, InkBoxesTakeTheFacesOverhangs) {
    const std::u16string text = u"jff";
    m_vantri->SetText(CString(text + u"\nx"));
    const Kernel::CPtr<CGlyphAttsDelta> face = CGlyphAttsDelta::Make();
    face->Add(GlyphString::FontFace, CString(u"Liberation Serif"));
    face->Add(GlyphBool::IsItalic, true);
    face->Add(GlyphInt::Height, 200);
    m_vantri->ApplyDelta(face.get());
    const std::unique_ptr<CLinePart> line(new CLinePart());
    line->SetParagraph(Paragraph(0));
    line->SetParaAtts(Paragraph(0)->GetAtts());
    line->SetFlowBox(CRect(100, 0, 1000, 240), 0, true);
    line->SetLineHeightMetrics(240, 180, 0);
    std::int64_t x = 100;
    std::int64_t left = INT_MAX;
    std::int64_t right = INT_MIN;
    bool overhangs = false;
    for (const char16_t c : text) {
        const CGlyphAtts* atts = Paragraph(0)->GetState(0).GetAtts();
        const ABC abc = atts->GetABCWidths(c);
        overhangs = overhangs || abc.abcA < 0 || abc.abcC < 0;
        const auto at = line->Append(CGlyphFactory::GetInstance()->GetChar(c), atts);
        at->SetAdvance(CGlyph::GetABCWidth(abc));
        left = std::min({left, x, x + abc.abcA});
        right = std::max({right, x + abc.abcA + std::int64_t(abc.abcB), x + at->GetAdvance()});
        x += at->GetAdvance();
    }
    ASSERT_TRUE(overhangs) << "the face's f and j overhang";
    const CRect box = line->GetBBox(line->begin(), line->end());
    EXPECT_EQ(box.left, left);
    EXPECT_EQ(box.right, right);
    // The ink passes the advances on at least one side.
    EXPECT_TRUE(box.left < 100 || box.right > x) << box.left << " " << box.right << " " << x;
}

// More distinct pairs of glyph and set than a line usually shows, each character in two sizes and
// met again later: the line's box is the union of its glyphs' own boxes, each glyph taking its own
// ink and its own set's metrics.
TEST_F(RealItalicTest, TheBoxOfManyGlyphsInTwoSizesIsTheUnionOfTheirBoxes) {
    m_vantri->SetText(CString(u"x\nx"));
    const Kernel::CPtr<CGlyphAttsDelta> face = CGlyphAttsDelta::Make();
    face->Add(GlyphString::FontFace, CString(u"Liberation Serif"));
    face->Add(GlyphBool::IsItalic, true);
    face->Add(GlyphInt::Height, 100);
    m_vantri->ApplyDelta(face.get());
    const CGlyphAtts* small = Paragraph(0)->GetState(0).GetAtts();
    const Kernel::CValuePtr<CGlyphAtts> large = small->ApplyToCopy(Delta(GlyphInt::Height, 300).get(), false, false);
    const std::unique_ptr<CLinePart> line(new CLinePart());
    line->SetParagraph(Paragraph(0));
    line->SetParaAtts(Paragraph(0)->GetAtts());
    line->SetFlowBox(CRect(0, 100, 100000, 140), 0, true);
    line->SetLineHeightMetrics(40, 20, 0);
    for (int round = 0; round < 2; ++round) {
        for (char16_t c = u'!'; c <= u'~'; ++c) {
            for (const CGlyphAtts* atts : {small, large.get()}) {
                const auto at = line->Append(CGlyphFactory::GetInstance()->GetChar(c), atts);
                at->SetAdvance(CGlyph::GetABCWidth(atts->GetABCWidths(c)));
            }
        }
    }
    CRect united = line->GetBBox(line->begin(), line->begin() + 1);
    for (auto it = line->begin() + 1; it != line->end(); ++it)
        united.UnionRect(united, line->GetBBox(it, std::next(it)));
    EXPECT_EQ(line->GetBBox(line->begin(), line->end()), united);
    EXPECT_LT(united.top, 100) << "the large set reaches above the flow box";
    EXPECT_GT(united.bottom, 140) << "and below it";
}

} // namespace
} // namespace LayoutTest
