// The paragraph compositors driven group by group through the layout's compositor, in the fixed
// face at height 200 (every glyph 100 wide) in columns 1000 wide: where lines go, how far apart,
// what the glyphs' placement effects do, and the type-2 compositor's greedy breaks and visual
// order, cross-checked against ICU's bidi algorithm.
#include "composition/LineBreakerFixture.h"
#include "composition/Reports.h"
#include "support/ExpandedLines.h"

#include "composition/FieldExpander.h"
#include "composition/LogToLayMap.h"
#include "composition/ParagraphCompositorME.h"
#include "composition/ParagraphCompositorOriginal.h"
#include "composition/ParagraphCompositorTest.h"
#include "model/glyphs/GlyphFactory.h"
#include "support/RandomSeed.h"

#include <unicode/ubidi.h>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace CompositionTest {
namespace {

using namespace Vantri;
using Platform::RecordingAssertHandler;
using TestSupport::Render;

// A glyph that answers a placement effect the first `times` times it is placed.
class CEffectGlyph : public CGlyphMutable {
public:
    CEffectGlyph(OnPlacedEffect::Type effect, int times) : m_effect(effect), m_times(times) {}
    DWORD GetGlyphMask() const override { return GlyphMask::WordPart; }
    OnPlacedEffect::Type OnPlaced(const CLayPos&) override {
        ++placed;
        return placed <= m_times ? m_effect : OnPlacedEffect::Nothing;
    }
    int placed = 0;

protected:
    CGlyph* BaseClone() const override { return new CEffectGlyph(m_effect, m_times); }

private:
    OnPlacedEffect::Type m_effect;
    int m_times;
};

struct CPlacedLine {
    std::u16string text;
    int column;
    CRect box;
};

class ParagraphCompositorTest : public LineBreakerFixture {
protected:
    ParagraphCompositorTest() {
        m_layout->Remove(m_layout->begin(), m_layout->end());
        AddColumn(CRect(0, 0, 1000, 1000));
        AddColumn(CRect(2000, 0, 3000, 1000));
    }
    void TearDown() override {
        // Every line composed so far is cut again when the layout goes.
        CCompositorTestAccess::ComposedTo(Compositor(), m_vantri->size() - 1);
        CCompositorTestAccess::FillingColumn(Compositor(), m_layout->size());
        m_layout->Uncompose(false);
        LineBreakerFixture::TearDown();
    }
    CCompositor* Compositor() const { return m_layout->GetCompositor(); }

    // Every group in order, from the current column on.
    void ComposeAll() {
        for (int p = 0; p + 1 < m_vantri->size(); ++p) {
            IParagraphCompositor* compositor = Compositor()->GetParagraphCompositor(Paragraph(p));
            compositor->ComposeParagraph(Paragraph(p));
            EXPECT_FALSE(compositor->HasCurrentLine());
            CCompositorTestAccess::ComposedTo(Compositor(), p + 1);
        }
    }
    // The composed lines of every column in order.
    std::vector<CPlacedLine> Placed() const {
        std::vector<CPlacedLine> lines;
        for (const auto& column : *m_layout) {
            for (const CLinePart* line : *column)
                lines.push_back({Render(*line), column->GetIndex(), line->GetFlowBox()});
        }
        return lines;
    }
    std::vector<std::u16string> Texts() const {
        std::vector<std::u16string> texts;
        for (const CPlacedLine& line : Placed())
            texts.push_back(line.text);
        return texts;
    }
    void ParaOf(int paragraph, ParaInt::Type type, int value) {
        Paragraph(paragraph)->ApplyDelta(Delta(type, value).get());
    }
};

TEST_F(ParagraphCompositorTest, TheFactoryMakesEachKind) {
    CFactory* factory = m_root->GetFactory();
    const struct {
        int type;
        const std::type_info& made;
    } kinds[] = {{0, typeid(CParagraphCompositorOriginal)},
                 {1, typeid(CParagraphCompositorME)},
                 {2, typeid(CParagraphCompositorTest)},
                 {7, typeid(CParagraphCompositorOriginal)}};
    for (const auto& kind : kinds) {
        const std::unique_ptr<IParagraphCompositor> made(
            factory->NewParagraphCompositor(Compositor(), ParagraphCompositor::Type(kind.type)));
        const IParagraphCompositor& madeRef = *made;
        EXPECT_EQ(typeid(madeRef), kind.made) << kind.type;
        const std::unique_ptr<IParagraphCompositor> clone(made->Clone());
        const IParagraphCompositor& cloneRef = *clone;
        EXPECT_EQ(typeid(cloneRef), kind.made) << kind.type;
    }
    // The compositor reports a value outside the kinds and takes the default kind.
    Text(u"a");
    Para(ParaInt::Compositor, 5);
    RecordingAssertHandler reports;
    const IParagraphCompositor& chosen = *Compositor()->GetParagraphCompositor(Paragraph(0));
    EXPECT_EQ(typeid(chosen), typeid(CParagraphCompositorOriginal));
    EXPECT_TRUE(reports.HasReport(c_compositorUnknownParagraphType));
}

TEST_F(ParagraphCompositorTest, LinesFillTheColumnOneBelowTheOther) {
    Text(u"aaa bbb ccc ddd");
    Para(ParaInt::Compositor, 0);
    ComposeAll();
    const std::vector<CPlacedLine> lines = Placed();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, u"aaa bbb ");
    EXPECT_EQ(lines[1].text, u"ccc ddd¶");
    EXPECT_EQ(lines[0].box.left, 0);
    EXPECT_EQ(lines[1].box.top, lines[0].box.bottom);
    EXPECT_GT(lines[0].box.Height(), 0);
}

