// Moving text: a table of moves checked after Do, Undo and Redo (the text, the selection, the very
// glyphs and their formatting); the target's formatting taken or not; data glyphs moving as the
// same objects; moves that cannot be undone exactly are refused.
#include "EditingFixture.h"

#include "editing/CmdMoveText.h"
#include "model/GlyphSink.h"
#include "model/glyphs/GlyphNote.h"
#include "model/glyphs/GlyphSymbol.h"
#include "support/NoteGlyphs.h"

namespace EditingTest {

using namespace ModelTest;
using namespace Vantri;

namespace {

class CmdMoveTextTest : public EditingFixture {
protected:
    // Sets the text and the selection from marked text in which '#' names the target; toEnd puts
    // the caret, and targetAtEnd the target, in the sentinel.
    CLogPos SetWithTarget(std::u16string_view marked, bool toEnd = false, bool targetAtEnd = false) {
        const CMarkedText text(m_vantri.get(), marked, u"|^#");
        const CLogPos caret = toEnd ? m_vantri->gend() : text[u'|'];
        m_selection.SetRange(text[u'^'], caret, m_layout.get());
        return targetAtEnd ? m_vantri->gend() : text[u'#'];
    }
    const CLogGlyphState& State(int paragraph, int glyph) const { return Paragraph(paragraph)->GetState(glyph); }
    Kernel::CValuePtr<CParaAtts> Indented(int paragraph) const {
        return Paragraph(paragraph)->GetAtts()->ApplyToCopy(Delta(ParaInt::LeftIndent, 720 * (paragraph + 1)).get());
    }
};

TEST_F(CmdMoveTextTest, MovesAndTheirUndoAndRedo) {
    struct Case {
        const char* name;
        std::u16string_view marked;
        bool toEnd;
        bool targetAtEnd;
        std::u16string_view afterDo;    // the caret stays where the text was taken from
        std::u16string_view afterUndo;  // the text stands selected at its old place
    } const cases[] = {
        {"a word before its place", u"#ab ^cd|", false, false, u"cdab |", u"ab ^cd|"},
        {"a word after its place", u"^ab| cd#", false, false, u"| cdab", u"^ab| cd"},
        {"a word within its paragraph", u"a^bc|de#f", false, false, u"a|debcf", u"a^bc|def"},
        {"to its own end", u"a^bc|#d", false, false, u"abc|d", u"a^bc|d"},
        // The target paragraph splits where the moved paragraph end goes; the source paragraphs join.
        {"across a paragraph end, into its first paragraph", u"x#a^b\nc|d", false, false, u"xb\nca|d", u"xa^b\nc|d"},
        {"across a paragraph end, into an earlier paragraph", u"w#x\na^b\nc|d", false, false, u"wb\ncx\na|d",
         u"wx\na^b\nc|d"},
        {"forward into a later paragraph", u"a^b\nc|d\ne#f", false, false, u"a|d\neb\ncf", u"a^b\nc|d\nef"},
        // The text's last paragraph end stays; the target gets a new one.
        {"reaching the end of the text", u"w#x\na^bc", true, false, u"wbc\nx\na|", u"wx\na^bc¶|"},
        // The target is a paragraph end: it takes over.
        {"reaching the end, to a paragraph end", u"wx#\na^bc", true, false, u"wxbc\na|", u"wx\na^bc¶|"},
        {"the whole last paragraph", u"w#x\n^abc", true, false, u"wabc\nx\n|", u"wx\n^abc¶|"},
        {"to the start, reaching the end", u"#ab\nc^d", true, false, u"d\nab\nc|", u"ab\nc^d¶|"},
        // Nothing but the last paragraph end selected: only a paragraph end arrives.
        {"only the last paragraph end", u"a#b\ncd^", true, false, u"a\nb\ncd|", u"ab\ncd^¶|"},
        {"only the last paragraph end, to a paragraph end", u"ab#\ncd^", true, false, u"ab\ncd|", u"ab\ncd^¶|"},
        {"a target in the sentinel", u"^ab|\ncd", false, true, u"|\ncdab", u"^ab|\ncd"},
    };
    for (const bool take : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(take ? "target formatting" : "own formatting");
            const CLogPos target = SetWithTarget(c.marked, c.toEnd, c.targetAtEnd);
            // Formatting of its own for each paragraph and each glyph, which a wrong join or split, or
            // an undo that keeps the target's formatting, moves.
            for (int p = 0; p + 1 < m_vantri->size(); ++p) {
                CParagraph* paragraph = Paragraph(p);
                paragraph->SetAtts(Indented(p).get());
                for (int g = 0; g < paragraph->size(); ++g)
                    paragraph->ApplyDelta(paragraph->At(g), paragraph->At(g + 1),
                                          Delta(GlyphInt::Height, 200 + 20 * g).get());
            }
            const CTextSnapshot before(*m_vantri);
            ASSERT_TRUE(Run(new CCmdMoveText(target, take)));
            EXPECT_EQ(Marked(), c.afterDo);
            EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
            const CTextSnapshot afterDo(*m_vantri);
            for (int round = 0; round < 2; ++round) {
                SCOPED_TRACE(round);
                ASSERT_TRUE(m_commands.Undo());
                EXPECT_EQ(Marked(), c.afterUndo);
                EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
                EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
                ASSERT_TRUE(m_commands.Redo());
                EXPECT_EQ(Marked(), c.afterDo);
                EXPECT_TRUE(CTextSnapshot(*m_vantri) == afterDo);
                EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
            }
            m_commands.Clear();
        }
    }
}

// The moved glyphs are the very objects; their sets are their own or the target's, and in both
// cases they are to be checked for spelling again.
TEST_F(CmdMoveTextTest, TheMovedGlyphsTakeTheTargetsFormattingOnlyWhenAsked) {
    for (const bool take : {false, true}) {
        SCOPED_TRACE(take ? "target formatting" : "own formatting");
        const CLogPos target = SetWithTarget(u"^ab| #cd");
        CParagraph* paragraph = Paragraph(0);
        // "b" and the target "cd" italic: the moved text holds two sets.
        paragraph->ApplyDelta(paragraph->At(1), paragraph->At(2), Delta(GlyphBool::IsItalic, true).get());
        paragraph->ApplyDelta(paragraph->At(3), paragraph->At(5), Delta(GlyphBool::IsItalic, true).get());
        paragraph->SetIgnoreSpellErrors(paragraph->begin(), paragraph->end(), SpellStatus::Correct);
        CGlyph* a = paragraph->GetState(0).GetGlyph();
        ASSERT_TRUE(Run(new CCmdMoveText(target, take)));
        EXPECT_EQ(Marked(), u"| abcd");
        EXPECT_EQ(State(0, 1).GetGlyph(), a);
        EXPECT_EQ(State(0, 1).GetAtts()->Get(GlyphBool::IsItalic), take);
        EXPECT_TRUE(State(0, 2).GetAtts()->Get(GlyphBool::IsItalic));
        EXPECT_TRUE(State(0, 3).GetAtts()->Get(GlyphBool::IsItalic));
        EXPECT_EQ(Statuses(*Paragraph(0)).substr(1, 2), "00");
        ASSERT_TRUE(m_commands.Undo());
        EXPECT_EQ(Marked(), u"^ab| cd");
        EXPECT_FALSE(State(0, 0).GetAtts()->Get(GlyphBool::IsItalic));
        EXPECT_TRUE(State(0, 1).GetAtts()->Get(GlyphBool::IsItalic));
        m_commands.Clear();
    }
}

// Reaching the end of the text onto a paragraph end: that paragraph takes the moved paragraph's
// formatting, and undo gives its own back.
TEST_F(CmdMoveTextTest, ATargetParagraphEndTakesOverTheMovedParagraphsFormatting) {
    const CLogPos target = SetWithTarget(u"wx#\na^bc", true);
    Paragraph(0)->SetAtts(Indented(0).get());
    const Kernel::CValuePtr<CParaAtts> first = Paragraph(0)->GetAtts();
    const Kernel::CValuePtr<CParaAtts> last = Paragraph(1)->GetAtts();
    auto* command = new CCmdMoveText(target, false);
    ASSERT_TRUE(Run(command));
    EXPECT_EQ(command->GetLastEopState(), CCmdMoveText::TookOver);
    EXPECT_EQ(Paragraph(0)->GetAtts().get(), last.get());
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(command->GetLastEopState(), CCmdMoveText::Nothing);
    EXPECT_EQ(Paragraph(0)->GetAtts().get(), first.get());
    EXPECT_EQ(Paragraph(1)->GetAtts().get(), last.get());
}

TEST_F(CmdMoveTextTest, ANoteReferenceAndAFieldMoveAsTheSameObjects) {
    const CLogPos target = SetWithTarget(u"#xy ^ab|");
    const Kernel::CPtr<CGlyphNote> note(new CGlyphNote());
    const Kernel::CPtr<CGlyph> symbol(new CGlyphSymbol(u'S'));
    {
        const std::unique_ptr<CGlyphSink> sink(Pos(0, 4).NewSink());
        sink->Add(note.get());
        sink->Add(symbol.get());
    }
    // "xy a" note symbol "b": select from the note to the end.
    m_selection.SetRange(Pos(0, 4), Pos(0, 7), m_layout.get());
    CVantri* body = note->GetBody();
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(Run(new CCmdMoveText(target, false)));
    EXPECT_EQ(State(0, 0).GetGlyph(), note.get());
    EXPECT_EQ(State(0, 1).GetGlyph(), symbol.get());
    EXPECT_EQ(note->GetBody(), body);
    EXPECT_EQ(body->GetRoot(), m_root.get());
    EXPECT_EQ(note->GetLogPos(), Pos(0, 0));
    EXPECT_EQ(TestSupport::NoteGlyphs(*m_vantri), std::vector<CGlyphNote*>{note.get()});
    EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(State(0, 4).GetGlyph(), note.get());
    EXPECT_EQ(State(0, 5).GetGlyph(), symbol.get());
    EXPECT_EQ(note->GetLogPos(), Pos(0, 4));
    EXPECT_TRUE(TestSupport::ModelIsWhole(*body));
}

// Undo could not put such text back where it was, so these move nothing.
TEST_F(CmdMoveTextTest, MovesThatCannotBeUndoneExactlyAreRefused) {
    const auto refused = [&](const CLogPos& target, const std::u16string& marked) {
        const CTextSnapshot before(*m_vantri);
        ASSERT_TRUE(Run(new CCmdMoveText(target, false)));
        EXPECT_EQ(Marked(), marked);
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
        ASSERT_TRUE(m_commands.Undo());
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
        m_commands.Clear();
    };
    {
        SCOPED_TRACE("a target inside the selection");
        const CLogPos target = SetWithTarget(u"a^b#c|d");
        refused(target, u"a^bc|d");
    }
    {
        SCOPED_TRACE("a target inside, the selection reaching the end");
        const CLogPos target = SetWithTarget(u"a^b#c", true);
        refused(target, u"a^bc¶|");
    }
    {
        SCOPED_TRACE("several ranges");
        Set(u"[ab]c^de|f");
        refused(Pos(0, 6), u"[ab]c^de|f");
    }
    {
        SCOPED_TRACE("another object");
        const Kernel::CPtr<CVantri> other = m_root->GetFactory()->NewVantri();
        m_root->Append(other.get());
        other->SetText(CString(u"xyz"));
        Set(u"a^bc|d");
        refused(other->gbegin(), u"a^bc|d");
        EXPECT_EQ(TextOf(*other), u"xyz");
    }
}

TEST_F(CmdMoveTextTest, AnswersOfTheCommand) {
    const Kernel::CPtr<CCmdMoveText> command(new CCmdMoveText(Pos(0, 0), true));
    EXPECT_FALSE(command->CanRepeat(&m_selection));
    EXPECT_TRUE(command->CanUndo());
    EXPECT_TRUE(command->IsEdit());
    EXPECT_EQ(command->GetDescription(80), CString());
    const Kernel::CPtr<CCmdMoveText> copy(command->BaseClone());
    EXPECT_TRUE(copy->GetTarget() == command->GetTarget());
    EXPECT_FALSE(copy->GetMovedRange().HasPosition());
}

} // namespace
} // namespace EditingTest
