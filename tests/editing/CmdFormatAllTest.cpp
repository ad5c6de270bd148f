// The whole-text commands: which objects and layouts a selection gathers, that every paragraph of
// an object and of its note bodies is reformatted, sentinels included, and that undo gives back
// each glyph's and paragraph's set and each layout's auto-fit, however often it is repeated; the
// layout command's undo list and its notices.
#include "EditingFixture.h"

#include "editing/CmdFormatAll.h"
#include "editing/CmdFormatLayout.h"
#include "model/GlyphSink.h"
#include "model/glyphs/GlyphNote.h"
#include "support/RecordingAssertHandler.h"

namespace EditingTest {

using namespace ModelTest;
using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

// Adds 10 to every run's height and 100 to every paragraph's left indent: a change that
// compounds, so a glyph or paragraph that undo missed shows.
class CCmdGrowAll : public CCmdFormatAll {
public:
    CCmdGrowAll* BaseClone() const override { return new CCmdGrowAll(*this); }

protected:
    // Walks the glyphs from first up to last in runs that share one attribute set. A delta sets a
    // height outright, so each run needs its own, made from the height it had: runs of 200 and 240
    // become 210 and 250, where a single delta would level them.
    void VisitParagraph(CParagraph* paragraph, CParagraph::iterator first, CParagraph::iterator last) override {
        for (auto at = first; at != last;) {
            const CGlyphAtts* atts = at->GetAtts();
            auto end = at;
            // Runs are told apart by the address of their set, not by its values.
            while (end != last && end->GetAtts() == atts)
                ++end;
            paragraph->ApplyDelta(at, end, Delta(GlyphInt::Height, atts->Get(GlyphInt::Height) + 10).get());
            // The walk goes on from an iterator taken before ApplyDelta, so it relies on a format
            // change leaving the paragraph's iterators usable.
            at = end;
        }
        // Reads the present indent first, so a second visit would give 200 instead of 100 and show
        // up in the tests.
        paragraph->ApplyDelta(Delta(ParaInt::LeftIndent, paragraph->GetAtts()->Get(ParaInt::LeftIndent) + 100).get());
    }
};

// Leaves VisitParagraph to the base.
class CCmdNoChange : public CCmdFormatAll {
public:
    CCmdNoChange* BaseClone() const override { return new CCmdNoChange(*this); }
};

class CmdFormatAllTest : public EditingFixture {
protected:
    // A note reference after "ab" with the body "xy\nz".
    CVantri* AddNote() {
        // The first paragraph needs at least two glyphs, since the reference goes in at position
        // 2. The body is returned as a plain pointer: the note, held by the text after this
        // function ends, keeps it alive.
        const Kernel::CPtr<CGlyphNote> note(new CGlyphNote());
        {
            const std::unique_ptr<CGlyphSink> sink(Pos(0, 2).NewSink());
            sink->Add(note.get());
        }
        CVantri* body = note->GetBody();
        CMarkedText(body, u"xy\nz");
        return body;
    }
    int Height(const CVantri& vantri, int paragraph, int glyph) const {
        return vantri.GetParagraph(paragraph)->GetState(glyph).GetAtts()->Get(GlyphInt::Height);
    }
    int LeftIndent(const CVantri& vantri, int paragraph) const {
        return vantri.GetParagraph(paragraph)->GetAtts()->Get(ParaInt::LeftIndent);
    }
};

TEST_F(CmdFormatAllTest, TwoRangesInOneObjectGiveOneEntryWithTheFirstRangesLayout) {
    Set(u"a[b]c\nd^e|f");
    auto* command = new CCmdGrowAll();
    // This reference keeps the command alive for the questions asked after Run, whatever the
    // command list does with it.
    const Kernel::CPtr<ZKCmd> held(command);
    ASSERT_TRUE(Run(command));
    ASSERT_EQ(command->GetVantris().size(), 1u);
    EXPECT_EQ(command->GetVantris()[0].get(), m_vantri.get());
    ASSERT_EQ(command->GetLayoutUndos().size(), 1u);
    EXPECT_EQ(command->GetLayoutUndos()[0].layout.get(), m_layout.get());
    // Every glyph once, the paragraph ends and the end-of-text glyph included.
    const int base = Height(*m_vantri, 0, 0) - 10;
    for (int p = 0; p < m_vantri->size(); ++p) {
        for (int g = 0; g < Paragraph(p)->size(); ++g)
            EXPECT_EQ(Height(*m_vantri, p, g), base + 10) << p << "," << g;
        EXPECT_EQ(LeftIndent(*m_vantri, p), 100) << p;
    }
}

TEST_F(CmdFormatAllTest, ARangeInANoteBodyFormatsTheOwnerWithItsNotes) {
    Set(u"abcd");
    CVantri* body = AddNote();
    const int mainBefore = Height(*m_vantri, 0, 0);
    // This glyph is in the body's second paragraph, outside the range selected below, so its
    // growth shows that the whole body is formatted and not just the selection.
    const int bodyBefore = Height(*body, 1, 0);
    // The range carries no layout. The command still makes one layout entry for the owner, and its
    // layout is null.
    m_selection.SetRange(CLogPos(body->GetParagraph(0), 0), CLogPos(body->GetParagraph(0), 1), nullptr);
    auto* command = new CCmdGrowAll();
    const Kernel::CPtr<ZKCmd> held(command);
    ASSERT_TRUE(Run(command));
    ASSERT_EQ(command->GetVantris().size(), 1u);
    EXPECT_EQ(command->GetVantris()[0].get(), m_vantri.get());
    ASSERT_EQ(command->GetLayoutUndos().size(), 1u);
    EXPECT_EQ(command->GetLayoutUndos()[0].layout.get(), nullptr);
    EXPECT_EQ(Height(*m_vantri, 0, 0), mainBefore + 10);
    EXPECT_EQ(Height(*body, 1, 0), bodyBefore + 10);
    // The body "xy\nz" fills paragraphs 0 and 1, so index 2 is the one after the text.
    EXPECT_EQ(LeftIndent(*body, 2), 100);  // the body's sentinel
    EXPECT_TRUE(TestSupport::ModelIsWhole(*body));
}

TEST_F(CmdFormatAllTest, UndoRedoUndoGivesBackEveryGlyphParagraphAndAutoFit) {
    Set(u"ab^cd\nef|");
    CVantri* body = AddNote();
    m_layout->SetTextAutoFit(TextAutoFit::ShrinkOnOverflow, 0.75);
    // The command composes the layout before it records: the scale it gives back is the one
    // that composition left.
    m_layout->Compose(true);
    // Read back after composing instead of expecting 0.75, because composition may settle on
    // another scale.
    const double scale = m_layout->GetTextScale();
    // Recording starts after the setup, so only what the command, its undos and its redo send is
    // counted.
    CChangeRecorder changes(m_root->GetEventRouter());
    const CTextSnapshot mainBefore(*m_vantri);
    const CTextSnapshot bodyBefore(*body);
    ASSERT_TRUE(Run(new CCmdGrowAll()));
    // Formatting the whole text turns the auto-fit off and the scale back to 1, which is why undo
    // has a layout state to restore.
    EXPECT_EQ(m_layout->GetTextAutoFit(), TextAutoFit::None);
    EXPECT_EQ(m_layout->GetTextScale(), 1.0);
    EXPECT_FALSE(CTextSnapshot(*m_vantri) == mainBefore);
    const CTextSnapshot mainAfter(*m_vantri);
    const CTextSnapshot bodyAfter(*body);
    // Undo, redo, undo: the second undo shows that redo recorded afresh, or kept, all that undo
    // needs.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(m_commands.Undo());
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == mainBefore) << round;
        EXPECT_TRUE(CTextSnapshot(*body) == bodyBefore) << round;
        EXPECT_EQ(m_layout->GetTextAutoFit(), TextAutoFit::ShrinkOnOverflow);
        EXPECT_EQ(m_layout->GetTextScale(), scale);
        if (round == 0) {
            ASSERT_TRUE(m_commands.Redo());
            EXPECT_TRUE(CTextSnapshot(*m_vantri) == mainAfter);
            EXPECT_TRUE(CTextSnapshot(*body) == bodyAfter);
        }
    }
    // One notice each for the run, the undo, the redo and the second undo, although the main text
    // and the note body both change every time.
    EXPECT_EQ(changes.TakeTypes(), std::vector<Change::Type>(4, Change::Format));
    EXPECT_TRUE(TestSupport::ModelIsWhole(*body));
}

