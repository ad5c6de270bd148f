// The replace-text command through a content command of its own: what Do, Undo and Redo leave of
// the text, its formatting and the selection; the last-paragraph rule; the attributes the new
// content takes; the change events; an import that throws halfway.
#include "EditingFixture.h"

#include "editing/CmdInsertText.h"
#include "editing/CmdReplaceText.h"
#include "model/GlyphSink.h"
#include "model/glyphs/GlyphEop.h"

#include <stdexcept>

namespace EditingTest {

using namespace ModelTest;
using namespace Vantri;

namespace {

// Adds its content, pass by pass; a line feed becomes a paragraph end carrying `eopAtts` when
// they are given. With throwAfter ≥ 0 it throws once that many glyphs went in.
class CCmdInsertContent : public CCmdReplaceText {
public:
    explicit CCmdInsertContent(std::vector<std::u16string> passes) : m_passes(std::move(passes)) {}
    explicit CCmdInsertContent(std::u16string text) : CCmdInsertContent(std::vector<std::u16string>{std::move(text)}) {}

    CCmdInsertContent* BaseClone() const override { return new CCmdInsertContent(*this); }
    void Apply(CSelection* selection) override {
        m_pass = 0;
        CCmdReplaceText::Apply(selection);
    }

    Kernel::CValuePtr<CParaAtts> eopAtts;
    Kernel::CValuePtr<CGlyphAttsDelta> eopDelta;
    int throwAfter = -1;

protected:
    CCmdInsertContent(const CCmdInsertContent& other) : CCmdReplaceText(other), m_passes(other.m_passes) {}

