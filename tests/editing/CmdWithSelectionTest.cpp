// The command base: what a command acts on, the report for a target it cannot act on, undo before
// any do, clones, and the selection shown again when the work throws.
#include "EditingFixture.h"

#include "editing/Cmd.h"
#include "editing/CmdInsertText.h"
#include "editing/CmdWithSelection.h"

#include <stdexcept>
#include <type_traits>

namespace EditingTest {

using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

// Counts its steps; throws from Apply when asked.
class CCmdCounting : public CCmdWithSelection {
public:
    CCmdCounting* BaseClone() const override { return new CCmdCounting(*this); }
    void Apply(CSelection*) override {
        ++applied;
        if (throws)
            throw std::runtime_error("apply");
    }
    void Unapply(CSelection*) override { ++unapplied; }
    bool CanUndo() const override { return true; }

    int applied = 0, unapplied = 0;
    bool throws = false;

protected:
    CCmdCounting(const CCmdCounting& other) : CCmdWithSelection(other) {}

public:
    CCmdCounting() = default;
};

using CmdWithSelectionTest = EditingFixture;

static_assert(std::is_same_v<decltype(std::declval<const CCmd&>().Clone()), CCmd*>);
static_assert(std::is_same_v<decltype(std::declval<const CCmdInsertText&>().BaseClone()), CCmdInsertText*>);

TEST_F(CmdWithSelectionTest, ACommandActsOnSelectionsOnly) {
    Set(u"ab|cd");
    const Kernel::CPtr<CCmdCounting> command(new CCmdCounting);
    CSelection rootless;
    EXPECT_TRUE(command->CanBaseDo(&m_selection));
    EXPECT_TRUE(command->CanBaseDo(&rootless));
    EXPECT_TRUE(command->CanBaseDo(m_root->GetRootSelection()));
    EXPECT_FALSE(command->CanBaseDo(m_layout.get()));
    EXPECT_FALSE(command->CanBaseDo(m_vantri.get()));
    EXPECT_FALSE(command->CanBaseDo(nullptr));
    EXPECT_TRUE(command->CanRepeat(&m_selection));
    EXPECT_FALSE(command->CanRepeat(&rootless));
    EXPECT_FALSE(command->CanRepeat(m_layout.get()));

    RecordingAssertHandler asserts;
    command->BaseDo(m_layout.get());
    EXPECT_TRUE(asserts.HasReport(c_cmdNoSelection));
    command->BaseDo(&rootless);
    EXPECT_EQ(asserts.GetCount(), 2u);
    EXPECT_EQ(command->applied, 0);
    EXPECT_TRUE(rootless.IsCaretHidden());  // hidden as it was before
}

TEST_F(CmdWithSelectionTest, UndoBeforeDoAndUndoOfACloneDoNothing) {
    Set(u"ab|cd");
    const Kernel::CPtr<CCmdCounting> command(new CCmdCounting);
    command->Undo();
    EXPECT_EQ(command->unapplied, 0);
    command->BaseDo(&m_selection);
    const Kernel::CPtr<CCmd> clone(command->Clone());
    clone->Undo();
    EXPECT_EQ(static_cast<CCmdCounting*>(clone.get())->unapplied, 0);
    command->Undo();
    EXPECT_EQ(command->unapplied, 1);
}

TEST_F(CmdWithSelectionTest, TheSelectionIsShownAgainWhenTheWorkThrows) {
    Set(u"ab|cd");
    ASSERT_FALSE(m_selection.IsCaretHidden());
    auto* command = new CCmdCounting;
    command->throws = true;
    EXPECT_THROW(Run(command), std::runtime_error);
    EXPECT_FALSE(m_selection.IsCaretHidden());
    // The live selection gone, undo still runs on a selection of its own.
    EXPECT_EQ(m_commands.GetUndoCount(), 1);
    m_root->SetCurrentSelection(nullptr);
    m_commands.Undo();
    EXPECT_EQ(static_cast<CCmdCounting*>(m_commands.GetNextRedo())->unapplied, 1);
}

} // namespace
} // namespace EditingTest