// At height 200 the fixed face has ascent 160 and descent 40: the first line of a column moves
// down by the height less the ascent, and its baseline lies one leading (200) below the column's
// top, as every later baseline lies one leading below the one before.
TEST_F(ParagraphCompositorTest, TheFirstBaselineLiesOneLeadingBelowTheColumnTop) {
    Text(u"aaa bbb ccc ddd");
    Para(ParaInt::Compositor, 0);
    ComposeAll();
    const CColumn* column = m_layout->GetColumn(0);
    ASSERT_EQ(column->size(), 2);
    const CLinePart* first = column->GetFirstLine();
    const CLinePart* second = column->GetLastLine();
    EXPECT_EQ(first->GetFlowBox().top, 40);
    EXPECT_EQ(first->GetBaseline(), 200);
    EXPECT_EQ(first->GetFlowBox().bottom, 240);
    EXPECT_EQ(second->GetFlowBox().top, 240);
    EXPECT_EQ(second->GetBaseline(), 400);
}

// A shape in the column narrows the lines beside it and cuts a line it stands in the middle of
// into parts; the lines below it have the column's whole width again.
TEST_F(ParagraphCompositorTest, LinesFlowAroundTheColumnsShapes) {
    struct Case {
        const char* name;
        CRect shape;
        std::vector<std::u16string> texts;
        std::vector<int> rights;
    };
    const Case cases[] = {
        {"beside", CRect(500, 0, 1000, 300), {u"aaa ", u"bbb ", u"ccc ddd ", u"eee fff¶"}, {500, 500, 1000, 1000}},
        {"in the middle", CRect(400, 0, 600, 300),
         {u"aaa ", u"bbb ", u"ccc ", u"ddd ", u"eee fff¶"}, {400, 1000, 400, 1000, 1000}},
    };
    for (const Case& c : cases) {
        Text(u"aaa bbb ccc ddd eee fff");
        Para(ParaInt::Compositor, 0);
        const Kernel::CPtr<CWrapShape> shape = new CWrapShapeCopy(c.shape);
        shape->SetWrapStyle(WrapStyle::Square);
        Column(0)->SetWrapShapes({shape}, WrapSource::Host);
        ComposeAll();
        std::vector<int> rights;
        for (const CPlacedLine& line : Placed()) {
            rights.push_back(line.box.right);
            EXPECT_FALSE(line.box.top < c.shape.bottom && line.box.right > c.shape.left && line.box.left < c.shape.right)
                << c.name << ": a line overlaps the shape";
        }
        EXPECT_EQ(Texts(), c.texts) << c.name;
        EXPECT_EQ(rights, c.rights) << c.name;
        CCompositorTestAccess::ComposedTo(Compositor(), m_vantri->size() - 1);
        CCompositorTestAccess::FillingColumn(Compositor(), m_layout->size());
        m_layout->Uncompose(false);
    }
}

