// The modify-style command: a style redefined in place, renamed with and without retagging the
// text of every object and note body, a rename onto a taken name refused, when spelling must be
// checked again, and undo of the sheet and of the tags, however often it is repeated.
#include "EditingFixture.h"

#include "attributes/GlyphAttsDelta.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "editing/CmdModifyStyle.h"
#include "model/GlyphSink.h"
#include "model/glyphs/GlyphNote.h"

namespace EditingTest {

using namespace ModelTest;
using namespace Vantri;

namespace {

// Runs the modify-style command on a small tagged text and checks the style sheet, the tags and
// the resolved formatting before and after undo. SetTaggedText comes first in each test: it
// defines "Body" and "Emph", builds two paragraphs with a note and applies the styles. A test then
// makes the new definition with MakeStyle and passes it with the old name and a flag for retagging
// the text. Results are read through the sheet, through ParaStyles and GlyphStyle for the tags,
// and through State for the formatting a glyph ends up with.
class CmdModifyStyleTest : public EditingFixture {
protected:
    CStyleSheet* Sheet() { return m_root->GetStyleSheet(); }
    // Only builds the style; it is not in the sheet until the caller sets it there or a command
    // does.
    Kernel::CPtr<CStyle> MakeStyle(const CString& name, const CString& base, bool para, int height) {
        Kernel::CPtr<CStyle> style = m_root->GetFactory()->NewStyle(name, base, para);
        style->Add(Delta(GlyphInt::Height, height).get());
        return style;
    }
    // "ab" note "cd" / "ef" in paragraph style "Body", "d" in character style "Emph"; the note's
    // body "xy" in "Body" too.
    CVantri* SetTaggedText() {
        // Sets both definitions anew on each call, before any text is tagged with their names.
        Sheet()->Set(MakeStyle(u"Body", u"", true, 300).get());
        Sheet()->Set(MakeStyle(u"Emph", u"", false, 500).get());
        Set(u"abcd\nef|");
        // The note goes in between b and c and takes index 2, which moves c to 3 and d to 4. That
        // is why "Emph" is applied from 4 to 5 below and the tests look at glyph 4.
        const Kernel::CPtr<CGlyphNote> note(new CGlyphNote());
        {
            const std::unique_ptr<CGlyphSink> sink(Pos(0, 2).NewSink());
            sink->Add(note.get());
        }
        // A borrowed pointer that is used long after the local note pointer is gone, so it depends
        // on the note glyph staying in the text.
        m_body = note->GetBody();
        CMarkedText(m_body, u"xy");
        m_vantri->ApplyDelta(Delta(ParaString::Style, u"Body").get());
        // The note's body is a text object of its own, so the call on the main text does not tag
        // it.
        m_body->ApplyDelta(Delta(ParaString::Style, u"Body").get());
        m_vantri->ApplyDelta(Pos(0, 4), Pos(0, 5), Delta(GlyphString::Style, u"Emph").get());
        m_selection.SetRange(Pos(1, 0), Pos(1, 0), m_layout.get());
        return m_body;
    }
    // The paragraph style of each paragraph of the object, sentinel left out.
    static std::vector<CString> ParaStyles(const CVantri& vantri) {
        std::vector<CString> styles;
        for (int p = 0; p + 1 < vantri.size(); ++p)
            styles.push_back(vantri.GetParagraph(p)->GetAtts()->Get(ParaString::Style));
        return styles;
    }
    CString GlyphStyle(int paragraph, int glyph) const {
        return State(paragraph, glyph).GetAtts()->Get(GlyphString::Style);
    }
    const CLogGlyphState& State(int paragraph, int glyph) const { return Paragraph(paragraph)->GetState(glyph); }

