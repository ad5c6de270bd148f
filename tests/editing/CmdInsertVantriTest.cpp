// Inserting the text of another flowing-text object: its paragraphs arrive with their formatting,
// as copies not yet checked for spelling; the source stays as it was; an object into itself; a
// source of another root; undo and redo.
#include "EditingFixture.h"

#include "editing/CmdInsertVantri.h"
#include "model/glyphs/GlyphSymbol.h"

namespace EditingTest {

using namespace ModelTest;
using namespace Vantri;

namespace {

class CmdInsertVantriTest : public EditingFixture {
protected:
    // A second object of the fixture's root, not shown, with the marked text checked for spelling.
    Kernel::CPtr<CVantri> Source(CRoot* root, std::u16string_view text) {
        Kernel::CPtr<CVantri> source = root->GetFactory()->NewVantri();
        root->Append(source.get());
        CMarkedText(source.get(), text);
        for (int i = 0; i + 1 < source->size(); ++i) {
            CParagraph* paragraph = source->GetParagraph(i);
            paragraph->SetIgnoreSpellErrors(paragraph->begin(), paragraph->end(), SpellStatus::Correct);
        }
        return source;
    }
    Kernel::CPtr<CVantri> Source(std::u16string_view text) { return Source(m_root.get(), text); }

