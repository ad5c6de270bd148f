// The map of line parts in logical order: layout-only states have no logical position, positions
// beyond a part are looked up in the parts after it, and the two conversions undo each other.
#include "composition/Reports.h"
#include "support/ComposedFixture.h"

#include "composition/LogToLayMap.h"
#include "layout/LayRange.h"
#include "layout/VisitorLayout.h"
#include "support/RandomSeed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <string>

namespace CompositionTest {
namespace {

using namespace Vantri;
using Platform::RecordingAssertHandler;
using TestSupport::CComposedLines;
using TestSupport::ComposedFixture;

// A logical glyph that stands for a field: the text it shows follows it as layout-only states.
class CStandInField : public CGlyphMutable {
public:
    DWORD GetGlyphMask() const override { return GlyphMask::FieldText | GlyphMask::WordPart; }

protected:
    CGlyph* BaseClone() const override { return new CStandInField(); }
};

class LogToLayMapTest : public ComposedFixture {
protected:
    static const CLogToLayMap* Map() { return CLogToLayMapOriginal::GetInstance(); }
};

// The part shows [1 . tab] a b <field> [x y] c ¶, the bracketed states layout-only.
TEST_F(LogToLayMapTest, AListNumberAndAFieldsText) {
    SetText(u"abc\nd");
    Paragraph(0)->Insert(Paragraph(0)->At(2), new CStandInField(), Paragraph(0)->GetState(0).GetAtts());
    CLinePart* line = m_lines.Expand(0);
    CComposedLines::InsertLayoutOnly(line, 0, u"1.\t");
    CComposedLines::InsertLayoutOnly(line, 6, u"xy");
    ASSERT_EQ(line->size(), 10);
    ASSERT_EQ(line->GetLogCount(), 5);
    m_lines.Place(line, 0, CRect(0, 0, 200, 20), 16);
    m_lines.ComposedTo(1, 0);

    // Each state's logical position: the next logical glyph for layout-only ones.
    const int logical[] = {0, 0, 0, 0, 1, 2, 3, 3, 3, 4};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Map()->MapToLogical(line, i), Pos(0, logical[i])) << i;
    EXPECT_EQ(Map()->MapToLogical(line, 10), Pos(1, 0));
    RecordingAssertHandler reports;
    EXPECT_EQ(Map()->MapToLogical(line, 11), Pos(1, 0));
    EXPECT_EQ(Map()->MapToLogical(line, -1), Pos(1, 0));
    EXPECT_TRUE(reports.HasReport(c_logToLayMapOriginalIndex));

