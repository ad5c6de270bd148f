// The paragraph-formatting command: a style change takes the local character formatting away and
// undo brings it back; list levels fill in their indents; only leading changes merge.
#include "EditingFixture.h"

#include "attributes/ListAtt.h"
#include "attributes/ListAtts.h"
#include "editing/CmdApplyParaDelta.h"

namespace EditingTest {

using namespace ModelTest;
using namespace Vantri;

namespace {

using CmdApplyParaDeltaTest = EditingFixture;

// The pairs go into a mutable delta in list order; callers get its immutable form, so the case
// tables below can hold one and hand it to a command.
Kernel::CValuePtr<CParaAttsDelta> Entries(std::initializer_list<std::pair<ParaInt::Type, int>> ints) {
    const Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make();
    for (const auto& [type, value] : ints)
        delta->Add(type, value);
    return Kernel::CValuePtr<CParaAttsDelta>(delta->GetImmutable());
}

TEST_F(CmdApplyParaDeltaTest, AStyleChangeRemovesLocalCharacterFormattingAndUndoBringsItBack) {
    const struct {
        const char* name;
        Kernel::CValuePtr<CParaAttsDelta> delta;
        // True when the weight of 700 set below must be gone after the command; an alignment alone
        // must leave it.
        bool removesLocal;
    } cases[] = {
        {"no delta", nullptr, true},
        {"a style", Delta(ParaString::Style, CString(u"Heading 1")), true},
        {"an alignment", Delta(Align::Center), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The caret stands in the first paragraph; the second one is there to show that the
        // command stays inside the caret's paragraph.
        Set(u"a|bc\nde");
        CParagraph* paragraph = Paragraph(0);
        // Formatting the whole paragraph shares is its local formatting.
        paragraph->ApplyDelta(paragraph->begin(), paragraph->end(), Delta(GlyphInt::Weight, 700).get());
        // Taken after the weight is applied, so undo has to bring back the 700 as well as the
        // characters.
        const CTextSnapshot before(*m_vantri);
        ASSERT_TRUE(Run(new CCmdApplyParaDelta(c.delta.get())));
        // Only the loss of 700 counts, not which weight takes its place.
        EXPECT_EQ(paragraph->GetState(1).GetAtts()->Get(GlyphInt::Weight) != 700, c.removesLocal);
        EXPECT_EQ(Paragraph(1)->GetAtts().get(), before.paragraphs[1].paraAtts);  // untouched
        ASSERT_TRUE(m_commands.Undo());
        EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
        // Redo has to remove the weight again from the restored text, and the undo after it must
        // work a second time.
        ASSERT_TRUE(m_commands.Redo());
        EXPECT_EQ(paragraph->GetState(1).GetAtts()->Get(GlyphInt::Weight) != 700, c.removesLocal);
        ASSERT_TRUE(m_commands.Undo());
        m_commands.Clear();
    }
}

TEST_F(CmdApplyParaDeltaTest, ALevelWithoutBothIndentsTakesTheListLevelsIndents) {
    Set(u"a|b\ncd");
    // The list has an entry at level 2 only, which is what makes level 5 a level it lacks.
    const Kernel::CPtr<CListAtt> level = new CListAtt(ParaList::Bullet);
    level->SetLeftIndent(1440);
    level->SetFirstIndent(-360);
    const Kernel::CPtr<CListAtts> list = new CListAtts();
    list->SetAt(2, level.get());
    // Applied directly and not through a command, so the undo in the loop goes back to a paragraph
    // that is already in the list.
    Paragraph(0)->ApplyDelta(Delta(ParaAtt::Lists, list.get()).get());
    const Kernel::CValuePtr<CParaAtts> inList = Paragraph(0)->GetAtts();
    ASSERT_NE(inList->GetListAtt(2), nullptr);

    const struct {
        const char* name;
        // A value named in the delta wins over the level's: with level 2 and a left indent of 100,
        // the left stays 100 and only the missing first indent is taken from the level, -360.
        Kernel::CValuePtr<CParaAttsDelta> delta;
        int left;
        int first;
    } cases[] = {
        {"only the level", Entries({{ParaInt::IndentLevel, 2}}), 1440, -360},
        {"the level and a left indent", Entries({{ParaInt::IndentLevel, 2}, {ParaInt::LeftIndent, 100}}), 100, -360},
        {"the level and both indents",
         Entries({{ParaInt::IndentLevel, 2}, {ParaInt::LeftIndent, 100}, {ParaInt::FirstIndent, 50}}),
         100, 50},
        // No entry for the level: the delta goes as it is.
        {"a level the list lacks", Entries({{ParaInt::IndentLevel, 5}}), inList->Get(ParaInt::LeftIndent),
         inList->Get(ParaInt::FirstIndent)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Run(new CCmdApplyParaDelta(c.delta.get())));
        EXPECT_EQ(Paragraph(0)->GetAtts()->Get(ParaInt::LeftIndent), c.left);
        EXPECT_EQ(Paragraph(0)->GetAtts()->Get(ParaInt::FirstIndent), c.first);
        ASSERT_TRUE(m_commands.Undo());
        // Compares pointers: undo must give back the very same attribute set, not just an equal
        // one. The text is not set again between cases, so each case also relies on this to start
        // from the same indents.
        EXPECT_EQ(Paragraph(0)->GetAtts().get(), inList.get());
        m_commands.Clear();
    }
}

TEST_F(CmdApplyParaDeltaTest, OnlyLeadingChangesOfOneTypeOnOneSelectionMerge) {
    // A leading change is two entries, the type and the amount; the merge cases vary them
    // separately.
    const auto leading = [](int type, int amount) {
        return Entries({{ParaInt::LeadingType, type}, {ParaInt::AbsLeading, amount}});
    };
    // The delta from leading() is immutable, so the tab stop is added to a mutable form that is
    // then frozen again. Both commands carry the same tab stop, yet the extra entry alone must
    // prevent the merge.
    const auto withTab = [&](int type, int amount) {
        Kernel::CPtr<CParaAttsDelta> delta = leading(type, amount)->GetMutable();
        delta->Add(CTabStop(720, Tab::Left));
        return Kernel::CValuePtr<CParaAttsDelta>(delta->GetImmutable());
    };
    const struct {
        const char* name;
        Kernel::CValuePtr<CParaAttsDelta> first;
        Kernel::CValuePtr<CParaAttsDelta> second;
        bool sameSelection;
        bool merges;
    } cases[] = {
        {"two leadings of one type", leading(1, 240), leading(1, 360), true, true},
        {"two leading types", leading(1, 240), leading(2, 360), true, false},
        {"a leading and an alignment", leading(1, 240), Delta(Align::Center), true, false},
        {"leadings on two selections", leading(1, 240), leading(1, 360), false, false},
        {"leadings with a tab stop", withTab(1, 240), withTab(1, 360), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Set(u"a|b\ncd");
        const CTextSnapshot before(*m_vantri);
        ASSERT_TRUE(Run(new CCmdApplyParaDelta(c.first.get())));
        // Moves the caret to another place in the same paragraph, so the selection is the only
        // thing that differs from the first case.
        if (!c.sameSelection)
            m_selection.SetCaret(Pos(0, 0), false, m_layout.get());
        ASSERT_TRUE(Run(new CCmdApplyParaDelta(c.second.get())));
        EXPECT_EQ(m_commands.GetUndoCount(), c.merges ? 1 : 2);
        // A merged command holds the later amount, 360, and its single undo must go back past both
        // changes to the text before the first.
        if (c.merges) {
            EXPECT_EQ(Paragraph(0)->GetAtts()->Get(ParaInt::AbsLeading), 360);
            ASSERT_TRUE(m_commands.Undo());
            EXPECT_TRUE(CTextSnapshot(*m_vantri) == before);
        }
        // Takes back what is left: two commands when nothing merged, none when the merged one was
        // undone above.
        while (m_commands.Undo()) {
        }
        m_commands.Clear();
    }
}

} // namespace
} // namespace EditingTest
