// The synchronise-style-sheet command: undo gives the sheet back exactly, styles the source added
// or changed included; an equal source still notifies; no source does nothing.
#include "EditingFixture.h"

#include "attributes/GlyphAttsDelta.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "editing/CmdSyncStyleSheet.h"
#include "support/RecordingAssertHandler.h"

namespace EditingTest {

using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

// Brings the root's style sheet in line with a source sheet and compares its contents before and
// after. Each source is a clone of the root's sheet, edited or left equal, so what the command has
// to carry over is known. Contents reduces a sheet to names, bases and heights in order, which
// lets one comparison catch missing, extra, altered and moved styles.
class CmdSyncStyleSheetTest : public EditingFixture {
protected:
    CStyleSheet* Sheet() { return m_root->GetStyleSheet(); }
    // Takes the sheet as an argument so that it can fill the source as well as the root's. A name
    // already present is replaced: Changed goes from 300 to 900 in the source.
    static void AddStyle(CStyleSheet* sheet, CFactory* factory, const CString& name, int height) {
        const Kernel::CPtr<CStyle> style = factory->NewStyle(name, u"", true);
        style->Add(Delta(GlyphInt::Height, height).get());
        sheet->Set(style.get());
    }
    // Each style's name, base and height, in sheet order.
    std::vector<std::tuple<CString, CString, int>> Contents() {
        std::vector<std::tuple<CString, CString, int>> contents;
        for (const Kernel::CPtr<CStyle>& style : *Sheet()) {
            const CGlyphAttsDelta* delta = style->GetGlyphDelta();
            // A style without a glyph delta and a delta without a height both give -1, so Contents
            // cannot tell them apart.
            contents.emplace_back(style->GetName(), style->GetBaseName(), delta != nullptr ? delta->Get(GlyphInt::Height, -1) : -1);
        }
        return contents;
    }
};

TEST_F(CmdSyncStyleSheetTest, UndoGivesTheSheetBackExactly) {
    CFactory* factory = m_root->GetFactory();
    AddStyle(Sheet(), factory, u"Kept", 200);
    AddStyle(Sheet(), factory, u"Changed", 300);
    // Cloned once both styles are in, so only the two edits that follow set the source apart.
    const Kernel::CPtr<CStyleSheet> source(Sheet()->Clone());
    AddStyle(source.get(), factory, u"Changed", 900);
    AddStyle(source.get(), factory, u"Added", 400);
    const auto before = Contents();
    Set(u"ab|");
    ASSERT_TRUE(Run(new CCmdSyncStyleSheet(source.get())));
    ASSERT_NE(Sheet()->Get(u"Added"), nullptr);
    EXPECT_EQ(Sheet()->Get(u"Changed")->GetGlyphDelta()->Get(GlyphInt::Height), 900);
    const auto after = Contents();
    // Gives undo, redo, undo: the second undo must still restore the sheet after a redo has
    // applied the source again.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(m_commands.Undo());
        EXPECT_EQ(Contents(), before) << round;
        if (round == 0) {
            ASSERT_TRUE(m_commands.Redo());
            EXPECT_EQ(Contents(), after);
        }
    }
}

TEST_F(CmdSyncStyleSheetTest, AnEqualSourceStillNotifies) {
    AddStyle(Sheet(), m_root->GetFactory(), u"Kept", 200);
    const Kernel::CPtr<CStyleSheet> source(Sheet()->Clone());
    const auto before = Contents();
    Set(u"ab|");
    // Recording begins after the setup, so the single Styles event belongs to the command even
    // though no style differs.
    CChangeRecorder changes(m_root->GetEventRouter());
    ASSERT_TRUE(Run(new CCmdSyncStyleSheet(source.get())));
    EXPECT_EQ(Contents(), before);
    EXPECT_EQ(changes.TakeTypes(), std::vector<Change::Type>{Change::Styles});
}

TEST_F(CmdSyncStyleSheetTest, NoSourceDoesNothing) {
    Set(u"ab|");
    const auto before = Contents();
    RecordingAssertHandler asserts;
    CChangeRecorder changes(m_root->GetEventRouter());
    ASSERT_TRUE(Run(new CCmdSyncStyleSheet(nullptr)));
    EXPECT_TRUE(asserts.HasReport(c_syncStyleSheetNoSource));
    EXPECT_TRUE(changes.TakeTypes().empty());
    // The command changed nothing but still counts as run, so undo succeeds and must leave the
    // sheet alone.
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(Contents(), before);
}

} // namespace
} // namespace EditingTest