    static Kernel::CValuePtr<CParaAtts> Indented(const CParagraph* paragraph) {
        return paragraph->GetAtts()->ApplyToCopy(Delta(ParaInt::LeftIndent, 720).get());
    }
};

TEST_F(CmdInsertVantriTest, TwoParagraphsIntoAParagraphGiveThree) {
    const Kernel::CPtr<CVantri> source = Source(u"X\nY");
    source->GetParagraph(0)->SetAtts(Indented(source->GetParagraph(0)).get());
    const CTextSnapshot sourceBefore(*source);
    Set(u"ab|cd");
    const CTextSnapshot before(*m_vantri);
    ASSERT_TRUE(Run(new CCmdInsertVantri(source.get())));
    EXPECT_EQ(Marked(), u"abX\nY\n|cd");
    // The copied paragraph ends bring their formatting; the last paragraph keeps the old one's.
    EXPECT_EQ(Paragraph(0)->GetAtts().get(), source->GetParagraph(0)->GetAtts().get());
    EXPECT_EQ(Paragraph(1)->GetAtts().get(), source->GetParagraph(1)->GetAtts().get());
    EXPECT_EQ(Paragraph(2)->GetAtts().get(), before.paragraphs[0].paraAtts);
    // New objects, as text not checked yet; the source keeps its own.
    EXPECT_NE(Paragraph(0)->GetLastGlyph(), source->GetParagraph(0)->GetLastGlyph());
    EXPECT_EQ(Statuses(*Paragraph(0)).substr(2), "00");
    EXPECT_EQ(Statuses(*Paragraph(1)), "00");
    EXPECT_TRUE(CTextSnapshot(*source) == sourceBefore);
    EXPECT_EQ(Statuses(*source->GetParagraph(0)), "11");

    const CTextSnapshot afterDo(*m_vantri);
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(Marked(), u"ab|cd");
    EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
    // Redo brings back the very copies, without reading the source again.
    source->SetText(CString(u"changed"));
    ASSERT_TRUE(m_commands.Redo());
    EXPECT_TRUE(CTextSnapshot(*m_vantri) == afterDo);
    EXPECT_TRUE(TestSupport::ModelIsWhole(*source));
}

TEST_F(CmdInsertVantriTest, SelectionsAndSources) {
    struct Case {
        const char* name;
        std::u16string_view marked;
        bool toEnd;
        std::u16string_view source;
        std::u16string_view afterDo;
    } const cases[] = {
        {"an empty source gives one paragraph end", u"ab|cd", false, u"", u"ab\n|cd"},
        {"replacing a selection", u"a^bc|d", false, u"XY", u"aXY\n|d"},
        // The last paragraph rule: no empty paragraph is left behind at the end.
        {"to the end of the text", u"a^bc", true, u"X\nY", u"aX\nY|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Kernel::CPtr<CVantri> source = Source(c.source);
        Set(c.marked, c.toEnd);
        const std::u16string before = Marked();
        const CTextSnapshot snapshot(*m_vantri);
        ASSERT_TRUE(Run(new CCmdInsertVantri(source.get())));
        EXPECT_EQ(Marked(), c.afterDo);
        ASSERT_TRUE(m_commands.Undo());
        EXPECT_EQ(Marked(), before);
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == snapshot);
        m_commands.Clear();
        m_root->Remove(source.get());
    }
}

TEST_F(CmdInsertVantriTest, ADataGlyphIsCopied) {
    const Kernel::CPtr<CVantri> source = Source(u"");
    const Kernel::CPtr<CGlyph> symbol(new CGlyphSymbol(u'S'));
    source->GetParagraph(0)->Insert(source->GetParagraph(0)->begin(), symbol.get(), source->gbegin()->GetAtts());
    Set(u"a|b");
    ASSERT_TRUE(Run(new CCmdInsertVantri(source.get())));
    CGlyph* copy = Paragraph(0)->GetState(1).GetGlyph();
    EXPECT_NE(copy, symbol.get());
    EXPECT_NE(DynamicDownCast<CGlyphSymbol>(copy), nullptr);
}

TEST_F(CmdInsertVantriTest, AnObjectIntoItself) {
    Set(u"ab|cd");
    ASSERT_TRUE(Run(new CCmdInsertVantri(m_vantri.get())));
    EXPECT_EQ(Marked(), u"ababcd\n|cd");
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(Marked(), u"ab|cd");
}

TEST_F(CmdInsertVantriTest, ARepeatInsertsTheSameSourceAgain) {
    const Kernel::CPtr<CVantri> source = Source(u"X");
    Set(u"a|b");
    auto* command = new CCmdInsertVantri(source.get());
    ASSERT_TRUE(Run(command));
    ASSERT_TRUE(m_commands.Repeat(&m_selection));
    EXPECT_EQ(Marked(), u"aX\nX\n|b");
    const auto* clone = static_cast<const CCmdInsertVantri*>(m_commands.GetNextUndo());
    EXPECT_NE(clone, command);
    EXPECT_EQ(clone->GetSource(), source.get());
}

// Copies of another root's text carry sets of that root's style sheet; they must arrive bound to
// this one's, as the model check demands of every glyph and paragraph end.
TEST_F(CmdInsertVantriTest, ASourceOfAnotherRootIsBoundToThisStyleSheet) {
    CRoot other;
    const Kernel::CPtr<CVantri> source = Source(&other, u"X\nY");
    ASSERT_NE(source->GetStyleSheet(), m_vantri->GetStyleSheet());
    Set(u"ab|cd");
    ASSERT_TRUE(Run(new CCmdInsertVantri(source.get())));
    EXPECT_EQ(Marked(), u"abX\nY\n|cd");
    EXPECT_EQ(Paragraph(0)->GetState(2).GetAtts()->GetStyleSheet(), m_root->GetStyleSheet());
    EXPECT_EQ(Paragraph(1)->GetAtts()->GetStyleSheet(), m_root->GetStyleSheet());
    EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
    EXPECT_EQ(source->GetParagraph(0)->GetAtts()->GetStyleSheet(), other.GetStyleSheet());
    EXPECT_TRUE(TestSupport::ModelIsWhole(*source));
    m_commands.Clear();
}

TEST_F(CmdInsertVantriTest, WithoutASourceNothingIsInserted) {
    Set(u"a^b|c");
    auto* command = new CCmdInsertVantri();
    EXPECT_EQ(command->GetDescription(80), CString(u"Paste Vantri"));
    EXPECT_STREQ(command->GetRuntimeClass()->m_lpszClassName, "CCmdInsertVantri");
    ASSERT_TRUE(Run(command));
    EXPECT_EQ(Marked(), u"a|c");
}

} // namespace
} // namespace EditingTest
