// The line part: its states and logical count through every edit, splitting and merging, the
// chain, visibility, the formatting paragraph and drop caps, alignment and hyphen runs.
#include "layout/Reports.h"
#include "support/ComposedFixture.h"

#include "layout/Frame.h"
#include "model/glyphs/GlyphEop.h"

#include <gtest/gtest.h>

#include <functional>

namespace LayoutTest {
namespace {

using namespace Vantri;
using Platform::RecordingAssertHandler;
using TestSupport::CComposedLines;
using TestSupport::ComposedFixture;

class LinePartTest : public ComposedFixture {
protected:
    // The sets of the first paragraph's first glyph, plain and layout-only.
    const CGlyphAtts* Plain() const { return Paragraph(0)->GetState(0).GetAtts(); }
    Kernel::CValuePtr<CGlyphAtts> LayoutOnly() const {
        return Plain()->ApplyToCopy(Delta(GlyphBool::IsLayoutOnly, true).get());
    }
    static CGlyph* Char(WCHAR c) { return CGlyphFactory::GetInstance()->GetChar(c); }
    // Marks the state's set with the bool.
    static void Mark(CLinePart* line, int index, GlyphBool::Type type) {
        line->Apply(line->begin() + index, line->begin() + index + 1, Delta(type, true).get());
    }
};

TEST_F(LinePartTest, ANewPartHoldsNothingAndStartsAndEndsItsParagraph) {
    const std::unique_ptr<CLinePart> line(m_root->GetFactory()->NewLine());
    EXPECT_TRUE(line->empty());
    EXPECT_EQ(line->GetLogCount(), 0);
    EXPECT_TRUE(line->IsParagraphStart());
    EXPECT_TRUE(line->IsParagraphEnd());
    EXPECT_FALSE(line->IsWholeLineStart());
    EXPECT_EQ(line->GetComposed(), CLinePart::New);
    EXPECT_EQ(line->GetNextLine(), nullptr);
    EXPECT_EQ(line->gend(), CLayPos(line.get(), 0));
}

// Layout-only states never count; moved states keep their references, so the sets are held
// exactly as often as before once the parts are gone.
TEST_F(LinePartTest, LogicalCountsThroughInsertDeleteSplitAndMerge) {
    SetText(u"abcd\nx");
    const Kernel::CValuePtr<CGlyphAtts> layoutOnly = LayoutOnly();
    // Measuring the paragraph mark makes the thread remember the mark's display set, which holds
    // the set it was derived from: the counts are taken after that.
    const CLogGlyphState& mark = Paragraph(0)->GetState(Paragraph(0)->size() - 1);
    mark.GetABCWidths();
    const int plainHeld = Plain()->GetRefCount();
    const int layoutOnlyHeld = layoutOnly->GetRefCount();
    CLinePart* line = m_lines.Expand(0);  // a b c d ¶
    CLinePart* rest = nullptr;
    struct Step {
        const char* what;
        std::function<void()> change;
        int size, logical;
        int restSize = -1, restLogical = -1;
    };
    const Step steps[] = {
        {"as expanded", [] {}, 5, 5},
        {"two layout-only states in front", [&] { m_lines.InsertLayoutOnly(line, 0, u"1."); }, 7, 5},
        {"a logical state inside", [&] { line->Insert(line->begin() + 3, Char(u'z'), Plain()); }, 8, 6},
        {"a layout-only state at the end", [&] { line->Append(Char(u'-'), layoutOnly); }, 9, 6},
        {"one layout-only and one logical deleted", [&] { line->Delete(line->begin() + 1, line->begin() + 3); }, 7, 5},
        {"split before the third state", [&] { rest = line->Split(line->begin() + 2); }, 2, 1, 5, 4},
        {"merged again", [&] { line->Merge(rest); }, 7, 5},
        {"split at the end", [&] { rest = line->Split(line->end()); }, 7, 5, 0, 0},
        {"merged again", [&] { line->Merge(rest); }, 7, 5},
        {"the layout-only states deleted", [&] {
             line->Delete(line->end() - 1, line->end());
             line->Delete(line->begin(), line->begin() + 1);
         }, 5, 5},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(line->size(), step.size) << step.what;
        EXPECT_EQ(line->GetLogCount(), step.logical) << step.what;
        if (step.restSize >= 0) {
            ASSERT_EQ(line->GetNextLine(), rest) << step.what;
            EXPECT_EQ(rest->size(), step.restSize) << step.what;
            EXPECT_EQ(rest->GetLogCount(), step.restLogical) << step.what;
        }
    }
    delete line;
    EXPECT_EQ(Plain()->GetRefCount(), plainHeld);
    EXPECT_EQ(layoutOnly->GetRefCount(), layoutOnlyHeld);
    EXPECT_EQ(Paragraph(0)->GetFirstLine(m_layout.get()), nullptr);
}

TEST_F(LinePartTest, SplitAtTheFirstStateMovesEverything) {
    SetText(u"abc\nx");
    CLinePart* line = m_lines.Expand(0);
    CLinePart* rest = line->Split(line->begin());
    EXPECT_TRUE(line->empty());
    EXPECT_EQ(line->GetLogCount(), 0);
    EXPECT_EQ(rest->size(), 4);
    EXPECT_EQ(rest->GetLogCount(), 4);
    EXPECT_TRUE(line->IsParagraphStart());
    EXPECT_FALSE(line->IsParagraphEnd());
    EXPECT_FALSE(rest->IsParagraphStart());
    EXPECT_TRUE(rest->IsParagraphEnd());
    EXPECT_EQ(rest->GetParagraph(), line->GetParagraph());
    EXPECT_EQ(rest->GetParaAtts(), line->GetParaAtts());
    EXPECT_EQ(rest->GetLogToLayMap(), line->GetLogToLayMap());
    EXPECT_EQ(rest->GetLayout(), m_layout.get());
    EXPECT_EQ(rest->GetColumn(), nullptr);
    EXPECT_EQ(rest->GetLogBegin(), Pos(0, 0));
    EXPECT_EQ(rest->GetLogEnd(), Pos(1, 0));
    line->Merge(rest);
    delete line;
}

// A line split off the front of a long part shares the part's storage with the rest, and keeps
// its own states apart from the rest's through every later edit of either.
TEST_F(LinePartTest, ALineSplitOffSharesTheStorageWithTheRest) {
    SetText(std::u16string(200, u'a') + u"\nx");
    CLinePart* first = m_lines.Expand(0);
    CLinePart* rest = CComposedLines::Break(first, 80);
    EXPECT_EQ(first->size(), 80);
    EXPECT_EQ(rest->size(), 121);
    EXPECT_EQ(&*rest->begin(), &*first->begin() + 80);
    rest->ReduceCapacity();
    EXPECT_EQ(&*rest->begin(), &*first->begin() + 80);
    rest->Insert(rest->begin(), Char(u'b'), Plain());
    first->Insert(first->end(), Char(u'c'), Plain());
    EXPECT_EQ(rest->GetState(0).GetGlyph(), Char(u'b'));
    EXPECT_EQ(rest->GetState(1).GetGlyph(), Char(u'a'));
    EXPECT_EQ(first->GetState(80).GetGlyph(), Char(u'c'));
    EXPECT_EQ(rest->GetLogCount(), 122);
    first->Merge(rest);
    EXPECT_EQ(first->size(), 203);
    EXPECT_EQ(first->GetLogCount(), 203);
    first->ReduceCapacity();
    EXPECT_EQ(first->capacity(), first->size());
    delete first;
}

TEST_F(LinePartTest, AMergedPartMustHaveLeftItsColumn) {
    SetText(u"abcd\nx");
    const std::vector<CLinePart*> lines = m_lines.BreakParagraph(0, 2);
    m_lines.PlaceLines(lines, 0);
    CLinePart* line = lines[0];
    CLinePart* rest = lines[1];
    RecordingAssertHandler reports;
    line->Merge(rest);
    EXPECT_EQ(reports.GetCount(), 1u);
    EXPECT_EQ(Column(0)->size(), 2);
    EXPECT_EQ(line->size(), 4);
    EXPECT_EQ(line->GetNextLine(), lines[2]);
    EXPECT_FALSE(line->IsParagraphEnd());
    // Not the successor: refused.
    line->Merge(line);
    EXPECT_EQ(reports.GetCount(), 2u);
    Column(0)->SetComposedEnd(nullptr);
}

// A state is not visible as hidden text while hidden text is not shown, except the paragraph end
// of the last real paragraph and one that belongs to no paragraph; nor as a soft hyphen while
// optional hyphens are not shown.
TEST_F(LinePartTest, VisibilityTruthTable) {
    SetText(u"a\u00AD\nb");
    const Kernel::CValuePtr<CGlyphAtts> hidden = Plain()->ApplyToCopy(Delta(GlyphBool::IsHidden, true).get());
    const Kernel::CPtr<CGlyphEop> detached = new CGlyphEop(nullptr);
    CGlyph* firstEnd = Paragraph(0)->GetLastGlyph();
    CGlyph* lastEnd = Paragraph(1)->GetLastGlyph();
    CGlyph* endOfText = m_vantri->GetLastParagraph()->GetLastGlyph();
    struct Case {
        const char* what;
        CGlyph* glyph;
        bool hiddenSet, showHidden, showHyphens;
        bool visible;
    };
    const Case cases[] = {
        {"a letter", Char(u'a'), false, false, false, true},
        {"hidden letter", Char(u'a'), true, false, false, false},
        {"hidden letter, hidden text shown", Char(u'a'), true, true, false, true},
        {"hidden paragraph end", firstEnd, true, false, false, false},
        {"hidden end of the last real paragraph", lastEnd, true, false, false, true},
        {"hidden paragraph end of no paragraph", detached.get(), true, false, false, true},
        {"hidden end of text", endOfText, true, false, false, false},
        {"soft hyphen", Char(0x00AD), false, false, false, false},
        {"soft hyphen, hyphens shown", Char(0x00AD), false, false, true, true},
        {"hidden soft hyphen, hyphens shown", Char(0x00AD), true, false, true, false},
        {"hidden soft hyphen, both shown", Char(0x00AD), true, true, true, true},
    };
    CLinePart* line = m_lines.Expand(0);
    for (const Case& c : cases) {
        m_layout->SetIsShowHiddenText(c.showHidden);
        m_layout->SetIsShowOptionalHyphens(c.showHyphens);
        const CLayGlyphState state(c.glyph, c.hiddenSet ? hidden.get() : Plain());
        EXPECT_EQ(line->IsVisible(state), c.visible) << c.what;
    }
    // Nothing visible: both ends answer the end.
    m_layout->SetIsShowOptionalHyphens(false);
    line->Delete(line->begin(), line->begin() + 1);
    line->Delete(line->begin() + 1, line->end());
    EXPECT_EQ(line->GetFirstVisible(), line->end());
    EXPECT_EQ(line->GetLastVisible(), line->end());
    EXPECT_EQ(line->GetBreakType(), Break::None);
    EXPECT_FALSE(line->IsHardLineEnd());
    delete line;
}

TEST_F(LinePartTest, ThePartsOfAParagraphAndOfItsWholeLines) {
    SetText(u"abcdefgh\ni");
    const std::vector<CLinePart*> lines = m_lines.ComposeAll(3, 5);  // abc def gh¶ i¶
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1]->GetFirstInParagraph(), lines[0]);
    EXPECT_EQ(lines[0]->GetLastInParagraph(), lines[2]);
    EXPECT_EQ(lines[2]->GetPrevLine(), lines[1]);
    EXPECT_EQ(lines[3]->GetPrevLine(), lines[2]);
    EXPECT_TRUE(*lines[0] < *lines[1]);
    EXPECT_FALSE(*lines[1] < *lines[1]);
    EXPECT_TRUE(*lines[2] < *lines[3]);
    EXPECT_FALSE(*lines[3] < *lines[0]);
    EXPECT_TRUE(lines[0]->IsVantriStart());
    EXPECT_FALSE(lines[1]->IsVantriStart());
    EXPECT_FALSE(lines[3]->IsVantriEnd());
    EXPECT_EQ(lines[2]->GetLogBegin(), Pos(0, 6));
    EXPECT_EQ(lines[2]->GetLogEnd(), Pos(1, 0));
    EXPECT_EQ(lines[3]->GetLogEnd(), Pos(2, 0));
    EXPECT_TRUE(lines[0]->IsColumnStart());
    EXPECT_TRUE(lines[3]->IsColumnEnd());
    EXPECT_TRUE(lines[3]->IsSoftColumnEnd());
    // Wrap shapes cut the second line into two parts of one whole line.
    lines[2]->SetFlowBox(CRect(100, 20, 200, 40), 100, false);
    EXPECT_EQ(lines[2]->GetFirstInWholeLine(), lines[1]);
    EXPECT_EQ(lines[1]->GetLastInWholeLine(), lines[2]);
    EXPECT_FALSE(lines[1]->IsWholeLineEnd());
    EXPECT_TRUE(lines[2]->IsWholeLineEnd());
    EXPECT_EQ(lines[2]->GetLeftBorder(), 0);
    // The first part has no part before it: reported, as a broken chain.
    RecordingAssertHandler reports;
    EXPECT_EQ(lines[0]->GetPrevLine(), nullptr);
    EXPECT_TRUE(reports.HasReport(c_linePartNoPrevLine));
}

