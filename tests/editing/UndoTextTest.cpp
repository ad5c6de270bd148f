// The deleted-text record: blocks of at most 1024 states, the order of restores, importing into a
// sink run by run, merging, and entries that no longer fit the text.
#include "editing/Reports.h"
#include "model/ModelFixture.h"

#include "editing/UndoText.h"
#include "model/ChangeSession.h"
#include "model/GlyphSink.h"
#include "model/Selection.h"
#include "model/VDelete.h"

#include <string>
#include <vector>

namespace ModelTest {

using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

using UndoTextTest = ModelFixture;

std::vector<int> BlockSizes(const UndoText::CEntry& entry) {
    std::vector<int> sizes;
    for (const auto& block : entry.blocks) {
        // Every test that asks for the sizes checks this too: a block has no spare capacity, even
        // after several runs were gathered in it.
        EXPECT_EQ(block->capacity(), block->size());
        sizes.push_back(int(block->size()));
    }
    return sizes;
}

TEST_F(UndoTextTest, RunsFillBlocksUpTo1024StatesAndALongerRunStaysWhole) {
    // 1500 glyphs are enough for the longest run. The runs of a case all start at the same glyph,
    // since just their lengths matter.
    m_vantri->SetText(CString(std::u16string(1500, u'a')));
    CParagraph* p = Paragraph(0);
    struct Case {
        const char* name;
        std::vector<int> runs;
        std::vector<int> blocks;
    } const cases[] = {
        {"one long run", {1500}, {1500}},
        {"exactly full", {1000, 24}, {1024}},
        {"one over", {1000, 25}, {1000, 25}},
        {"small runs", {300, 300, 300, 300}, {900, 300}},
        {"long after short", {10, 1100, 5}, {10, 1100, 5}},
    };
    // A run joins the last block while the sum stays within 1024: 300 + 300 + 300 = 900, and a
    // fourth would make 1200, so it opens a new block. A run of 1100 gets a block of its own, and
    // the 5 after it opens another instead of going back to the block of 10.
    for (const Case& c : cases) {
        CUndoText record;
        // AddGlyphs needs a begun range to add to; without one it reports, as checked after the
        // loop.
        record.BeginRange(Pos(0, 0));
        for (int run : c.runs)
            record.AddGlyphs(p->begin(), p->begin() + run);
        EXPECT_EQ(BlockSizes(record.GetEntry(0)), c.blocks) << c.name;
    }
    RecordingAssertHandler asserts;
    CUndoText empty;
    empty.AddGlyphs(p->begin(), p->end());  // no range begun
    EXPECT_TRUE(asserts.HasReport(c_undoTextReport));
}

TEST_F(UndoTextTest, AnEmptyRecordRestoresNothing) {
    CMarkedText text(m_vantri.get(), u"abc");
    const CTextSnapshot before(*m_vantri);
    CUndoText record;
    // No selection is passed, so the text alone is concerned. With no entry to restore there is no
    // end to return, hence a position that is unset.
    const CLogPos end = record.Restore(nullptr);
    EXPECT_FALSE(end.HasPosition());
    EXPECT_EQ(end.GetIGlyph(), -1);
    EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
}

TEST_F(UndoTextTest, TheLastRangeIsRestoredFirst) {
    CMarkedText text(m_vantri.get(), u"abcdef");
    const CTextSnapshot before(*m_vantri);
    CUndoText record;
    CVDelete deletion(&record, false);
    deletion.DeleteRange(Pos(0, 4), Pos(0, 5));  // "e"
    deletion.DeleteRange(Pos(0, 1), Pos(0, 2));  // then "b"
    EXPECT_EQ(TextOf(*m_vantri), u"acdf");
    // A position holds for the text as it stood at that deletion, so the ranges fit only in
    // reverse: b at 1 gives "abcdf", then e at 4 gives "abcdef". In the order of deletion, e would
    // land behind f and the result would be "abcdfe".
    const CLogPos end = record.Restore(nullptr);
    EXPECT_EQ(TextOf(*m_vantri), u"abcdef");
    EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
    EXPECT_EQ(end, Pos(0, 5));  // the end of the first range's text
}

// Records what reaches it instead of inserting it.
class CRecordingSink : public CGlyphSink {
public:
    void SetGlyphAtts(const CGlyphAtts* atts) override {
        // Counts the call and still passes it on, so the import proceeds as with an ordinary sink.
        ++m_setAtts;
        CGlyphSink::SetGlyphAtts(atts);
    }
    void BaseAdd(CGlyph* glyph, const CGlyphAtts* atts) override {
        m_glyphs.push_back(glyph);
        m_atts.emplace_back(atts);
    }
    int m_setAtts = 0;
    std::vector<Kernel::CPtr<CGlyph>> m_glyphs;
    std::vector<Kernel::CValuePtr<CGlyphAtts>> m_atts;
};

TEST_F(UndoTextTest, ImportingGivesEachRunItsSetOnceWithSpellingToBeChecked) {
    CMarkedText text(m_vantri.get(), u"abcd\nef");
    CParagraph* p = Paragraph(0);
    // Makes c, d and the end mark heavier, which puts a run border inside the first paragraph.
    p->ApplyDelta(p->At(2), p->end(), Delta(GlyphInt::Weight, 700).get());
    // Lets the glyphs take on spelling states, so the reset to NotChecked has something to undo.
    m_vantri->SpellCheck();
    std::vector<const CGlyph*> glyphs;
    std::vector<Kernel::CValuePtr<CGlyphAtts>> stored;
    for (CLogPos at = Pos(0, 0); at != Pos(1, 1); ++at) {
        glyphs.push_back(at.GetGlyph());
        // The expected set is the glyph's own with the spelling state reset. It has to be taken
        // before the deletion, while the positions still lead to these glyphs.
        stored.push_back(at->GetAtts()->ApplyToCopy(Delta(SpellStatus::NotChecked).get()));
    }
    CUndoText record;
    CVDelete(&record, false).DeleteRange(Pos(0, 0), Pos(1, 1));

    CRecordingSink sink;
    record.ImportAt(&sink);
    ASSERT_EQ(sink.m_glyphs.size(), glyphs.size());
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        // Compares pointers: the sink is handed the recorded glyph objects themselves, which at
        // this moment are not in the text.
        EXPECT_EQ(sink.m_glyphs[i].get(), glyphs[i]) << i;
        EXPECT_EQ(*sink.m_atts[i], *stored[i]) << i;
        EXPECT_EQ(sink.m_atts[i]->GetSpellStatus(), SpellStatus::NotChecked) << i;
    }
    // One set per run of one stored set ("ab", "cd", the end spelt apart, "e"), then the spelling
    // reset on it.
    EXPECT_EQ(sink.m_setAtts, 2 * 4);
}