// Two paragraphs are separated by the larger of the first's space after and the second's space
// before, not by their sum.
TEST_F(ParagraphCompositorTest, ParagraphsAreSeparatedByTheLargerSpace) {
    const struct {
        int after, before, gap;
    } cases[] = {{300, 100, 300}, {100, 300, 300}, {0, 0, 0}, {250, 250, 250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.after << " " << c.before);
        m_layout->Uncompose(false);
        Text(u"aa\nbb");
        ParaOf(0, ParaInt::SpaceAfter, c.after);
        ParaOf(1, ParaInt::SpaceBefore, c.before);
        ComposeAll();
        const std::vector<CPlacedLine> lines = Placed();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1].box.top - lines[0].box.bottom, c.gap);
        CCompositorTestAccess::ComposedTo(Compositor(), 2);
    }
}

// A first line that reaches below the column goes to the next one, unless it starts with a
// column break: that one stays where it starts and sends the text after it on.
TEST_F(ParagraphCompositorTest, AFirstLineBelowTheColumnMovesOnUnlessItStartsWithABreak) {
    Column(0)->SetFlowBox(CRect(0, 0, 1000, 150));
    Text(u"aa");
    ComposeAll();
    std::vector<CPlacedLine> lines = Placed();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].column, 1);
    // Below the column's top by the first glyph's height less its ascent.
    EXPECT_EQ(lines[0].box.top, 40);

    m_layout->Uncompose(false);
    Text(u"aa");
    Paragraph(0)->Insert(Paragraph(0)->At(0), GlyphTest::BreakGlyph(Break::Column), Paragraph(0)->GetState(0).GetAtts());
    ComposeAll();
    lines = Placed();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, u"⇣");
    EXPECT_EQ(lines[0].column, 0);
    EXPECT_EQ(lines[1].text, u"aa¶");
    EXPECT_EQ(lines[1].column, 1);
}

// A placed glyph that says its line must go to the next column (as a note does) moves it.
TEST_F(ParagraphCompositorTest, APlacementEffectMovesTheLineToTheNextColumn) {
    Text(u"aa\nbb");
    auto* note = new CEffectGlyph(OnPlacedEffect::MoveToNextColumn, 1);
    Paragraph(1)->Insert(Paragraph(1)->At(1), note, Paragraph(1)->GetState(0).GetAtts());
    ComposeAll();
    const std::vector<CPlacedLine> lines = Placed();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].column, 0);
    EXPECT_EQ(lines[1].column, 1);
    EXPECT_EQ(lines[1].box.top, 40);
    EXPECT_EQ(note->placed, 2);
}

// A column changed by a placement is fitted again once; an unknown effect is reported and ignored.
TEST_F(ParagraphCompositorTest, OtherPlacementEffects) {
    const struct {
        OnPlacedEffect::Type effect;
        int placed;
        bool reported;
    } cases[] = {{OnPlacedEffect::ColumnChanged, 1, false}, {OnPlacedEffect::Type(7), 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.effect));
        m_layout->Uncompose(false);
        Text(u"aa");
        auto* glyph = new CEffectGlyph(c.effect, 1);
        Paragraph(0)->Insert(Paragraph(0)->At(1), glyph, Paragraph(0)->GetState(0).GetAtts());
        RecordingAssertHandler reports;
        ComposeAll();
        EXPECT_EQ(reports.HasReport(c_paragraphCompositorOriginalUnknownEffect), c.reported);
        EXPECT_EQ(glyph->placed, c.placed);
        const std::vector<CPlacedLine> lines = Placed();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].column, 0);
        CCompositorTestAccess::ComposedTo(Compositor(), 1);
    }
}

// A pending restart stops placement at once; moving columns then discards the pending line.
TEST_F(ParagraphCompositorTest, APendingRestartStopsAndDiscardsThePendingLine) {
    Text(u"aaa bbb ccc ddd");
    Compositor()->SetRestartParagraph(Paragraph(0));
    IParagraphCompositor* compositor = Compositor()->GetParagraphCompositor(Paragraph(0));
    compositor->ComposeParagraph(Paragraph(0));
    EXPECT_TRUE(compositor->HasCurrentLine());
    EXPECT_FALSE(Column(0)->HasText());
    Compositor()->NextColumn(true);
    EXPECT_FALSE(compositor->HasCurrentLine());
    EXPECT_EQ(Paragraph(0)->GetFirstLine(m_layout.get()), nullptr);
    EXPECT_EQ(Compositor()->GetCurrentColumnIndex(), 0);
    Compositor()->SetRestartParagraph(nullptr);
}

// ---- the type-2 compositor --------------------------------------------------------------------------------

