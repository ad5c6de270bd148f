// Columns holding composed lines: the chain across columns, the ends of empty columns, cutting
// lines, drawing by mode, the text's extents, vertical-alignment advances and uncomposition.
#include "support/ComposedFixture.h"

#include "layout/LayRange.h"
#include "support/DrawRecorder.h"

#include <gtest/gtest.h>

#include <optional>

namespace LayoutTest {
namespace {

using namespace Vantri;
using Platform::RecordingAssertHandler;
using TestSupport::CComposedLines;
using TestSupport::ComposedFixture;

class ColumnLinesTest : public ComposedFixture {
protected:
    // The first paragraph in parts of `length` states, the first `first` of them placed into
    // column `at`, the rest into column `then`, 20 apart from each column's top.
    std::vector<CLinePart*> Lines(int length, int first, int at, int then) {
        const std::vector<CLinePart*> lines = m_lines.BreakParagraph(0, length);
        const auto split = lines.begin() + std::min<std::ptrdiff_t>(first, std::ptrdiff_t(lines.size()));
        m_lines.PlaceLines({lines.begin(), split}, at);
        m_lines.PlaceLines({split, lines.end()}, then);
        return lines;
    }
};

TEST_F(ColumnLinesTest, TheChainCrossesAnEmptyMiddleColumn) {
    AddColumn(CRect(600, 0, 800, 100));
    SetText(u"abcdef\ng");
    const std::vector<CLinePart*> lines = Lines(4, 1, 0, 2);
    m_lines.ComposedTo(1, 2);
    EXPECT_EQ(lines[0]->GetNextLine(), lines[1]);
    EXPECT_EQ(Column(1)->GetPrevColumnWithText(), Column(0));
    EXPECT_EQ(Column(1)->GetNextColumnWithText(), Column(2));
    // The empty column's start and end are where the next column's text starts.
    EXPECT_EQ(Column(1)->gbegin(), CLayPos(lines[1], 0));
    EXPECT_EQ(Column(1)->gend(), CLayPos(lines[1], 0));
    EXPECT_EQ(Column(0)->gend(), CLayPos(lines[1], 0));
    EXPECT_EQ(Column(2)->gend(), CLayPos(lines[1], 3));
    EXPECT_EQ(m_layout->gbegin(), CLayPos(lines[0], 0));
    EXPECT_EQ(m_layout->GetClientEnd(), CLayPos(lines[1], 3));
    CLayPos across(lines[0], 3);
    ++across;
    EXPECT_EQ(across, CLayPos(lines[1], 0));
    EXPECT_EQ(lines[1]->GetPrevLine(), lines[0]);

    // Cutting the last column ends the chain in the first; the empty column's end follows.
    Column(2)->SetComposedEnd(nullptr);
    EXPECT_EQ(lines[0]->GetNextLine(), nullptr);
    EXPECT_EQ(Column(1)->gend(), CLayPos(lines[0], 4));
    EXPECT_FALSE(lines[0]->IsParagraphEnd());
    m_lines.ComposedTo(1, 1);
}

TEST_F(ColumnLinesTest, TheEndOfAnEmptyColumn) {
    SetText(u"ab\nc");
    EXPECT_FALSE(Column(0)->gend().HasPosition());
    EXPECT_FALSE(Column(1)->gbegin().HasPosition());
    EXPECT_FALSE(m_layout->GetComposedEnd().HasPosition());
    EXPECT_FALSE(m_layout->GetComposedBack().HasPosition());
    const std::vector<CLinePart*> lines = Lines(5, 1, 0, 0);
    m_lines.ComposedTo(1, 1);
    EXPECT_EQ(Column(1)->gend(), CLayPos(lines[0], 3));
    EXPECT_EQ(m_layout->GetComposedEnd(), CLayPos(lines[0], 3));
    EXPECT_EQ(Column(0)->Find(lines[0]), Column(0)->begin());
    EXPECT_EQ(Column(1)->Find(lines[0]), Column(1)->end());
    // A part not in the column is not removed from it.
    Column(1)->Remove(lines[0]);
    EXPECT_EQ(lines[0]->GetColumn(), Column(0));
}

// Mode 0 draws a column composed to its visible bottom; mode 1 also needs lines and draws no lower
// than the last one; mode 2 draws in any case.
TEST_F(ColumnLinesTest, DrawModes) {
    TestSupport::CDrawRecorder recorder(m_root->GetEventRouter());
    std::vector<CDrawEvent>& events = recorder.events;
    const CRect invalid(0, 0, 200, 150);
    // Lines of two glyphs, 20 apart: "abcde" reaches 60, "abcdefghi" the column's bottom at 100.
    const char16_t* const shortText = u"abcde\nk";
    const char16_t* const fullText = u"abcdefghi\nk";
    struct Case {
        const char* what;
        const char16_t* text;
        int filling;  // the compositor's column
        DrawInvalidAreaMode::Type mode;
        std::optional<CRect> drawn;
    };
    const Case cases[] = {
        {"0: filling, short of the bottom", shortText, 0, DrawInvalidAreaMode::ComposedVisible, {}},
        {"0: filling, to the bottom", fullText, 0, DrawInvalidAreaMode::ComposedVisible, invalid},
        {"0: passed", shortText, 1, DrawInvalidAreaMode::ComposedVisible, invalid},
        {"1: passed, down to the last line", shortText, 1, DrawInvalidAreaMode::ComposedLines, CRect(0, 0, 200, 60)},
        {"1: filling, to the bottom", fullText, 0, DrawInvalidAreaMode::ComposedLines, CRect(0, 0, 200, 100)},
        {"2: filling, short of the bottom", shortText, 0, DrawInvalidAreaMode::Always, invalid},
    };
    for (const Case& c : cases) {
        SetText(c.text);
        Lines(2, 5, 0, 0);
        m_lines.ComposedTo(1, c.filling);
        Column(0)->AddInvalidArea(invalid);
        events.clear();
        EXPECT_EQ(Column(0)->DrawInvalidArea(c.mode), c.drawn.has_value()) << c.what;
        ASSERT_EQ(events.size(), c.drawn ? 1u : 0u) << c.what;
        if (c.drawn) {
            EXPECT_EQ(events[0].rect, *c.drawn) << c.what;
        }
        m_layout->Uncompose(false);
        ASSERT_FALSE(Column(0)->HasText());
        Column(0)->Draw(CRect(0, 0, 200, 1000), false);
    }
}

TEST_F(ColumnLinesTest, TheTextsExtents) {
    SetText(u"abcde\nf");
    ApplyToText(Delta(Align::Center).get());
    const std::vector<CLinePart*> lines = Lines(3, 2, 0, 0);  // "abc", "de¶"
    m_lines.ComposedTo(1, 0);
    EXPECT_EQ(Column(0)->GetTextWidthUsed(true), 30);
    EXPECT_EQ(Column(0)->GetTextHeightUsed(true, true), 40);
    EXPECT_EQ(Column(0)->GetTextAreaUsed(true, true), CRect(0, 0, 30, 40));
    EXPECT_EQ(Column(0)->GetLineBBox(), CRect(0, 0, 30, 40));
    EXPECT_EQ(Column(0)->GetArtisticAlignType(), Align::Center);
    EXPECT_EQ(Column(0)->GetWholeLineCount(), 2);
    EXPECT_EQ(*Column(0)->GetLastWholeLineStart(), lines[1]);
    EXPECT_EQ(Column(0)->GetFirstParagraph(), Paragraph(0));
    // Shapes counted in the used width and height reach it.
    const Kernel::CPtr<CWrapShape> shape = new CWrapShapeCopy(CRect(10, 10, 50, 70));
    shape->SetIsIncludeInUsedWidth(true);
    shape->SetIsIncludeInUsedHeight(true);
    Column(0)->AddWrapShape(shape.get());
    EXPECT_EQ(Column(0)->GetTextWidthUsed(true), 50);
    EXPECT_EQ(Column(0)->GetTextHeightUsed(true, true), 70);
    EXPECT_EQ(Column(0)->GetTextHeightUsed(true, false), 40);
    // Artistic text: the box is fitted around the text, about the centre of the old box, the
    // origin's height kept at the first baseline.
    m_layout->SetColumnWrapping(ColumnWrapping::Artistic);
    Column(0)->RemoveWrapShapes(WrapSource::Type(~0));
    Column(0)->UpdateFlowBoxAndOrigin();
    EXPECT_EQ(Column(0)->GetFlowBox(), CRect(85, 0, 115, 100));
    EXPECT_EQ(Column(0)->GetArtisticOrigin(), CPoint(100, 16));
    m_layout->SetColumnWrapping(ColumnWrapping::Wrap);
}

// The column's box (flow box and ink) follows a line whose ink changes when it is composed,
// also after the box was asked for while the line was being laid; the union of the lines' boxes
// follows every change, whole column cuts included.
TEST_F(ColumnLinesTest, TheColumnsBoxFollowsItsLinesInk) {
    SetText(u"aaaaaaaaaaaaaaaaaaaaaaaaa\nb");
    const std::vector<CLinePart*> lines = m_lines.BreakParagraph(0, 26);
    ASSERT_EQ(lines.size(), 1u);
    CLinePart* line = lines[0];
    line->SetFlowBox(CRect(0, 0, 200, 20), 0, true);
    line->SetLineHeightMetrics(20, 16, 0);
    Column(0)->Append(line);
    // Laid but not composed: no ink yet, the flow box alone.
    EXPECT_EQ(Column(0)->GetBBox(), CRect(0, 0, 200, 100));
    line->SetComposed(CLinePart::Composed);
    // 25 glyphs of 10 reach past the flow box's right.
    const CRect ink = line->GetBBox();
    ASSERT_GT(ink.right, 240);
    CRect both;
    both.UnionRect(CRect(0, 0, 200, 100), ink);
    EXPECT_EQ(Column(0)->GetLineBBox(), ink);
    EXPECT_EQ(Column(0)->GetBBox(), both);
    line->SetComposed(CLinePart::Broken);
    EXPECT_EQ(Column(0)->GetLineBBox(), CRect(0, 0, 0, 0));
    EXPECT_EQ(Column(0)->GetBBox(), CRect(0, 0, 200, 100));
    line->SetComposed(CLinePart::Composed);
    EXPECT_EQ(Column(0)->GetBBox(), both);
    m_lines.ComposedTo(1, 1);
    m_layout->Uncompose(false);
    EXPECT_EQ(Column(0)->GetLineBBox(), CRect(0, 0, 0, 0));
    EXPECT_EQ(Column(0)->GetBBox(), CRect(0, 0, 200, 100));
}

// The spread extra space goes out gap by gap; a cut keeps the share of the lines kept.
TEST_F(ColumnLinesTest, VerticalAlignmentAdvances) {
    struct Case {
        int extra, count, advanced;
        int next;
    };
    const Case cases[] = {{10, 2, 0, 10}, {10, 6, 0, 2}, {10, 6, 1, 2}, {10, 6, 3, 2}, {7, 3, 0, 3}};
    for (const Case& c : cases) {
        Column(0)->SetVAlignAdvances(CVAlignAdvances{0, c.extra, c.count});
        Column(0)->SetComposedEnd(nullptr);
        for (int i = 0; i < c.advanced; ++i)
            Column(0)->AdvanceVAlignLine();
        EXPECT_EQ(Column(0)->GetCurrentPerLineAdvance(), c.next) << c.extra << " " << c.count << " " << c.advanced;
    }
    SetText(u"abcdefgh\ni");
    const std::vector<CLinePart*> lines = Lines(2, 4, 0, 0);
    m_lines.ComposedTo(1, 0);
    Column(0)->SetVAlignAdvances(CVAlignAdvances{0, 10, 6});
    Column(0)->SetComposedEnd(lines[2]);
    EXPECT_EQ(Column(0)->size(), 2);
    EXPECT_EQ(Column(0)->GetCurrentPerLineAdvance(), 2);
    EXPECT_EQ(Column(0)->GetTextHeightUsed(true, true), 40 - 10);
}

TEST_F(ColumnLinesTest, UncomposingAParagraphCutsItsLinesFromTheColumns) {
    SetText(u"abcdef\nghijk\nl");
    const std::vector<CLinePart*> lines = m_lines.ComposeAll(4, 2);  // abcd ef¶ | ghij k¶ | l¶
    ASSERT_EQ(lines.size(), 5u);
    ASSERT_EQ(m_layout->size(), 3);
    m_layout->Uncompose(Paragraph(1), true);
    EXPECT_EQ(m_layout->GetCompositor()->GetCurrentParagraph(), 1);
    EXPECT_EQ(m_layout->GetCompositor()->GetCurrentColumnIndex(), 0);
    EXPECT_EQ(Column(0)->size(), 2);
    EXPECT_FALSE(Column(1)->HasText());
    EXPECT_FALSE(Column(2)->HasText());
    EXPECT_EQ(lines[1]->GetNextLine(), nullptr);
    EXPECT_EQ(Paragraph(1)->GetFirstLine(m_layout.get()), nullptr);
    EXPECT_EQ(Paragraph(0)->GetFirstLine(m_layout.get()), lines[0]);
    EXPECT_EQ(m_layout->GetComposedEnd(), CLayPos(lines[1], 3));
    EXPECT_FALSE(m_layout->IsOverflowed());
    // "ghijk", "l" and their paragraph ends remain.
    EXPECT_EQ(m_layout->GetRemainingGlyphCount(), 8);
    EXPECT_EQ(Column(0)->GetRemainingGlyphCount(), 8);
    // An empty column uncomposes from the last line before it.
    m_lines.ComposedTo(2, 1);
    m_layout->Uncompose(Column(1), false);
    EXPECT_EQ(m_layout->GetCompositor()->GetCurrentParagraph(), 0);
    EXPECT_FALSE(Column(0)->HasText());
}

TEST_F(ColumnLinesTest, AColumnDeletesTheLinesItStillHolds) {
    SetText(u"ab\nc");
    CLinePart* line = m_lines.Expand(0);
    Kernel::CPtr<CColumn> loose = new CColumn();
    loose->Append(line);
    RecordingAssertHandler reports;
    loose = nullptr;
    EXPECT_EQ(reports.GetCount(), 1u);
    EXPECT_EQ(Paragraph(0)->GetFirstLine(m_layout.get()), nullptr);
}

TEST_F(ColumnLinesTest, ANewMeasureKeepsTheOriginWhereTheAlignmentPutsIt) {
    m_layout->SetArtisticAlignType(Align::Center);
    Column(0)->SetArtisticOriginFromFlowBox();
    ASSERT_EQ(Column(0)->GetArtisticOrigin().x, 100);
    Column(0)->SetMeasure(200);
    EXPECT_EQ(Column(0)->GetFlowBox(), CRect(0, 0, 200, 100));
    m_lines.ComposedTo(1, 2);
    Column(0)->SetMeasure(100);
    EXPECT_EQ(Column(0)->GetFlowBox(), CRect(50, 0, 150, 100));
    EXPECT_EQ(m_layout->GetCompositor()->GetCurrentParagraph(), 0);
    // An overflow column keeps composition.
    m_layout->AddOverflowColumn();
    m_lines.ComposedTo(1, 3);
    Column(2)->SetMeasure(100);
    EXPECT_EQ(Column(2)->GetMeasure(), 100);
    EXPECT_EQ(m_layout->GetCompositor()->GetCurrentParagraph(), 1);
}

} // namespace
} // namespace LayoutTest