TEST_F(LinePartTest, PreviousHyphenCountCountsTheRunEndingJustBefore) {
    SetText(u"abcdefghij\nx");
    CLinePart* line = m_lines.Expand(0);
    std::vector<CLinePart*> parts{line};
    for (int i = 0; i < 4; ++i)
        parts.push_back(CComposedLines::Break(parts.back(), 2));
    const auto hyphenate = [&](std::initializer_list<bool> marks) {
        int i = 0;
        for (const bool mark : marks) {
            const Kernel::CValuePtr<CGlyphAttsDelta> delta = Delta(GlyphBool::IsLayHyph, mark);
            parts[std::size_t(i)]->Apply(parts[std::size_t(i)]->begin() + 1, parts[std::size_t(i)]->end(), delta.get());
            ++i;
        }
    };
    hyphenate({true, true, true, false});
    EXPECT_EQ(parts[4]->GetPreviousHyphenCount(), 0);
    EXPECT_EQ(parts[3]->GetPreviousHyphenCount(), 3);
    hyphenate({false, true, true, true});
    EXPECT_EQ(parts[4]->GetPreviousHyphenCount(), 3);
    EXPECT_EQ(parts[0]->GetPreviousHyphenCount(), 0);
    delete parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i)
        delete parts[i];
}