    // Each logical glyph's state; past the last part, the end of the composed text.
    const int state[] = {3, 4, 5, 8, 9};
    for (int g = 0; g < 5; ++g) {
        EXPECT_EQ(Map()->MapToLayout(line, Pos(0, g)), CLayPos(line, state[g])) << g;
        EXPECT_EQ(CLayPos(m_layout.get(), Pos(0, g)), CLayPos(line, state[g])) << g;
    }
    EXPECT_EQ(Map()->MapToLayout(line, Pos(1, 0)), CLayPos(line, 10));
    EXPECT_EQ(Map()->MapToLayout(line, CLogPos()), CLayPos(line, 10));
    EXPECT_EQ(CLayPos(line, 2).GetLogPos(), Pos(0, 0));
}

// A position before a part maps to the part's first logical state; one beyond it to the part that
// shows it, with no recursion through the chain.
TEST_F(LogToLayMapTest, PositionsBeyondAPartAreLookedUpInTheParts) {
    SetText(std::u16string(2000, u'a') + u"\nb");
    const std::vector<CLinePart*> lines = m_lines.ComposeAll(2, 2000);
    CLinePart* second = lines[1];
    CComposedLines::InsertLayoutOnly(second, 0, u"-");
    EXPECT_EQ(Map()->MapToLayout(second, Pos(0, 0)), CLayPos(second, 1));
    EXPECT_EQ(Map()->MapToLayout(lines[0], Pos(0, 1999)), CLayPos(lines[999], 1));
    EXPECT_EQ(Map()->MapToLayout(lines[0], Pos(1, 1)), CLayPos(lines.back(), 1));
    EXPECT_EQ(Map()->MapToLayout(lines[0], Pos(2, 0)), CLayPos(lines.back(), 2));
}

// Random paragraphs with layout-only text among them and random line ends: every logical position
// is shown on its own glyph and reads back as itself.
TEST_F(LogToLayMapTest, RoundTripOverRandomParts) {
    const unsigned seed = TestSupport::RandomSeed(20261228);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto below = [&random](int n) { return int(random() % unsigned(n)); };
    for (int round = 0; round < 20; ++round) {
        std::u16string text;
        for (int p = 1 + below(3); p > 0; --p) {
            for (int n = below(12); n > 0; --n)
                text += char16_t(u'a' + below(5));
            if (p > 1)
                text += u'\n';
        }
        SetText(text);
        int top = 0;
        for (int p = 0; p + 1 < m_vantri->size(); ++p) {
            CLinePart* line = m_lines.Expand(p);
            for (int n = below(4); n > 0; --n)
                CComposedLines::InsertLayoutOnly(line, below(line->size() + 1), std::u16string(1 + below(2), u'-'));
            while (true) {
                const bool last = line->size() < 2 || below(3) == 0;
                CLinePart* rest = last ? nullptr : CComposedLines::Break(line, 1 + below(line->size() - 1));
                m_lines.Place(line, 0, CRect(0, top, 200, top + 20), 16);
                top += 20;
                if (rest == nullptr)
                    break;
                line = rest;
            }
        }
        m_lines.ComposedTo(m_vantri->size() - 1, m_layout->size());
        for (CLogPos p = m_vantri->gbegin(); p.HasPosition(); ++p) {
            const CLayPos shown(m_layout.get(), p);
            ASSERT_TRUE(shown.HasPosition());
            EXPECT_EQ(shown.GetLogPos(), p) << round;
            // The end of text is composed nowhere: it is the end of the last part.
            if (p.IsVantriEnd())
                break;
            EXPECT_EQ(shown.GetGlyph(), p.GetGlyph()) << round;
        }
        m_layout->Uncompose(true);
        ASSERT_FALSE(Column(0)->HasText());
    }
}

// ---- right-to-left runs in visual order -------------------------------------------------------------------

class VisualOrderMapTest : public ComposedFixture {
protected:
    static const CLogToLayMap* Map() { return CLogToLayMapTest::GetInstance(); }