TEST_F(CmdFormatAllTest, AWholeTextCommandThatChangesNoParagraphIsReported) {
    Set(u"ab|");
    const CTextSnapshot before(*m_vantri);
    RecordingAssertHandler asserts;
    // The base's VisitParagraph changes nothing. The command still succeeds, but it reports that
    // no paragraph was changed.
    ASSERT_TRUE(Run(new CCmdNoChange()));
    EXPECT_TRUE(asserts.HasReport(c_formatAllNoParagraphChange));
    EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
}

TEST_F(CmdFormatAllTest, TheLayoutCommandWithNoChangeRecordsAndNotifies) {
    Set(u"a[b]c^d|");
    m_layout->SetTextAutoFit(TextAutoFit::BestFit, 0.5);
    CChangeRecorder changes(m_root->GetEventRouter());
    // With noAutoFit the scale passed along is not used either: the layout stays at BestFit and
    // 0.5, not 2.0. The old values are recorded all the same and a layout notice goes out.
    auto* command = new CCmdFormatLayout(CCmdFormatLayout::noAutoFit, 2.0);
    const Kernel::CPtr<ZKCmd> held(command);
    ASSERT_TRUE(Run(command));
    // Both ranges lie in the same layout, which is recorded once.
    ASSERT_EQ(command->GetUndoList().size(), 1u);
    EXPECT_TRUE(command->IsInUndo(m_layout.get()));
    EXPECT_EQ(command->GetUndoList()[0].autoFit, TextAutoFit::BestFit);
    EXPECT_EQ(command->GetUndoList()[0].scale, 0.5);
    EXPECT_EQ(m_layout->GetTextAutoFit(), TextAutoFit::BestFit);
    EXPECT_EQ(m_layout->GetTextScale(), 0.5);
    EXPECT_EQ(changes.TakeTypes(), std::vector<Change::Type>{Change::Layout});
}