// Outside wrapping text a justified line is stretched whole, but for the last line of the text.
TEST_F(LinePartTest, AlignTypeInALayoutThatDoesNotWrap) {
    SetText(u"abcdef\nab\ncd");
    ApplyToText(Delta(Align::Justify).get());
    const std::vector<CLinePart*> lines = m_lines.ComposeAll(4, 5);  // abcd ef¶ ab¶ cd¶<eot>
    struct Case {
        ColumnWrapping::Type wrapping;
        int line;
        Align::Type align;
    };
    const Case cases[] = {
        {ColumnWrapping::Wrap, 0, Align::Justify},          {ColumnWrapping::Wrap, 2, Align::Justify},
        {ColumnWrapping::None, 0, Align::ForceJustify},     {ColumnWrapping::None, 1, Align::Justify},
        {ColumnWrapping::None, 2, Align::ForceJustify},     {ColumnWrapping::None, 3, Align::Justify},
        {ColumnWrapping::Artistic, 2, Align::ForceJustify},
    };
    for (const Case& c : cases) {
        m_layout->SetColumnWrapping(c.wrapping);
        EXPECT_EQ(lines[std::size_t(c.line)]->GetAlignType(), c.align) << c.wrapping << " " << c.line;
        EXPECT_TRUE(lines[std::size_t(c.line)]->IsJustified());
    }
    // Both setters uncompose: a new part asks.
    m_layout->SetArtisticAlignOveridesPara(true);
    m_layout->SetArtisticAlignType(Align::Center);
    const std::unique_ptr<CLinePart> line(m_lines.Expand(1));
    EXPECT_EQ(line->GetAlignType(), Align::Center);
}

