// The select commands: what they answer the host, a count of 0, and a target they cannot run on.
#include "editing/EditingFixture.h"

#include "editing/CmdSelect.h"
#include "editing/SelecterAbsolute.h"
#include "editing/SelecterChars.h"

namespace EditingTest {

using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

// Runs the select commands and reads the outcome as marked text, where | is the caret and ^ the
// other end of the selection. The first test asks each command and its clone about themselves
// before one is run; the others cover a count of 0, commands that can only report, and selecting
// everything. Failures show in the recorded reports, since Run answers true for them as well.
class CmdSelectTest : public EditingFixture {};

TEST_F(CmdSelectTest, ASelectCommandChangesOnlyTheSelection) {
    const Kernel::CPtr<CSelecter> right = new CSelecterCharRight();
    struct Case {
        Kernel::CPtr<CCmd> command;
        const char16_t* description;
    };
    const Case cases[] = {
        {new CCmdSelect(right.get(), false, 1), u"Cursoring"},
        {new CCmdSelect(right.get(), true, 1), u"Selection"},
        {new CCmdSelectAll(), u"Selection"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.command->GetDescription(0), c.description);
        EXPECT_FALSE(c.command->IsEdit());
        EXPECT_TRUE(c.command->IsSelectOnly());
        EXPECT_FALSE(c.command->CanUndo());
        EXPECT_FALSE(c.command->CanRepeat(&m_selection));
        EXPECT_FALSE(c.command->CanMerge(c.command.get()));
        // A clone keeps the class and the fields.
        const Kernel::CPtr<CCmd> clone = c.command->Clone();
        EXPECT_EQ(clone->GetRuntimeClass(), c.command->GetRuntimeClass());
        // This cast is not checked at run time. It holds because select-all derives from the plain
        // select command; a case of an unrelated class must not join the table.
        const auto* original = static_cast<const CCmdSelect*>(c.command.get());
        const auto* copy = static_cast<const CCmdSelect*>(clone.get());
        // The clone points to the same selecter object and does not copy it.
        EXPECT_EQ(copy->GetSelecter(), original->GetSelecter());
        EXPECT_EQ(copy->IsExtend(), original->IsExtend());
        EXPECT_EQ(copy->GetCount(), original->GetCount());
    }
    const auto* all = static_cast<const CCmdSelect*>(cases[2].command.get());
    EXPECT_EQ(all->GetSelecter(), CSelecterVantriAll::GetShared());
    EXPECT_TRUE(all->IsExtend());
    EXPECT_EQ(all->GetCount(), 1u);
    // Comparing clone with original would also pass if both named the base class; the name pins
    // down the derived one.
    EXPECT_STREQ(cases[2].command->GetRuntimeClass()->m_lpszClassName, "CCmdSelectAll");

    // The move itself; the text stays, and nothing is kept to undo.
    Set(u"a|bc");
    // A count of 2 carries the caret over b and c while the other end stays behind a.
    EXPECT_TRUE(Run(new CCmdSelect(right.get(), true, 2)));
    EXPECT_EQ(Marked(), u"a^bc|");
    EXPECT_EQ(m_commands.GetUndoCount(), 0);
}

TEST_F(CmdSelectTest, CountZeroOnlyCollapsesASelectionThatIsNotExtended) {
    const Kernel::CPtr<CSelecter> right = new CSelecterCharRight();
    struct Case {
        const char16_t* before;
        bool extend;
        const char16_t* after;
    };
    // A collapse goes to the caret, not to the start of the selection: a^bc| becomes abc|, but
    // a|bc^ becomes a|bc.
    const Case cases[] = {
        {u"a|bc", false, u"a|bc"},
        {u"a|bc", true, u"a|bc"},
        {u"a^bc|", false, u"abc|"},
        {u"a|bc^", false, u"a|bc"},
        {u"a^bc|", true, u"a^bc|"},
    };
    for (const Case& c : cases) {
        Set(c.before);
        Run(new CCmdSelect(right.get(), c.extend, 0));
        EXPECT_EQ(Marked(), c.after) << Platform::CString(c.before).ToUtf8() << c.extend;
    }
}

TEST_F(CmdSelectTest, ATargetWithoutARootIsReportedOnceAndLeftAlone) {
    CSelection nowhere;
    RecordingAssertHandler reports;
    EXPECT_TRUE(m_commands.Run(new CCmdSelect(CSelecterCharRight::GetShared(), false, 1), &nowhere));
    EXPECT_EQ(reports.GetCount(), 1u);
    EXPECT_TRUE(reports.HasReport(c_selectNoRoot));
    EXPECT_FALSE(nowhere.HasPosition());

    // Made without a selecter, a command reports and moves nothing.
    reports.Clear();
    Set(u"a|bc");
    EXPECT_TRUE(Run(new CCmdSelect(nullptr, false, 1)));
    EXPECT_TRUE(reports.HasReport(c_selectNoSelecter));
    EXPECT_EQ(Marked(), u"a|bc");
}

TEST_F(CmdSelectTest, SelectAllSelectsTheWholeObject) {
    Set(u"ab|\ncd");
    EXPECT_TRUE(Run(new CCmdSelectAll()));
    // The selection also takes in the last paragraph end, shown as ¶, and the caret stands at its
    // end wherever it was before.
    EXPECT_EQ(Marked(), u"^ab\ncd¶|");
    EXPECT_TRUE(m_selection.IsSelectAll());
}

} // namespace
} // namespace EditingTest
