// The undo records of formatting and of one glyph: runs joined by value across paragraphs, runs
// consumed in order across visited runs, text of another shape reported, paragraph sets restored
// any number of times, and a glyph put back only where it can stand.
#include "EditingFixture.h"

#include "editing/Reports.h"
#include "editing/UndoGlyph.h"
#include "editing/UndoGlyphAtts.h"
#include "editing/UndoParaAtts.h"
#include "model/glyphs/GlyphEop.h"
#include "model/glyphs/GlyphSymbol.h"

namespace EditingTest {

using namespace ModelTest;
using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {


class UndoGlyphAttsTest : public EditingFixture {
protected:
    // A set equal to `atts` by value but another instance, as a paragraph may hold after edits.
    static Kernel::CPtr<CGlyphAtts> EqualCopy(const CGlyphAtts* atts) {
        // GetMutable makes a separate instance and MakeImmutable seals that one, so equality by
        // value and by pointer come apart, which the run-joining test needs.
        Kernel::CPtr<CGlyphAtts> copy = atts->GetMutable();
        copy->MakeImmutable();
        return copy;
    }
    // The change goes into a copy, so glyphs that share `atts` keep their weight.
    static Kernel::CValuePtr<CGlyphAtts> Weighted(const CGlyphAtts* atts, int weight) {
        return atts->ApplyToCopy(Delta(GlyphInt::Weight, weight).get());
    }
    // Gives one weight per glyph, the paragraph end mark included: "abcde" yields six entries.
    std::vector<int> Weights(int paragraph) const {
        std::vector<int> weights;
        for (const CLogGlyphState& state : *Paragraph(paragraph))
            weights.push_back(state.GetAtts()->Get(GlyphInt::Weight));
        return weights;
    }
};

TEST_F(UndoGlyphAttsTest, EqualRunsOverTwoParagraphsAreOneRun) {
    Set(u"abcd\nefgh|");
    CParagraph* first = Paragraph(0);
    CParagraph* second = Paragraph(1);
    const CGlyphAtts* plain = first->GetState(0).GetAtts();
    // Gives d and the end mark one copy, and the next line gives the whole second paragraph
    // another, so three instances of one value lie side by side.
    first->SetAttsRun(first->At(3), first->end(), EqualCopy(plain).get());
    second->SetAttsRun(second->begin(), second->At(5), EqualCopy(plain).get());
    // If the instances were the same, the join below would also succeed by comparing pointers and
    // prove nothing about values.
    ASSERT_NE(first->GetState(3).GetAtts(), first->GetState(0).GetAtts());
    ASSERT_NE(second->GetState(0).GetAtts(), first->GetState(3).GetAtts());

    CUndoGlyphAtts record;
    record.StoreRange(CLogRange(Pos(0, 0), Pos(2, 0)));  // 5 + 5 glyphs, both marks' runs included
    ASSERT_EQ(record.GetRuns().size(), 1u);
    EXPECT_EQ(record.GetRuns()[0].count, 10);

    // Unequal sets stay apart; storing again starts afresh.
    first->SetAttsRun(first->At(1), first->At(2), Weighted(plain, 700).get());
    record.StoreRange(CLogRange(Pos(0, 0), Pos(2, 0)));
    // The weight of 700 on b cuts the ten glyphs into 1, 1 and 8. The last run still crosses the
    // paragraph border, and the sum of 10 shows that the earlier run has not stayed in the record.
    ASSERT_EQ(record.GetRuns().size(), 3u);
    EXPECT_EQ(record.GetRuns()[0].count, 1);
    EXPECT_EQ(record.GetRuns()[1].count, 1);
    EXPECT_EQ(record.GetRuns()[2].count, 8);
}

// The record holds runs of 3 and 2 glyphs, but at restore time the text is one run of 5. The
// restore has to split it at glyph 3, so the borders come from the record and not from the run
// being visited.
TEST_F(UndoGlyphAttsTest, RecordedRunsAreConsumedAcrossOneVisitedRun) {
    Set(u"abcde|");
    CParagraph* paragraph = Paragraph(0);
    const CGlyphAtts* plain = paragraph->GetState(0).GetAtts();
    const Kernel::CValuePtr<CGlyphAtts> a = Weighted(plain, 300);
    const Kernel::CValuePtr<CGlyphAtts> b = Weighted(plain, 800);
    paragraph->SetAttsRun(paragraph->At(0), paragraph->At(3), a.get());
    paragraph->SetAttsRun(paragraph->At(3), paragraph->At(5), b.get());
    CUndoGlyphAtts record;
    record.StoreRange(CLogRange(Pos(0, 0), Pos(0, 5)));

    const Kernel::CValuePtr<CGlyphAtts> c = Weighted(plain, 500);
    paragraph->SetAttsRun(paragraph->At(0), paragraph->At(5), c.get());
    record.RestoreRange(CLogRange(Pos(0, 0), Pos(0, 5)));
    // The sixth weight belongs to the end mark, which lies outside the range and stays plain.
    EXPECT_EQ(Weights(0), (std::vector<int>{300, 300, 300, 800, 800, plain->Get(GlyphInt::Weight)}));
    // Compares pointers: the glyph holds the immutable instance of the set again, not merely an
    // equal one.
    EXPECT_EQ(paragraph->GetState(0).GetAtts(), a->GetImmutable());

    // The record is unchanged by a restore and restores again.
    paragraph->SetAttsRun(paragraph->At(0), paragraph->At(5), c.get());
    record.RestoreRange(CLogRange(Pos(0, 0), Pos(0, 5)));
    // Glyph 4 lies in the second run, so a restore that did not start again at the first run would
    // show here.
    EXPECT_EQ(Weights(0)[4], 800);
}

TEST_F(UndoGlyphAttsTest, TextOfAnotherLengthIsReported) {
    Set(u"abcde\nfg|");
    const CGlyphAtts* plain = Paragraph(0)->GetState(0).GetAtts();
    // With glyphs 0 to 3 stored below, the record gets a run of 2 at 700 and a run of 2 plain,
    // four glyphs in total.
    Paragraph(0)->SetAttsRun(Paragraph(0)->At(0), Paragraph(0)->At(2), Weighted(plain, 700).get());
    CUndoGlyphAtts record;
    record.StoreRange(CLogRange(Pos(0, 0), Pos(0, 4)));
    const Kernel::CValuePtr<CGlyphAtts> c = Weighted(plain, 500);
    // Overwrites the five letters with 500, a weight the record does not contain, so a glyph the
    // restore did not reach can be told by it.
    Paragraph(0)->SetAttsRun(Paragraph(0)->At(0), Paragraph(0)->At(5), c.get());

    {
        // Each block has its own handler, so a report from one restore cannot satisfy the check of
        // the other.
        RecordingAssertHandler asserts;
        // Three glyphs meet a record of four. Glyph 1 returns to 700, glyph 3 lies outside the
        // range and keeps 500, and the unused remainder is reported.
        record.RestoreRange(CLogRange(Pos(0, 0), Pos(0, 3)));  // shorter
        EXPECT_TRUE(asserts.HasReport(c_undoGlyphAttsTextShorter));
        EXPECT_EQ(Weights(0)[1], 700);
        EXPECT_EQ(Weights(0)[3], 500);
    }
    {
        RecordingAssertHandler asserts;
        // The range has seven glyphs: six in the first paragraph with its mark, one in the second.
        // Four are restored before the record runs out, so glyph 3 is plain again and glyph 4
        // still has 500.
        record.RestoreRange(CLogRange(Pos(0, 0), Pos(1, 1)));  // longer: the rest keeps its sets
        EXPECT_TRUE(asserts.HasReport(c_undoGlyphAttsRecordUsedUp));
        EXPECT_EQ(Weights(0)[3], plain->Get(GlyphInt::Weight));
        EXPECT_EQ(Weights(0)[4], 500);
        EXPECT_EQ(Weights(1)[0], plain->Get(GlyphInt::Weight));
    }
}

TEST_F(UndoGlyphAttsTest, ParagraphSetsRestoreTwiceAlikeAndExtraParagraphsAreReported) {
    Set(u"ab\ncd\nef|");
    const std::vector<CParagraph*> two{Paragraph(0), Paragraph(1)};
    const Kernel::CValuePtr<CParaAtts> first = Paragraph(0)->GetAtts();
    const Kernel::CValuePtr<CParaAtts> second = Paragraph(1)->GetAtts()->ApplyToCopy(Delta(ParaInt::LeftIndent, 360).get());
    Paragraph(1)->SetAtts(second.get());
    CUndoParaAtts record;
    record.Store(two);
    ASSERT_EQ(record.size(), 2);

    const Kernel::CValuePtr<CParaAtts> changed = first->ApplyToCopy(Delta(ParaInt::LeftIndent, 1440).get());
    // The second round would fail if a restore consumed the record. Both paragraphs get the
    // changed set first, so a restore that did nothing would fail as well.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Paragraph(0)->SetAtts(changed.get());
        Paragraph(1)->SetAtts(changed.get());
        record.Restore(two);
        // A pointer comparison: the paragraph holds the recorded set itself again, not an equal
        // copy.
        EXPECT_EQ(Paragraph(0)->GetAtts().get(), first.get());
        EXPECT_EQ(Paragraph(1)->GetAtts().get(), second.get());
    }

    RecordingAssertHandler asserts;
    Paragraph(2)->SetAtts(changed.get());
    // Three paragraphs meet two recorded sets. The third is reported and keeps its changed indent.
    record.Restore({Paragraph(0), Paragraph(1), Paragraph(2)});
    EXPECT_TRUE(asserts.HasReport(c_undoParaAttsMoreParagraphs));
    EXPECT_EQ(Paragraph(2)->GetAtts().get(), changed.get());
}

TEST_F(UndoGlyphAttsTest, AGlyphGoesBackWithItsSetUnchecked) {
    Set(u"abc|");
    const Kernel::CValuePtr<CGlyphAtts> bold = Weighted(Paragraph(0)->GetState(1).GetAtts(), 700);
    Paragraph(0)->SetAttsRun(Paragraph(0)->At(1), Paragraph(0)->At(2), bold.get());
    // The counted reference keeps the glyph alive after its deletion from the text, so the later
    // identity check compares with a live object.
    const Kernel::CPtr<CGlyph> b = Paragraph(0)->GetState(1).GetGlyph();
    const CUndoGlyph record(b.get(), Pos(0, 1));
    EXPECT_TRUE(record.IsStore(b.get(), Pos(0, 1)));
    EXPECT_FALSE(record.IsStore(b.get(), Pos(0, 2)));

    record.Restore();  // it stands there: nothing
    EXPECT_EQ(TextOf(*m_vantri), u"abc");

    Paragraph(0)->Delete(Paragraph(0)->At(1), Paragraph(0)->At(2));
    ASSERT_EQ(TextOf(*m_vantri), u"ac");
    record.Restore();
    EXPECT_EQ(TextOf(*m_vantri), u"abc");
    // The very same glyph object returns, and with it the weight of 700. The set is not put back
    // untouched, though: its spelling state must be NotChecked.
    EXPECT_EQ(Paragraph(0)->GetState(1).GetGlyph(), b.get());
    EXPECT_EQ(Paragraph(0)->GetState(1).GetAtts()->Get(GlyphInt::Weight), 700);
    EXPECT_EQ(Paragraph(0)->GetState(1).GetAtts()->GetSpellStatus(), SpellStatus::NotChecked);
}

TEST_F(UndoGlyphAttsTest, AGlyphThatCannotStandAtItsPlaceIsRefused) {
    Set(u"ab\ncd|");
    RecordingAssertHandler asserts;

    // Without a place the record holds the glyph only and restores nothing.
    CUndoGlyph placeless(Paragraph(0)->GetState(0).GetGlyph(), CLogPos());
    // With no position there is no text, no set and no index to go back to; -1 stands for the
    // missing paragraph.
    EXPECT_EQ(placeless.GetVantri(), nullptr);
    EXPECT_EQ(placeless.GetAtts(), nullptr);
    EXPECT_EQ(placeless.GetParagraphIndex(), -1);
    placeless.Restore();

    // A paragraph end would split the paragraph under the indexes.
    const Kernel::CPtr<CGlyph> eop = new CGlyphEop(Paragraph(0)->GetAtts().get());
    CUndoGlyph mark(Paragraph(0)->GetState(1).GetGlyph(), Pos(0, 1));
    // Replaces the recorded glyph with an end mark at the same place, so the refusal rests on the
    // kind of glyph and not on the position.
    mark.Store(eop.get(), Pos(0, 1));
    mark.Restore();
    EXPECT_TRUE(asserts.HasReport(c_undoGlyphParagraphStructure));

    // The end of the text.
    CUndoGlyph end(m_vantri->GetLastParagraph()->GetState(0).GetGlyph(), Pos(0, 0));
    end.Restore();

    // A per-occurrence glyph already in the text would stand twice.
    const Kernel::CPtr<CGlyph> symbol = new CGlyphSymbol(u'x');
    // The second paragraph becomes "cxd" and holds this symbol object itself, which the next
    // record then tries to put at (0, 1) as well.
    Paragraph(1)->Insert(Paragraph(1)->At(1), symbol.get(), Paragraph(1)->GetState(0).GetAtts());
    const CUndoGlyph twice(symbol.get(), Pos(0, 1));
    twice.Restore();
    EXPECT_TRUE(asserts.HasReport(c_undoGlyphStandsElsewhere));

    // A place the text no longer has.
    const CUndoGlyph stale(Paragraph(1)->GetState(0).GetGlyph(), Pos(1, 3));
    // Index 3 was the end mark of "cxd" when the record was made. With the three letters gone, the
    // mark has moved to index 0 and the recorded place no longer exists.
    Paragraph(1)->Delete(Paragraph(1)->At(0), Paragraph(1)->At(3));
    stale.Restore();
    EXPECT_TRUE(asserts.HasReport(c_undoGlyphPlaceOutside));

    // Counts the two paragraphs and the closing one behind them: the refused restores have added
    // nothing.
    EXPECT_EQ(m_vantri->size(), 3);
    EXPECT_EQ(TextOf(*m_vantri), u"ab\n");
    EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
}

} // namespace
} // namespace EditingTest