// Punctuation that cannot be a drop cap joins the first letter; five glyphs end a drop cap that
// finds none.
TEST_F(LinePartTest, DropCapRanges) {
    struct Case {
        const char16_t* text;
        int end;
    };
    const Case cases[] = {{u"\u201Cabc d", 2}, {u"a bc", 1}, {u"\u201C\u201C  -.x", 5}, {u".,", 3}};
    for (const Case& c : cases) {
        SetText(std::u16string(c.text) + u"\nx");
        ApplyToText(Delta(DropCap::Dropped).get());
        CLinePart* line = m_lines.Expand(0);
        const auto begin = line->GetDropCapBegin();
        EXPECT_EQ(begin, line->begin());
        EXPECT_EQ(line->GetDropCapEnd(begin) - line->begin(), c.end) << std::u16string(c.text).size();
        EXPECT_TRUE(line->HasDropCap());
        delete line;
    }
    SetText(u"abc\nx");
    CLinePart* line = m_lines.Expand(0);
    for (int i = 0; i < 2; ++i)
        Mark(line, i, GlyphBool::IsLayDropCap);
    EXPECT_EQ(line->GetDropCapEnd() - line->begin(), 2);
    delete line;
}

// A paragraph whose first line starts with a column break is formatted from its second part.
TEST_F(LinePartTest, TheFormattingParagraphStartsAfterALeadingBreak) {
    SetText(u"abcd\nx");
    Paragraph(0)->Insert(Paragraph(0)->begin(), CGlyphFactory::GetInstance()->GetBreak(Break::Column), Plain());
    CLinePart* line = m_lines.Expand(0);
    CLinePart* rest = CComposedLines::Break(line, 1);
    EXPECT_FALSE(line->IsParagraphFormattable());
    EXPECT_TRUE(rest->IsParagraphFormattable());
    EXPECT_EQ(line->GetFirstInFormattingParagraph(), rest);
    EXPECT_TRUE(rest->IsFormattingParagraphStart());
    EXPECT_EQ(line->GetBreakType(), Break::Column);
    EXPECT_TRUE(line->IsHardColumnEnd());
    delete line;
    delete rest;
}