    CVantri* m_body = nullptr;
};

TEST_F(CmdModifyStyleTest, RedefiningInPlaceRetagsNothingAndTheRefreshShowsTheNewDefinition) {
    SetTaggedText();
    const CTextSnapshot before(*m_vantri);
    ASSERT_EQ(State(1, 0).GetAtts()->Get(GlyphInt::Height), 300);
    ASSERT_TRUE(Run(new CCmdModifyStyle(u"Body", MakeStyle(u"Body", u"", true, 400).get(), true)));
    EXPECT_EQ(ParaStyles(*m_vantri), (std::vector<CString>{u"Body", u"Body"}));
    EXPECT_TRUE(before.paragraphs.size() == CTextSnapshot(*m_vantri).paragraphs.size());
    // The tag is still "Body", yet the glyph's height has gone from 300 to 400: its resolved
    // attributes were brought up to date from the sheet without any change of tag.
    EXPECT_EQ(State(1, 0).GetAtts()->Get(GlyphInt::Height), 400);
    ASSERT_TRUE(m_commands.Undo());
    // Both places are checked, because the sheet could be restored while the text still showed the
    // height of 400.
    EXPECT_EQ(Sheet()->Get(u"Body")->GetGlyphDelta()->Get(GlyphInt::Height), 300);
    EXPECT_EQ(State(1, 0).GetAtts()->Get(GlyphInt::Height), 300);
}

TEST_F(CmdModifyStyleTest, ARenameWithUpdateRetagsEveryObjectAndUndoGivesBackSheetAndTags) {
    SetTaggedText();
    // Formatting that belongs to the glyph itself, like the indent given to the note's body next.
    // Retagging may change the style name only and must leave both as they are.
    m_vantri->ApplyDelta(Pos(0, 4), Pos(0, 5), Delta(GlyphInt::Weight, 700).get());
    m_body->ApplyDelta(Delta(ParaInt::LeftIndent, 50).get());
    const CTextSnapshot mainBefore(*m_vantri);
    const CTextSnapshot bodyBefore(*m_body);
    auto* command = new CCmdModifyStyle(u"Emph", MakeStyle(u"Strong", u"", false, 500).get(), true);
    // A reference of the test's own, so that the command can still be read after Run has taken it.
    const Kernel::CPtr<ZKCmd> held(command);
    ASSERT_TRUE(Run(command));
    EXPECT_EQ(Sheet()->Get(u"Emph"), nullptr);
    ASSERT_NE(Sheet()->Get(u"Strong"), nullptr);
    EXPECT_EQ(GlyphStyle(0, 4), CString(u"Strong"));
    // The neighbour c never had the style and keeps the default name, so the retagging did not
    // spread beyond d.
    EXPECT_EQ(GlyphStyle(0, 3), Sheet()->GetDefaultGlyphName());
    EXPECT_EQ(State(0, 4).GetAtts()->Get(GlyphInt::Weight), 700);  // the run's own formatting stays
    // One entry for the single run in "Emph", the letter d.
    EXPECT_EQ(command->GetRetagger().GetRunEntries().size(), 1u);

    auto* rename = new CCmdModifyStyle(u"Body", MakeStyle(u"Prose", u"", true, 300).get(), true);
    const Kernel::CPtr<ZKCmd> heldRename(rename);
    ASSERT_TRUE(Run(rename));
    EXPECT_EQ(ParaStyles(*m_vantri), (std::vector<CString>{u"Prose", u"Prose"}));
    EXPECT_EQ(ParaStyles(*m_body), std::vector<CString>{u"Prose"});
    EXPECT_EQ(m_body->GetParagraph(0)->GetAtts()->Get(ParaInt::LeftIndent), 50);
    const std::size_t paras = rename->GetRetagger().GetParaEntries().size();
    // Two paragraphs of the main text and one in the note's body are the least that must have been
    // retagged.
    EXPECT_GE(paras, 3u);
    // Undo, redo and undo again. The second round leaves out the redo, so the rename of "Body"
    // ends undone and the next undo reaches the rename of "Emph".
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(m_commands.Undo());
        EXPECT_EQ(ParaStyles(*m_vantri), (std::vector<CString>{u"Body", u"Body"}));
        EXPECT_EQ(ParaStyles(*m_body), std::vector<CString>{u"Body"});
        EXPECT_NE(Sheet()->Get(u"Body"), nullptr);
        EXPECT_EQ(Sheet()->Get(u"Prose"), nullptr);
        if (round == 0) {
            ASSERT_TRUE(m_commands.Redo());
            // The redo must not record its entries a second time; a list that grew with each round
            // would differ from the count taken after the first run.
            EXPECT_EQ(rename->GetRetagger().GetParaEntries().size(), paras);
        }
    }
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_TRUE(CTextSnapshot(*m_vantri) == mainBefore);
    EXPECT_TRUE(CTextSnapshot(*m_body) == bodyBefore);
    EXPECT_NE(Sheet()->Get(u"Emph"), nullptr);
    EXPECT_TRUE(TestSupport::ModelIsWhole(*m_body));
}

TEST_F(CmdModifyStyleTest, ARenameWithoutUpdateLeavesTheTextTaggedWithTheOldName) {
    SetTaggedText();
    // The last argument, false, keeps the command to the sheet: the new name is there, but no
    // paragraph is given it.
    ASSERT_TRUE(Run(new CCmdModifyStyle(u"Body", MakeStyle(u"Prose", u"", true, 300).get(), false)));
    EXPECT_NE(Sheet()->Get(u"Prose"), nullptr);
    EXPECT_EQ(ParaStyles(*m_vantri), (std::vector<CString>{u"Body", u"Body"}));
}

TEST_F(CmdModifyStyleTest, ARenameOntoATakenNameIsRefused) {
    SetTaggedText();
    const int count = Sheet()->size();
    // Created after the text is set up, so it records only what the command itself causes, which
    // should be nothing.
    CChangeRecorder changes(m_root->GetEventRouter());
    // "Emph" is a character style and the new one a paragraph style, so a name counts as taken
    // across both kinds. The refusal is no failure of the run, which still returns true.
    ASSERT_TRUE(Run(new CCmdModifyStyle(u"Body", MakeStyle(u"Emph", u"", true, 900).get(), true)));
    EXPECT_EQ(Sheet()->size(), count);
    EXPECT_EQ(Sheet()->Get(u"Emph")->GetGlyphDelta()->Get(GlyphInt::Height), 500);
    EXPECT_EQ(ParaStyles(*m_vantri), (std::vector<CString>{u"Body", u"Body"}));
    EXPECT_TRUE(changes.TakeTypes().empty());
    // The refused command is in the history all the same, and undoing it must leave both styles
    // where they are.
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_NE(Sheet()->Get(u"Body"), nullptr);
    EXPECT_NE(Sheet()->Get(u"Emph"), nullptr);
}

TEST_F(CmdModifyStyleTest, OnlyAnotherBaseOrLanguageMeansCheckingSpellingAgain) {
    const struct {
        const char* name;
        CString base;
        // A value of -1 leaves the language out of the new definition.
        int language;
        bool spelling;
    } cases[] = {{"weight only", u"", -1, false}, {"other base", u"Emph", -1, true}, {"other language", u"", 1031, true}};
    for (const auto& c : cases) {
        // Run for each case because the commands are not undone: it puts "Body" back to its first
        // definition, so each change is judged against the same starting point.
        SetTaggedText();
        Kernel::CPtr<CStyle> changed = MakeStyle(u"Body", c.base, true, 300);
        // Every case changes the weight, so the first one shows that this alone calls for no new
        // check, and the other two differ from it only by their base or language.
        changed->Add(Delta(GlyphInt::Weight, 700).get());
        if (c.language >= 0)
            changed->Add(Delta(GlyphInt::LanguageCode, c.language).get());
        auto* command = new CCmdModifyStyle(u"Body", changed.get(), false);
        const Kernel::CPtr<ZKCmd> held(command);
        ASSERT_TRUE(Run(command)) << c.name;
        EXPECT_EQ(command->IsSpellingChange(), c.spelling) << c.name;
    }
}

TEST_F(CmdModifyStyleTest, UndoOfACreatedStyleRemovesIt) {
    SetTaggedText();
    // No style of this name exists beforehand, so the command creates one, and its undo has to
    // remove it, there being no earlier definition to put back.
    ASSERT_TRUE(Run(new CCmdModifyStyle(u"Fresh", MakeStyle(u"Fresh", u"", true, 200).get(), true)));
    EXPECT_NE(Sheet()->Get(u"Fresh"), nullptr);
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(Sheet()->Get(u"Fresh"), nullptr);
}

} // namespace
} // namespace EditingTest