class GreedyCompositorTest : public ParagraphCompositorTest {
protected:
    // A '|' of the text stands for a line break.
    void Compose(std::u16string_view text, int type = 2) {
        m_layout->Uncompose(false);
        Text(text);
        CParagraph* p = Paragraph(0);
        for (auto it = p->begin(); it != p->end(); ++it) {
            if (it->GetGlyph() == GlyphTest::Char(u'|'))
                p->Set(it, GlyphTest::BreakGlyph(Break::Line));
        }
        Para(ParaInt::Compositor, type);
        ComposeAll();
    }
    void RightToLeft() { Para(ParaInt::Direction, int(ParagraphDirection::RightToLeft)); }
    // Every logical glyph of the first paragraph is shown by its own state and reads back as it.
    void ExpectMapReadsBack() const {
        const CParagraph* p = Paragraph(0);
        for (int g = 0; g < p->size(); ++g) {
            const CLayPos shown(m_layout.get(), Pos(0, g));
            ASSERT_TRUE(shown.HasPosition());
            EXPECT_EQ(shown.GetGlyph(), p->GetState(g).GetGlyph()) << g;
            EXPECT_EQ(shown.GetLogPos(), Pos(0, g)) << g;
        }
    }
};

TEST_F(GreedyCompositorTest, LinesBreakGreedilyBeforeTheLastBlankThatFits) {
    const struct {
        std::u16string text;
        std::vector<std::u16string> lines;
    } cases[] = {
        {u"aaa bbb", {u"aaa bbb¶"}},
        // The break falls before the blank, which opens the next line.
        {u"aaaa bbbb ccc", {u"aaaa bbbb", u" ccc¶"}},
        {u"aaaaaaaaaa", {u"aaaaaaaaaa¶"}},
        // A word wider than the line breaks where it overflows.
        {u"aaaaaaaaaaaa", {u"aaaaaaaaaa", u"aa¶"}},
        // A line break ends the line right after it.
        {u"aa|bb", {u"aa↵", u"bb¶"}},
        // A no-break space is no break opportunity.
        {u"aaaa\u00A0bbbbbb", {u"aaaa°bbbbb", u"b¶"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        Compose(c.text);
        EXPECT_EQ(Texts(), c.lines);
        for (const auto& column : *m_layout) {
            for (const CLinePart* line : *column)
                EXPECT_EQ(line->GetLogToLayMap(), CLogToLayMapTest::GetInstance());
        }
        CCompositorTestAccess::ComposedTo(Compositor(), 1);
    }
}

TEST_F(GreedyCompositorTest, TypeOneLinesAreTypeTwoLines) {
    for (const std::u16string text : {u"aaaa bbbb ccc dd eeeeeee f", u"aa bb|cc"}) {
        Compose(text, 2);
        const std::vector<std::u16string> typeTwo = Texts();
        std::vector<CRect> boxes;
        for (const CPlacedLine& line : Placed())
            boxes.push_back(line.box);
        CCompositorTestAccess::ComposedTo(Compositor(), 1);
        Compose(text, 1);
        EXPECT_EQ(Texts(), typeTwo);
        std::vector<CRect> meBoxes;
        for (const CPlacedLine& line : Placed())
            meBoxes.push_back(line.box);
        EXPECT_EQ(meBoxes, boxes);
        CCompositorTestAccess::ComposedTo(Compositor(), 1);
    }
}

// A right-to-left paragraph shows its glyphs right to left, but its digits (unless Digits is 1)
// and the glyphs whose override says left to right run left to right.
TEST_F(GreedyCompositorTest, RightToLeftLinesHoldVisualOrder) {
    Text(u"abc12de");
    RightToLeft();
    Para(ParaInt::Compositor, 2);
    // d e left to right by override; the digits in a set of their own.
    CParagraph* p = Paragraph(0);
    p->ApplyDelta(p->At(3), p->At(5), Delta(GlyphBool::IsBold, true).get());
    p->ApplyDelta(p->At(5), p->At(7), Delta(GlyphInt::DirectionOverride, 1).get());
    ComposeAll();
    // As ICU orders it: the digits and d e form one left-to-right run.
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"12decba¶"}));
    ExpectMapReadsBack();

    // Digits 1: the digits take the paragraph's direction.
    m_layout->Uncompose(false);
    p->ApplyDelta(p->At(3), p->At(5), Delta(GlyphInt::Digits, 1).get());
    CCompositorTestAccess::ComposedTo(Compositor(), 0);
    ComposeAll();
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"de21cba¶"}));
}