TEST_F(UndoTextTest, MergingPutsTheLaterDeletionFirstAndKeepsAttributesHeld) {
    CMarkedText text(m_vantri.get(), u"ab\ncd\nef");
    CUndoText mine, theirs;
    // This record holds d at (1, 1). The other holds b and its end mark from (0, 1), a place
    // before it.
    mine.BeginRange(Pos(1, 1));
    mine.AddGlyphs(Paragraph(1)->At(1), Paragraph(1)->At(2));
    mine.SetEopAtts(Paragraph(1)->GetAtts().get());
    theirs.BeginRange(Pos(0, 1));
    theirs.AddGlyphs(Paragraph(0)->At(1), Paragraph(0)->At(3));
    theirs.SetEopAtts(Paragraph(2)->GetAtts().get());
    // This record already has a paragraph set, so the merge must not take over the other's.
    const CParaAtts* held = mine.GetEntry(0).eopAtts.get();

    mine.Merge(theirs);
    const UndoText::CEntry& merged = mine.GetEntry(0);
    // The other's two glyphs come in front, then the one held here. The blocks are lined up and
    // not joined, though three states would fit in one, and the entry moves to the other's place,
    // (0, 1).
    EXPECT_EQ(BlockSizes(merged), (std::vector<int>{2, 1}));
    EXPECT_EQ(merged.blocks[0]->begin()->glyph.get(), Paragraph(0)->GetState(1).GetGlyph());
    EXPECT_EQ(std::make_pair(merged.paragraph, merged.glyph), std::make_pair(0, 1));
    EXPECT_EQ(merged.eopAtts.get(), held);

    // A block shared by two records is not added to.
    theirs.AddGlyphs(Paragraph(2)->At(0), Paragraph(2)->At(1));
    // After the merge both records hold the block of two. Adding to it in place would have turned
    // the merged record into 3 and 1; instead the added glyph opens a new block in its own record.
    EXPECT_EQ(BlockSizes(theirs.GetEntry(0)), (std::vector<int>{2, 1}));
    EXPECT_EQ(BlockSizes(mine.GetEntry(0)), (std::vector<int>{2, 1}));

    RecordingAssertHandler asserts;
    // Merging a record with itself is refused with one report and leaves its three glyphs as they
    // were.
    mine.Merge(mine);
    EXPECT_EQ(asserts.GetCount(), 1u);
    EXPECT_EQ(mine.GetEntry(0).GetGlyphCount(), 3);
}

