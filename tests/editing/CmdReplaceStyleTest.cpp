// The replace-style command: deleting a style moves its text to another, renaming changes only
// the sheet unless asked, the sheet's default styles are refused without a notice, and undo gives
// back the sheet and the tags.
#include "EditingFixture.h"

#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "editing/CmdReplaceStyle.h"

namespace EditingTest {

using namespace ModelTest;
using namespace Vantri;

namespace {

// Checks the sheet and the paragraphs' style tags separately, because the command can change one
// without the other. SetTaggedText adds the styles before tagging the text, and ParaStyles reads
// the tags back in paragraph order. The command's last two arguments are the delete flag and the
// update flag, in that order.
class CmdReplaceStyleTest : public EditingFixture {
protected:
    CStyleSheet* Sheet() { return m_root->GetStyleSheet(); }
    void AddStyle(const CString& name) {
        Sheet()->Set(m_root->GetFactory()->NewStyle(name, u"", true).get());
    }
    // Two paragraphs in "Body", the first with its own left indent.
    void SetTaggedText() {
        AddStyle(u"Body");
        AddStyle(u"Prose");
        Set(u"ab\ncd|");
        m_vantri->ApplyDelta(Delta(ParaString::Style, u"Body").get());
        // Applied after the style, so that the tests can tell the paragraph's own formatting from
        // the style's.
        Paragraph(0)->ApplyDelta(Delta(ParaInt::LeftIndent, 50).get());
    }
    std::vector<CString> ParaStyles() const {
        std::vector<CString> styles;
        // Stops before the last paragraph, which is the sentinel: "ab\ncd" gives two names, not
        // three.
        for (int p = 0; p + 1 < m_vantri->size(); ++p)
            styles.push_back(Paragraph(p)->GetAtts()->Get(ParaString::Style));
        return styles;
    }
};

TEST_F(CmdReplaceStyleTest, DeletingWithUpdateMovesTheTextAndUndoBringsTheStyleBack) {
    SetTaggedText();
    const CTextSnapshot before(*m_vantri);
    ASSERT_TRUE(Run(new CCmdReplaceStyle(u"Body", u"Prose", true, true)));
    EXPECT_EQ(Sheet()->Get(u"Body"), nullptr);
    EXPECT_EQ(ParaStyles(), (std::vector<CString>{u"Prose", u"Prose"}));
    // Only the style name is replaced; the paragraph's own indent survives.
    EXPECT_EQ(Paragraph(0)->GetAtts()->Get(ParaInt::LeftIndent), 50);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(m_commands.Undo());
        EXPECT_NE(Sheet()->Get(u"Body"), nullptr) << round;
        // The snapshot was taken before the first Do, so both undos must restore the same text,
        // the second one after a redo.
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == before) << round;
        if (round == 0) {
            ASSERT_TRUE(m_commands.Redo());
        }
    }
}

TEST_F(CmdReplaceStyleTest, RenamingWithoutUpdateChangesOnlyTheSheet) {
    SetTaggedText();
    ASSERT_TRUE(Run(new CCmdReplaceStyle(u"Body", u"Text", false, false)));
    EXPECT_EQ(Sheet()->Get(u"Body"), nullptr);
    EXPECT_NE(Sheet()->Get(u"Text"), nullptr);
    // The tags still name a style the sheet no longer has, since the update flag is off.
    EXPECT_EQ(ParaStyles(), (std::vector<CString>{u"Body", u"Body"}));
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_NE(Sheet()->Get(u"Body"), nullptr);
    EXPECT_EQ(Sheet()->Get(u"Text"), nullptr);
}

TEST_F(CmdReplaceStyleTest, TheSheetsDefaultStylesAreRefusedWithoutANotice) {
    SetTaggedText();
    const CString paraDefault = Sheet()->GetDefaultParaName();
    const CString glyphDefault = Sheet()->GetDefaultGlyphName();
    const int count = Sheet()->size();
    CChangeRecorder changes(m_root->GetEventRouter());
    // Both flags are on, so the refusal does not depend on them. Run still succeeds and the
    // command enters the history, which is why the undo below must change nothing either.
    ASSERT_TRUE(Run(new CCmdReplaceStyle(paraDefault, glyphDefault, true, true)));
    EXPECT_EQ(Sheet()->size(), count);
    EXPECT_TRUE(changes.TakeTypes().empty());
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(Sheet()->size(), count);
    // Checked again to cover the undo; the check above covers Do alone.
    EXPECT_TRUE(changes.TakeTypes().empty());
}

TEST_F(CmdReplaceStyleTest, ACloneKeepsBothFlags) {
    // The two mixed combinations would show flags that were swapped in the copy, which equal flags
    // would hide.
    for (const bool deleteOld : {false, true})
        for (const bool update : {false, true}) {
            const CCmdReplaceStyle command(u"A", u"B", deleteOld, update);
            const Kernel::CPtr<CCmdReplaceStyle> clone(command.BaseClone());
            EXPECT_EQ(clone->IsDeleteOld(), deleteOld);
            EXPECT_EQ(clone->IsUpdateText(), update);
        }
}

} // namespace
} // namespace EditingTest