TEST_F(CmdFormatAllTest, TheLayoutCommandSetsTheAutoFitAndUndoGivesTheOldOneBack) {
    Set(u"ab^cd|");
    m_layout->SetTextAutoFit(TextAutoFit::ShrinkOnOverflow, 0.5);
    ASSERT_TRUE(Run(new CCmdFormatLayout(TextAutoFit::BestFit, 1.25)));
    EXPECT_EQ(m_layout->GetTextAutoFit(), TextAutoFit::BestFit);
    EXPECT_EQ(m_layout->GetTextScale(), 1.25);
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(m_layout->GetTextAutoFit(), TextAutoFit::ShrinkOnOverflow);
    EXPECT_EQ(m_layout->GetTextScale(), 0.5);
    ASSERT_TRUE(m_commands.Redo());
    EXPECT_EQ(m_layout->GetTextAutoFit(), TextAutoFit::BestFit);
}

TEST_F(CmdFormatAllTest, AnAlignmentWithoutTheArtisticFlagIsReportedAndStillSet) {
    Set(u"ab|");
    RecordingAssertHandler asserts;
    ASSERT_TRUE(Run(new CCmdFormatLayout(Align::Center, false)));
    // The missing flag is only reported; the alignment is set regardless.
    EXPECT_TRUE(asserts.HasReport(c_formatLayoutNotArtistic));
    EXPECT_EQ(m_layout->GetArtisticAlignType(), Align::Center);
}

} // namespace
} // namespace EditingTest