    void ImportAt(CGlyphSink* sink) override {
        int added = 0;
        for (const char16_t c : m_passes[std::size_t(m_pass)]) {
            if (added++ == throwAfter)
                throw std::runtime_error("import");
            if (c != u'\n' || eopAtts == nullptr) {
                sink->Add(c);
                continue;
            }
            const CSinkAttsSession keep(sink);
            if (eopDelta != nullptr)
                sink->ApplyToGlyphAtts(eopDelta.get());
            const Kernel::CPtr<CGlyph> eop(new CGlyphEop(eopAtts.get()));
            sink->Add(eop.get());
        }
    }
    bool AdvanceToNextImport(CSelection*) override { return ++m_pass < int(m_passes.size()); }

private:
    std::vector<std::u16string> m_passes;
    int m_pass = 0;
};

using CmdReplaceTextTest = EditingFixture;

TEST_F(CmdReplaceTextTest, DoUndoAndRedoLeaveTheTextAndTheSelection) {
    struct Case {
        const char* name;
        std::u16string_view marked;
        bool toEnd;
        std::vector<std::u16string> content;
        bool smartTrim;
        bool selectNew;
        std::u16string_view before;  // as the marks read it back
        std::u16string_view afterDo;
        std::u16string_view afterRedo;
    } const cases[] = {
        {"caret", u"ab|cd", false, {u"XY"}, false, false, u"ab|cd", u"abXY|cd", u"abXY|cd"},
        {"forward selection", u"a^bc|d", false, {u"X"}, false, false, u"a^bc|d", u"aX|d", u"aX|d"},
        {"backward selection", u"a|bc^d", false, {u"X"}, false, false, u"a|bc^d", u"aX|d", u"aX|d"},
        // Redo does not select the new text again.
        {"select new text", u"ab|cd", false, {u"XY"}, false, true, u"ab|cd", u"ab^XY|cd", u"abXY|cd"},
        {"content with a paragraph end", u"ab|cd", false, {u"X\nY"}, false, false, u"ab|cd", u"abX\nY|cd", u"abX\nY|cd"},
        {"across a paragraph end", u"a^b\nc|d", false, {u"X"}, false, false, u"a^b\nc|d", u"aX|d", u"aX|d"},
        {"two ranges", u"[ab]c^de|f", false, {u"X"}, false, false, u"[ab]c^de|f", u"cX|f", u"cX|f"},
        // Two passes: the caret goes back to the begin of the first.
        {"two passes", u"ab|cd", false, {u"X", u"YZ"}, false, false, u"ab|cd", u"ab|XYZcd", u"abXYZ|cd"},
        {"smart trim at the end", u"a^bc", true, {u"X"}, true, false, u"a^bc¶|", u"aX|", u"aX|"},
        // The last paragraph end stays the text's: no empty paragraph after the content.
        {"to the end, ending in a paragraph end", u"a^bc", true, {u"X\n"}, true, false, u"a^bc¶|", u"aX|", u"aX|"},
        {"to the end without smart trim", u"a^bc", true, {u"X\n"}, false, false, u"a^bc¶|", u"aX|", u"aX|"},
        {"paragraph end inside, to the end", u"a^bc", true, {u"X\nY\n"}, true, false, u"a^bc¶|", u"aX\nY|", u"aX\nY|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(c.marked, c.toEnd);
        ASSERT_EQ(Marked(), c.before);
        const CTextSnapshot before(*m_vantri);
        auto* command = new CCmdInsertContent(c.content);
        command->SetIsSmartTrimEop(c.smartTrim);
        command->SetIsSelectNewText(c.selectNew);
        ASSERT_TRUE(Run(command));
        EXPECT_EQ(Marked(), c.afterDo);
        const CTextSnapshot afterDo(*m_vantri);
        ASSERT_TRUE(m_commands.Undo());
        EXPECT_EQ(Marked(), c.before);
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
        ASSERT_TRUE(m_commands.Redo());
        EXPECT_EQ(Marked(), c.afterRedo);
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == afterDo);
        ASSERT_TRUE(m_commands.Undo());
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
        EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
        m_commands.Clear();
    }
}

// Content ending in a paragraph end, put in up to the end of the text: the text's last mark takes
// the inserted last paragraph's formatting, and undo gives the old formatting back.
TEST_F(CmdReplaceTextTest, TheLastParagraphMarkTakesTheFormattingOfTheInsertedParagraph) {
    Set(u"a^bc", true);
    const Kernel::CValuePtr<CParaAtts> indented = Paragraph(0)->GetAtts()->ApplyToCopy(Delta(ParaInt::LeftIndent, 720).get());
    const CTextSnapshot before(*m_vantri);
    const Kernel::CValuePtr<CParaAtts> paraBefore = Paragraph(0)->GetAtts();
    auto* command = new CCmdInsertContent(u"X\n");
    command->eopAtts = indented;
    command->eopDelta = Delta(GlyphInt::Weight, 700);
    command->SetIsSmartTrimEop(true);
    ASSERT_TRUE(Run(command));
    ASSERT_EQ(m_vantri->size(), 2);
    EXPECT_EQ(Paragraph(0)->GetAtts().get(), indented.get());
    EXPECT_EQ(Paragraph(0)->GetState(2).GetAtts()->Get(GlyphInt::Weight), 700);  // its mark
    EXPECT_NE(Paragraph(0)->GetState(1).GetAtts()->Get(GlyphInt::Weight), 700);
    const CTextSnapshot afterDo(*m_vantri);

    m_commands.Undo();
    EXPECT_EQ(Paragraph(0)->GetAtts().get(), paraBefore.get());
    EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
    m_commands.Redo();
    EXPECT_TRUE(CTextSnapshot(*m_vantri) == afterDo);
    m_commands.Undo();
    EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
}

TEST_F(CmdReplaceTextTest, TheNewContentTakesTheAttributesOfWhatItReplacedOrWereSetAtTheCaret) {
    // Replaced text: "BC" bold, so the X that replaces it is bold too.
    Set(u"a^bc|d");
    Paragraph(0)->ApplyDelta(Paragraph(0)->At(1), Paragraph(0)->At(3), Delta(GlyphInt::Weight, 700).get());
    ASSERT_TRUE(Run(new CCmdInsertText(u"X")));
    EXPECT_EQ(Marked(), u"aX|d");
    EXPECT_EQ(Paragraph(0)->GetState(1).GetAtts()->Get(GlyphInt::Weight), 700);
    EXPECT_NE(Paragraph(0)->GetState(0).GetAtts()->Get(GlyphInt::Weight), 700);
    m_commands.Clear();

    // A caret with attributes set (bold switched on): the typed text takes them, and undo gives
    // the caret the same set attributes back.
    Set(u"ab|cd");
    const Kernel::CValuePtr<CGlyphAtts> bold = m_selection.GetGlyphAtts()->ApplyToCopy(Delta(GlyphInt::Weight, 700).get());
    m_selection.SetGlyphAtts(bold.get());
    ASSERT_TRUE(Run(new CCmdInsertText(u"X")));
    EXPECT_EQ(Paragraph(0)->GetState(2).GetAtts()->Get(GlyphInt::Weight), 700);
    m_commands.Undo();
    EXPECT_EQ(Marked(), u"ab|cd");
    ASSERT_TRUE(m_selection.HasSetGlyphAtts());
    EXPECT_EQ(m_selection.GetGlyphAtts()->Get(GlyphInt::Weight), 700);
}

// "ab|cd" with an indented paragraph; pasting "X¶Y" whose mark is centred gives "abX" the pasted
// mark and "Ycd" the old one. Undo joins them again with the old paragraph's own attributes, also
// where the paste ends in its paragraph end and the new text ends just after it.
TEST_F(CmdReplaceTextTest, UndoingAFormattedTwoParagraphPasteGivesTheParagraphItsAttributesBack) {
    struct Case {
        const char* name;
        const char16_t* content;
        const char16_t* afterDo;
    };
    const Case cases[] = {
        {"two paragraphs", u"X\nY", u"abX\nY|cd"},
        {"ending in its paragraph end", u"X\n", u"abX\n|cd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_commands.Clear();
        Set(u"ab|cd");
        Paragraph(0)->ApplyDelta(Delta(ParaInt::LeftIndent, 100).get());
        const Kernel::CValuePtr<CParaAtts> original = Paragraph(0)->GetAtts();
        const Kernel::CValuePtr<CParaAtts> pasted = original->ApplyToCopy(Delta(ParaInt::LeftIndent, 900).get());
        const CTextSnapshot before(*m_vantri);
        auto* command = new CCmdInsertContent(c.content);
        command->eopAtts = pasted;
        ASSERT_TRUE(Run(command));
        EXPECT_EQ(Marked(), c.afterDo);
        EXPECT_EQ(Paragraph(0)->GetAtts().get(), pasted.get());
        EXPECT_EQ(Paragraph(1)->GetAtts().get(), original.get());
        const CTextSnapshot afterDo(*m_vantri);

        m_commands.Undo();
        EXPECT_EQ(Marked(), u"ab|cd");
        EXPECT_EQ(Paragraph(0)->GetAtts().get(), original.get());
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
        m_commands.Redo();
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == afterDo);
        EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
    }
}

TEST_F(CmdReplaceTextTest, DoUndoAndRedoAnnounceTheirDeletionThenTheirInsertion) {
    Set(u"a^bc|d");
    CChangeRecorder changes(m_root->GetEventRouter());
    ASSERT_TRUE(Run(new CCmdInsertContent(u"X")));
    // The deletion names the caret it left; the insertion the new text, then the restored text.
    EXPECT_EQ(changes.TakeTypes(), (std::vector<Change::Type>{Change::Delete, Change::Text}));
    EXPECT_EQ(changes.TakeCounts(), (std::vector<int>{0, 1}));
    m_commands.Undo();
    EXPECT_EQ(changes.TakeTypes(), (std::vector<Change::Type>{Change::Delete, Change::Text}));
    EXPECT_EQ(changes.TakeCounts(), (std::vector<int>{0, 2}));
    m_commands.Redo();
    EXPECT_EQ(changes.TakeTypes(), (std::vector<Change::Type>{Change::Delete, Change::Text}));
    EXPECT_EQ(changes.TakeCounts(), (std::vector<int>{0, 1}));

    // At a caret nothing is deleted, so only the insertion is told, and undo only deletes.
    m_commands.Clear();
    Set(u"ab|cd");
    ASSERT_TRUE(Run(new CCmdInsertContent(u"XY")));
    EXPECT_EQ(changes.TakeTypes(), (std::vector<Change::Type>{Change::Text}));
    m_commands.Undo();
    EXPECT_EQ(changes.TakeTypes(), (std::vector<Change::Type>{Change::Delete}));
}

TEST_F(CmdReplaceTextTest, AnImportThatThrowsKeepsWhatItAddedAndUndoesExactly) {
    Set(u"ab|cd");
    const CTextSnapshot before(*m_vantri);
    CChangeRecorder changes(m_root->GetEventRouter());
    auto* command = new CCmdInsertContent(u"XYZ");
    command->throwAfter = 2;
    EXPECT_THROW(Run(command), std::runtime_error);
    EXPECT_EQ(Marked(), u"abXY|cd");
    EXPECT_EQ(changes.TakeTypes(), (std::vector<Change::Type>{Change::Text}));
    EXPECT_EQ(changes.TakeCounts(), (std::vector<int>{2}));
    EXPECT_FALSE(m_selection.IsCaretHidden());  // shown again on the way out
    ASSERT_EQ(m_commands.GetUndoCount(), 1);
    m_commands.Undo();
    EXPECT_EQ(Marked(), u"ab|cd");
    EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
}

} // namespace
} // namespace EditingTest