// A right-to-left run in a left-to-right paragraph: the map reads the logical glyphs back.
TEST_F(GreedyCompositorTest, TheMapReadsARightToLeftRunBack) {
    Text(u"abcdef");
    Para(ParaInt::Compositor, 2);
    CParagraph* p = Paragraph(0);
    p->ApplyDelta(p->At(2), p->At(4), Delta(GlyphInt::DirectionOverride, 2).get());
    ComposeAll();
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"abdcef¶"}));
    ExpectMapReadsBack();
}

// Lines broken again (as widow control composes from a line) hold the same visual order: the
// old order is undone exactly before the parts are joined.
TEST_F(GreedyCompositorTest, ComposingFromALineAgainKeepsTheVisualOrder) {
    Text(u"abcd efg 12 hij klmn");
    RightToLeft();
    Para(ParaInt::Compositor, 2);
    CParagraph* p = Paragraph(0);
    p->ApplyDelta(p->At(9), p->At(11), Delta(GlyphBool::IsBold, true).get());
    ComposeAll();
    const std::vector<std::u16string> first = Texts();
    ASSERT_GE(first.size(), 2u);

    CLinePart* second = Column(0)->GetLastLine();
    ASSERT_NE(second, Column(0)->GetFirstLine());
    CCompositorTestAccess::ComposedTo(Compositor(), 0);
    CCompositorTestAccess::FillingColumn(Compositor(), 0);
    auto* compositor = Compositor()->GetParagraphCompositor(p);
    // From the first line: every line taken back, unbroken and broken again.
    compositor->ComposeFrom(p, Column(0)->GetFirstLine());
    EXPECT_EQ(Texts(), first);
    ExpectMapReadsBack();
}

// Random right-to-left paragraphs of Hebrew letters, Latin letters (left to right by override)
// and digits, each run in a set of its own and no neutrals between runs: the visual order of each
// line is the one ICU's bidi algorithm gives the same characters, and the map reads it back. (Runs
// of one set that visual order brings together would read as one group: every run's set differs.)
TEST_F(GreedyCompositorTest, VisualOrderAgreesWithIcu) {
    const unsigned seed = TestSupport::RandomSeed(20261228);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto below = [&random](int n) { return int(random() % unsigned(n)); };
    for (int round = 0; round < 40; ++round) {
        m_layout->Uncompose(false);
        CCompositorTestAccess::ComposedTo(Compositor(), 0);
        CCompositorTestAccess::FillingColumn(Compositor(), 0);
        std::u16string text;
        std::vector<std::pair<int, int>> runs;  // kind, length
        int previous = -1;
        for (int n = 1 + below(4); n > 0; --n) {
            int kind = below(3);
            if (kind == previous)
                kind = (kind + 1) % 3;
            previous = kind;
            // Four runs of at most two fill less than the line's ten glyphs.
            const int length = 1 + below(2);
            for (int i = 0; i < length; ++i)
                text += kind == 0 ? char16_t(0x05D0 + below(20)) : kind == 1 ? char16_t(u'a' + below(20)) : char16_t(u'0' + below(10));
            runs.emplace_back(kind, length);
        }
        Text(text);
        RightToLeft();
        Para(ParaInt::Compositor, 2);
        CParagraph* p = Paragraph(0);
        int at = 0;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const auto [kind, length] = runs[r];
            // A set of its own for every run, and the Latin letters overridden.
            p->ApplyDelta(p->At(at), p->At(at + length), Delta(SpellStatus::Type(r)).get());
            if (kind == 1)
                p->ApplyDelta(p->At(at), p->At(at + length), Delta(GlyphInt::DirectionOverride, 1).get());
            at += length;
        }
        ComposeAll();
        ASSERT_EQ(Column(0)->size(), 1) << round;

        UErrorCode error = U_ZERO_ERROR;
        UBiDi* bidi = ubidi_open();
        ubidi_setPara(bidi, text.data(), int32_t(text.size()), 1, nullptr, &error);
        ASSERT_TRUE(U_SUCCESS(error));
        std::u16string visual(text.size(), u'\0');
        ubidi_writeReordered(bidi, visual.data(), int32_t(visual.size()), UBIDI_DO_MIRRORING, &error);
        ubidi_close(bidi);
        ASSERT_TRUE(U_SUCCESS(error));
        EXPECT_EQ(Texts()[0], visual + u"¶") << round;
        ExpectMapReadsBack();
    }
}

} // namespace
} // namespace CompositionTest
