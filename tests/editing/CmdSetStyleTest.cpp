// The set-style command: a style defined from the formatting at the selection, created, rebased
// or extended; a base that would be circular is never kept; which spelling status and hyperlink
// the style takes; undo of a created and of a changed style.
#include "EditingFixture.h"

#include "attributes/GlyphAttsDelta.h"
#include "attributes/HyperLinkAtt.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "editing/CmdSetStyle.h"
#include "support/RecordingAssertHandler.h"

namespace EditingTest {

using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

// Defines styles from formatted text and then inspects the style sheet. AddStyle prepares the
// sheet, SetBoldText gives a short text one of those styles plus a local bold weight, and the
// command turns what it finds at the caret into a style. A weight of 700 in the result shows that
// local formatting was taken; a height of 300 put in beforehand shows whether a style was added to
// or replaced. The base name tells which style the result rests on, and that is also where a
// circle could arise.
class CmdSetStyleTest : public EditingFixture {
protected:
    CStyleSheet* Sheet() { return m_root->GetStyleSheet(); }
    // Returns the sheet's own entry, looked up by name, because the local reference ends with this
    // function. The base may be a name the sheet does not hold, which the circular test relies on.
    CStyle* AddStyle(const CString& name, const CString& base, bool para) {
        const Kernel::CPtr<CStyle> style = m_root->GetFactory()->NewStyle(name, base, para);
        Sheet()->Set(style.get());
        return Sheet()->Get(name);
    }
    // "abc" in the paragraph style, bold, the caret inside it.
    void SetBoldText(const CString& paraStyle, int spellStatus = 0) {
        Set(u"ab|c");
        m_vantri->ApplyDelta(Delta(ParaString::Style, paraStyle).get());
        // The weight lies on the letters and not in the paragraph style, so a style that later
        // holds 700 must have taken it from the text.
        m_vantri->ApplyDelta(Pos(0, 0), Pos(0, 3), Delta(GlyphInt::Weight, 700).get());
        // Status 0 writes nothing, so that case runs on the text as Set left it.
        if (spellStatus != 0)
            m_vantri->ApplyDelta(Pos(0, 0), Pos(0, 3), Delta(GlyphInt::SpellStatus, spellStatus).get());
        m_selection.SetRange(Pos(0, 2), Pos(0, 2), m_layout.get());
    }
};

TEST_F(CmdSetStyleTest, ANewParagraphStyleIsBasedOnTheStyleInUseAndUndoRemovesIt) {
    AddStyle(u"Base", u"", true);
    SetBoldText(u"Base");
    // Made after the setup, so that the changes from AddStyle and SetBoldText are not recorded.
    CChangeRecorder changes(m_root->GetEventRouter());
    auto* command = new CCmdSetStyle(u"Heading", true, false);
    // Keeps the command alive for the questions below, whatever the command history does with its
    // own reference.
    const Kernel::CPtr<ZKCmd> held(command);
    ASSERT_TRUE(Run(command));
    const CStyle* style = Sheet()->Get(u"Heading");
    ASSERT_NE(style, nullptr);
    // Null means no style of this name existed, which is why undo removes the new one instead of
    // putting an old one back.
    EXPECT_EQ(command->GetSavedStyle(), nullptr);
    EXPECT_EQ(style->GetBaseName(), CString(u"Base"));
    EXPECT_TRUE(style->IsPara());
    EXPECT_EQ(style->GetGlyphDelta()->Get(GlyphInt::Weight, 0), 700);
    // The paragraph itself names Base as its style; the new style's delta must name Heading.
    EXPECT_EQ(style->GetParaDelta()->Get(ParaString::Style, CString()), CString(u"Heading"));
    EXPECT_EQ(changes.TakeTypes(), std::vector<Change::Type>{Change::Styles});
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(Sheet()->Get(u"Heading"), nullptr);
    ASSERT_TRUE(m_commands.Redo());
    EXPECT_NE(Sheet()->Get(u"Heading"), nullptr);
}

TEST_F(CmdSetStyleTest, RedefiningTheStyleInUseAddsTheLocalFormattingAndKeepsItsBase) {
    AddStyle(u"Root", u"", true);
    CStyle* used = AddStyle(u"Used", u"Root", true);
    used->Add(Delta(GlyphInt::Height, 300).get());
    // The command changes the style object in place, as the checks through used show, so the old
    // state has to be cloned beforehand to compare with after undo.
    const Kernel::CPtr<CStyle> before(used->Clone());
    SetBoldText(u"Used");
    // The style being defined is the one in use. It is therefore extended: 700 joins the 300
    // already there, and the base stays Root, since a style based on itself would be a circle.
    ASSERT_TRUE(Run(new CCmdSetStyle(u"Used", true, false)));
    EXPECT_EQ(used->GetBaseName(), CString(u"Root"));
    EXPECT_EQ(used->GetGlyphDelta()->Get(GlyphInt::Weight, 0), 700);
    EXPECT_EQ(used->GetGlyphDelta()->Get(GlyphInt::Height, 0), 300);
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_TRUE(*used->GetGlyphDelta() == *before->GetGlyphDelta());
    EXPECT_EQ(used->GetBaseName(), CString(u"Root"));
}

TEST_F(CmdSetStyleTest, AnotherStyleInUseRebasesTheStyleAndUndoGivesTheOldBaseBack) {
    AddStyle(u"Root", u"", true);
    CStyle* target = AddStyle(u"Target", u"Root", true);
    target->Add(Delta(GlyphInt::Height, 300).get());
    AddStyle(u"Other", u"", true);
    SetBoldText(u"Other");
    ASSERT_TRUE(Run(new CCmdSetStyle(u"Target", true, false)));
    EXPECT_EQ(target->GetBaseName(), CString(u"Other"));
    // The second argument is the answer for an attribute the delta lacks, so 0 means the height is
    // gone.
    EXPECT_EQ(target->GetGlyphDelta()->Get(GlyphInt::Height, 0), 0);  // replaced, not added to
    EXPECT_EQ(target->GetGlyphDelta()->Get(GlyphInt::Weight, 0), 700);
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(target->GetBaseName(), CString(u"Root"));
    EXPECT_EQ(target->GetGlyphDelta()->Get(GlyphInt::Height, 0), 300);
}

TEST_F(CmdSetStyleTest, ACircularBaseIsNeverKept) {
    // "Loop" does not exist yet, but the style in use is based on that name: basing a new
    // "Loop" on it would close the circle.
    AddStyle(u"InUse", u"Loop", true);
    SetBoldText(u"InUse");
    CCmdSetStyle probe(u"Loop", true, false);
    // The question is answered from names alone, while the style does not exist yet, and asking
    // must not create it.
    EXPECT_TRUE(probe.WouldBeCircular(&m_selection));
    EXPECT_EQ(Sheet()->Get(u"Loop"), nullptr);
    ASSERT_TRUE(Run(new CCmdSetStyle(u"Loop", true, false)));
    ASSERT_NE(Sheet()->Get(u"Loop"), nullptr);
    // A new style has no earlier base to keep, so it falls back to the default paragraph style.
    EXPECT_EQ(Sheet()->Get(u"Loop")->GetBaseName(), Sheet()->GetDefaultParaName());

    // An existing style rebased into a circle keeps its base, reported.
    AddStyle(u"A", u"", true);
    AddStyle(u"B", u"A", true);
    // B rests on A, so basing A on the style in use would give A, B, A.
    SetBoldText(u"B");
    CCmdSetStyle rebase(u"A", true, false);
    EXPECT_TRUE(rebase.WouldBeCircular(&m_selection));
    // Starts after the question above, so the report must come from the run.
    RecordingAssertHandler asserts;
    ASSERT_TRUE(Run(new CCmdSetStyle(u"A", true, false)));
    EXPECT_TRUE(asserts.HasReport(c_setStyleCircularBase));
    EXPECT_EQ(Sheet()->Get(u"A")->GetBaseName(), CString());
    EXPECT_FALSE(Sheet()->IsCircular(Sheet()->Get(u"A")));
}

TEST_F(CmdSetStyleTest, OnlyTheNeverCheckedSpellingStatusIsKept) {
    const struct {
        const char* name;
        int status;
        bool kept;
    } cases[] = {{"unchecked", 0, false}, {"checked", 1, false}, {"misspelt", 2, false}, {"never checked", 3, true}};
    for (const auto& c : cases) {
        AddStyle(u"Base", u"", true);
        SetBoldText(u"Base", c.status);
        const CString name(c.status == 3 ? u"Kept" : u"Dropped");
        // Three cases share the name Dropped. Removing it makes each round create its style
        // instead of redefining the one left by the round before.
        Sheet()->Remove(name);
        ASSERT_TRUE(Run(new CCmdSetStyle(name, true, false))) << c.name;
        const CGlyphAttsDelta* delta = Sheet()->Get(name)->GetGlyphDelta();
        // The fallback -1 is no status in the table, so a missing attribute cannot pass for a
        // stored 0.
        EXPECT_EQ(delta->Get(GlyphInt::SpellStatus, -1), c.kept ? 3 : -1) << c.name;
    }
}

TEST_F(CmdSetStyleTest, AHyperlinkIsDroppedOnlyOnRequest) {
    AddStyle(u"Base", u"", true);
    SetBoldText(u"Base");
    const Kernel::CPtr<CHyperLinkAtt> link = new CHyperLinkAtt(GlyphHyperLink::Url);
    link->SetString(CString(u"target"));
    m_vantri->ApplyDelta(Pos(0, 0), Pos(0, 3), Delta(GlyphAtt::HyperLink, link.get()).get());
    for (const bool drop : {false, true}) {
        const CString name(drop ? u"Dropped" : u"Kept");
        ASSERT_TRUE(Run(new CCmdSetStyle(name, true, drop)));
        EXPECT_EQ(Sheet()->Get(name)->GetGlyphDelta()->Get(GlyphAtt::HyperLink) == nullptr, drop) << drop;
        // Dropping the link must leave the rest of the formatting in the style.
        EXPECT_EQ(Sheet()->Get(name)->GetGlyphDelta()->Get(GlyphInt::Weight, 0), 700) << drop;
    }
}

TEST_F(CmdSetStyleTest, TheRootSelectionHasNoFormattingToTake) {
    const int before = Sheet()->size();
    RecordingAssertHandler asserts;
    // Run answers true although nothing is defined; the unchanged size shows that no empty style
    // was left in the sheet.
    ASSERT_TRUE(m_commands.Run(new CCmdSetStyle(u"New", true, false), m_root->GetRootSelection()));
    EXPECT_TRUE(asserts.HasReport(c_setStyleNoFormatting));
    EXPECT_EQ(Sheet()->size(), before);
}

} // namespace
} // namespace EditingTest