    // The paragraph expanded into one part under the visual-order map, the states [first, last)
    // reversed as display order stores them. Right-to-left runs of a left-to-right paragraph here;
    // the compositor's tests cover right-to-left paragraphs.
    CLinePart* ExpandReversed(int paragraph, int first, int last, bool rightToLeft = false) {
        if (rightToLeft) {
            const Kernel::CPtr<CParaAttsDelta> direction = CParaAttsDelta::Make();
            direction->Add(ParaInt::Direction, int(ParagraphDirection::RightToLeft));
            Paragraph(paragraph)->ApplyDelta(direction.get());
        }
        CLinePart* line = m_lines.Expand(paragraph);
        line->SetLogToLayMap(CLogToLayMapTest::GetInstance());
        std::reverse(line->begin() + first, line->begin() + last);
        return line;
    }
    void Compose(CLinePart* line) {
        m_lines.Place(line, 0, CRect(0, 0, 200, 20), 16);
        m_lines.ComposedTo(m_vantri->size() - 1, 0);
    }
    // Each state's own (or a neighbour's) logical glyph index.
    static std::vector<int> Logical(const CLinePart* line) {
        std::vector<int> indexes;
        for (int i = 0; i < line->size(); ++i)
            indexes.push_back(Map()->MapToLogical(line, i).GetIGlyph());
        return indexes;
    }
};

TEST_F(VisualOrderMapTest, ARightToLeftRunReadsFromItsEnd) {
    SetText(u"abc\nd");
    // a b c right to left by override, in one set: a single run, stored c b a ¶.
    Paragraph(0)->ApplyDelta(Paragraph(0)->At(0), Paragraph(0)->At(3), Delta(GlyphInt::DirectionOverride, 2).get());
    CLinePart* line = ExpandReversed(0, 0, 3);
    ASSERT_EQ(line->GetState(0).GetGlyph(), Paragraph(0)->GetState(2).GetGlyph());
    Compose(line);
    EXPECT_EQ(Logical(line), (std::vector<int>{2, 1, 0, 3}));
    EXPECT_EQ(Map()->MapToLayout(line, Pos(0, 1)), CLayPos(line, 1));
    EXPECT_EQ(Map()->MapToLayout(line, Pos(0, 0)), CLayPos(line, 2));
    EXPECT_EQ(Map()->MapToLayout(line, Pos(0, 3)), CLayPos(line, 3));
    EXPECT_EQ(Map()->MapToLogical(line, 4), Pos(1, 0));
    EXPECT_EQ(CLogToLayMapTest::GetRunEnd(line, 0), 3);
    RecordingAssertHandler reports;
    EXPECT_EQ(Map()->MapToLogical(line, 5), Pos(1, 0));
    EXPECT_TRUE(reports.HasReport(c_logToLayMapTestIndex));
}

// A digit is left to right unless its Digits is 1; the run is cut only where a group of its own
// starts with it.
TEST_F(VisualOrderMapTest, ADigitEndsARunOnlyAtAGroupOfItsOwn) {
    SetText(u"ab1c");
    CLinePart* shared = ExpandReversed(0, 0, 0, true);
    EXPECT_EQ(CLogToLayMapTest::GetRunEnd(shared, 0), 5);
    EXPECT_EQ(CLogToLayMapTest::GetRunEnd(shared, 2), 2);  // a run starts right to left
    delete shared;

    Paragraph(0)->ApplyDelta(Paragraph(0)->At(2), Paragraph(0)->At(3), Delta(GlyphBool::IsBold, true).get());
    CLinePart* cut = ExpandReversed(0, 0, 0, true);
    EXPECT_EQ(CLogToLayMapTest::GetRunEnd(cut, 0), 2);
    EXPECT_EQ(CLogToLayMapTest::GetRunEnd(cut, 2), 2);
    EXPECT_EQ(CLogToLayMapTest::GetRunEnd(cut, 3), 5);
    delete cut;

    // Digits 1: the digit takes the paragraph's direction.
    Paragraph(0)->ApplyDelta(Paragraph(0)->At(2), Paragraph(0)->At(3), Delta(GlyphInt::Digits, 1).get());
    CLinePart* arabic = ExpandReversed(0, 0, 0, true);
    EXPECT_EQ(CLogToLayMapTest::GetRunEnd(arabic, 0), 5);
    delete arabic;
}

// Left-to-right stretches in order, right-to-left ones from their ends, a layout-only label
// skipped; a position before the part is passed on like one beyond it.
TEST_F(VisualOrderMapTest, MixedRunsAndPositionsOutsideThePart) {
    SetText(u"xy\nabcd");
    // Paragraph 1, stored: a [-] d c b ¶, with b c d right to left by override.
    Paragraph(1)->ApplyDelta(Paragraph(1)->At(1), Paragraph(1)->At(4), Delta(GlyphInt::DirectionOverride, 2).get());
    CLinePart* line = ExpandReversed(1, 1, 4);
    TestSupport::CComposedLines::InsertLayoutOnly(line, 1, u"-");
    ASSERT_EQ(line->size(), 6);
    m_lines.Place(line, 0, CRect(0, 0, 200, 20), 16);
    m_lines.ComposedTo(2, 0);
    // The label takes d's set made layout-only: a right-to-left group of its own, which opens the
    // run and reads as the glyph after it in the run's logical order.
    EXPECT_EQ(Logical(line), (std::vector<int>{0, 3, 3, 2, 1, 4}));
    const int state[] = {0, 4, 3, 2, 5};
    for (int g = 0; g < 5; ++g)
        EXPECT_EQ(Map()->MapToLayout(line, Pos(1, g)), CLayPos(line, state[g])) << g;
    // Paragraph 0 lies before the part, the sentinel beyond it: both end up after its last state.
    EXPECT_EQ(Map()->MapToLayout(line, Pos(0, 1)), CLayPos(line, 6));
    EXPECT_EQ(Map()->MapToLayout(line, Pos(2, 0)), CLayPos(line, 6));
}

// A logical range arrives in one layout range for each stretch that runs one way, in logical
// order; the label goes with the glyph after it unless that glyph opens the range.
TEST_F(VisualOrderMapTest, LogicalRangesArriveAsOneRangePerDirection) {
    SetText(u"abcd");
    // Stored: a [-] d c b ¶, with b c d right to left.
    Paragraph(0)->ApplyDelta(Paragraph(0)->At(1), Paragraph(0)->At(4), Delta(GlyphInt::DirectionOverride, 2).get());
    CLinePart* line = ExpandReversed(0, 1, 4);
    TestSupport::CComposedLines::InsertLayoutOnly(line, 1, u"-");
    Compose(line);
    struct CRangeRecorder : CVisitorLayout {
        void VisitRange(const CLayRange& range) override {
            ranges.emplace_back(range.gbegin().GetIndex(), range.gend().GetIndex());
        }
        std::vector<std::pair<int, int>> ranges;
    };
    struct Case {
        int from;
        int to;
        std::vector<std::pair<int, int>> ranges;
    };
    const Case cases[] = {
        {0, 4, {{0, 1}, {2, 5}}},
        {0, 5, {{0, 1}, {1, 5}, {5, 6}}},
        {2, 4, {{2, 4}}},
        {1, 2, {{4, 5}}},
        {2, 2, {}},
    };
    for (const Case& c : cases) {
        CRangeRecorder recorder;
        Map()->VisitLineRange(&recorder, line, Pos(0, c.from), Pos(0, c.to));
        EXPECT_EQ(recorder.ranges, c.ranges) << c.from << " " << c.to;
    }
}

// Over random parts with random directions, every logical glyph is shown by exactly one state,
// which reads back as it. Letters only: a group of one set then has one direction, so the runs
// found in visual order are the runs that were reversed. The paragraph is left to right; a glyph
// without override takes its direction.
TEST_F(VisualOrderMapTest, EveryLogicalGlyphHasOneState) {
    const unsigned seed = TestSupport::RandomSeed(20261228);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto below = [&random](int n) { return int(random() % unsigned(n)); };
    for (int round = 0; round < 30; ++round) {
        std::u16string text;
        for (int n = 1 + below(12); n > 0; --n)
            text += char16_t(u'a' + below(5));
        SetText(text);
        CParagraph* p = Paragraph(0);
        for (int i = 0; i + 1 < p->size(); ++i) {
            if (below(3) == 0)
                p->ApplyDelta(p->At(i), p->At(i + 1), Delta(GlyphInt::DirectionOverride, 1 + below(2)).get());
        }
        CLinePart* line = ExpandReversed(0, 0, 0);
        // Store each run as display order does: reversed.
        for (int i = 0; i < line->size();) {
            const int end = std::max(CLogToLayMapTest::GetRunEnd(line, i), i + 1);
            std::reverse(line->begin() + i, line->begin() + end);
            i = end;
        }
        Compose(line);
        std::vector<int> seen;
        for (int g = 0; g < p->size(); ++g) {
            const CLayPos shown = Map()->MapToLayout(line, Pos(0, g));
            ASSERT_EQ(shown.GetLine(), line) << round;
            EXPECT_EQ(shown.GetGlyph(), p->GetState(g).GetGlyph()) << round << " " << g;
            EXPECT_EQ(Map()->MapToLogical(line, shown.GetIndex()), Pos(0, g)) << round << " " << g;
            seen.push_back(shown.GetIndex());
        }
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << round;
        m_layout->Uncompose(true);
    }
}

} // namespace
} // namespace CompositionTest