TEST_F(UndoTextTest, AnEntryThatNoLongerFitsIsReportedAndSkipped) {
    CMarkedText text(m_vantri.get(), u"ab\ncd\nef");
    CUndoText record;
    CVDelete(&record, false).DeleteRange(Pos(2, 0), Pos(2, 1));
    // The entry names paragraph 2, which is gone once the text is emptied.
    m_vantri->DeleteText();
    const CTextSnapshot before(*m_vantri);
    RecordingAssertHandler asserts;
    EXPECT_FALSE(record.Restore(nullptr).HasPosition());
    EXPECT_EQ(asserts.GetCount(), 1u);
    EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
}

TEST_F(UndoTextTest, RestoringIntoASelectionSelectsTheRestoredText) {
    m_vantri->SetText(CString(u"abcdef"));
    const Kernel::CPtr<CLayout> layout = m_root->GetFactory()->NewLayout();
    m_vantri->Append(layout.get());
    CSelection selection(layout.get(), Pos(0, 1), Pos(0, 2));
    selection.AddRange(Pos(0, 4), Pos(0, 5), nullptr);
    CUndoText record;
    {
        CChangeSession session(&selection, Change::Delete);
        CVDelete(&record, false).DeleteSelection(selection);
        session.Complete();
    }
    ASSERT_EQ(TextOf(*m_vantri), u"acdf");
    ASSERT_EQ(selection.GetRangeCount(), 1);
    // b leaves first, which moves the second range from 4 to 3. The caret stays there, and e is
    // recorded at 3.
    ASSERT_EQ(selection.GetCaret(), Pos(0, 3));
    // "e" goes back first, at the caret, which it carries to its end: no range for it. "b" then
    // goes back before the caret and is selected, in the layout the selection shows.
    EXPECT_EQ(record.Restore(&selection), Pos(0, 2));
    EXPECT_EQ(TextOf(*m_vantri), u"abcdef");
    ASSERT_EQ(selection.GetRangeCount(), 1);
    EXPECT_EQ(selection.GetCurrent(), CLogRange(Pos(0, 1), Pos(0, 2)));
    EXPECT_EQ(selection.GetLayout(), layout.get());

    // With the caret elsewhere each restored range joins the selection.
    CUndoText again;
    {
        CChangeSession session(&selection, Change::Delete);
        CVDelete(&again, false).DeleteSelection(selection);
        // In "acdef", left after b is gone, index 2 is d. The record therefore holds b at 1 and
        // then d at 2.
        CVDelete(&again, false).DeleteRange(Pos(0, 2), Pos(0, 3));
        session.Complete();
    }
    ASSERT_EQ(TextOf(*m_vantri), u"acef");
    // At 0 the caret meets neither place of insertion, so both restored texts get a range.
    selection.SetCaret(Pos(0, 0), false, nullptr);
    again.Restore(&selection);
    EXPECT_EQ(TextOf(*m_vantri), u"abcdef");
    ASSERT_EQ(selection.GetRangeCount(), 2);
    // The ranges stand in the order of restoring. d was put back as 2 to 3 and moved to 3 to 4
    // when b returned before it.
    EXPECT_EQ(selection.GetCurrent(0), CLogRange(Pos(0, 3), Pos(0, 4)));
    EXPECT_EQ(selection.GetCurrent(1), CLogRange(Pos(0, 1), Pos(0, 2)));
}

TEST_F(UndoTextTest, ImportingARestoredParagraphEndAddsACopy) {
    CMarkedText text(m_vantri.get(), u"ab\ncd");
    CUndoText record;
    CVDelete(&record, false).DeleteRange(Pos(0, 1), Pos(1, 1));
    // A restore leaves the record intact, so it can be imported afterwards.
    record.Restore(nullptr);
    const CGlyph* end = Paragraph(0)->GetLastGlyph();
    {
        // (1, 2) is the end of "cd". The recorded b, end mark and c go in there, which makes "cdb"
        // and a new paragraph "c". After the restore the recorded end mark already stands in the
        // text, so the import has to bring in a separate one.
        const std::unique_ptr<CGlyphSink> sink(Pos(1, 2).NewSink());
        record.ImportAt(sink.get());
    }
    EXPECT_EQ(TextOf(*m_vantri), u"ab\ncdb\nc");
    EXPECT_EQ(Paragraph(0)->GetLastGlyph(), end);
    EXPECT_NE(Paragraph(1)->GetLastGlyph(), end);
    EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
}

} // namespace
} // namespace ModelTest