TEST_F(LinePartTest, ApplyKeepsSmallCapitalsOnlyWhereTheGlyphTakesThem) {
    SetText(u"a1\nx");
    CLinePart* line = m_lines.Expand(0);
    line->Apply(line->begin(), line->end(), Delta(GlyphBool::IsSmallCaps, true).get());
    // Lower-case letters only: not a digit, not the paragraph end.
    const bool smallCaps[] = {true, false, false};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(line->GetState(i).Get(GlyphBool::IsSmallCaps), smallCaps[i]) << i;
    // A delta that makes states layout-only takes them out of the count.
    line->Apply(line->begin(), line->begin() + 2, Delta(GlyphBool::IsLayoutOnly, true).get());
    EXPECT_EQ(line->GetLogCount(), 1);
    delete line;
}

TEST_F(LinePartTest, SpellStatusReachesTheDisplaySetsThroughTheMap) {
    SetText(u"ab cd\nx");
    m_vantri->ApplyDelta(Pos(0, 0), Pos(0, 2), Delta(SpellStatus::Misspelt).get());
    CLinePart* line = m_lines.Expand(0);
    m_lines.InsertLayoutOnly(line, 0, u"1");
    EXPECT_EQ(line->OnSpellStatusChanged(Pos(0, 0)), Pos(1, 0));
    // The list number takes the status of the glyph it stands before.
    const int expected[] = {SpellStatus::Misspelt, SpellStatus::Misspelt, SpellStatus::Misspelt,
                            SpellStatus::NotChecked};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(line->GetState(i).GetAtts()->Get(GlyphInt::SpellStatus), expected[i]) << i;
    delete line;
}

} // namespace
} // namespace LayoutTest
