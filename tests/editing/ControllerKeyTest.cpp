// The keyboard controller's two tables, as data: what each character and each key with and without
// Ctrl and Shift gives; the shared and the fresh selecters; the overtype flag and the command that
// toggles it; the root's controller.
#include "editing/EditingFixture.h"

#include "base/Keys.h"
#include "editing/CmdBackSpace.h"
#include "editing/CmdDeleteText.h"
#include "editing/CmdOvertypeText.h"
#include "editing/CmdSelect.h"
#include "editing/CmdToggleOvertype.h"
#include "editing/ControllerKey.h"
#include "editing/SelecterAbsolute.h"
#include "editing/SelecterChars.h"
#include "editing/SelecterLineUpDown.h"
#include "editing/SelecterLines.h"
#include "editing/SelecterParagraphs.h"
#include "editing/SelecterWords.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace EditingTest {

using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

// GetSelecter is the controller's own; the tests ask it directly.
class CTestControllerKey : public CControllerKey {
public:
    using CControllerKey::GetSelecter;
};

// Every test leaves overtype mode off, as the process starts.
class ControllerKeyTest : public EditingFixture {
protected:
    // The flag belongs to the process, not to the controller, so a test that left it on would
    // change what typing gives in the next one.
    void TearDown() override {
        m_controller->SetIsOvertype(false);
        EditingFixture::TearDown();
    }

    // The controller's answer taken into a counted pointer, as the host does.
    Kernel::CPtr<CCmd> KeyDown(unsigned vk, bool ctrl, bool shift, unsigned repeat = 1) {
        std::vector<int> down;
        if (ctrl)
            down.push_back(VK_CONTROL);
        if (shift)
            down.push_back(VK_SHIFT);
        // Ctrl and Shift are not arguments of OnKeyDown, so their state has to be set up before
        // the call and last until it returns.
        const CScopedKeyState keys(down);
        return Kernel::CPtr<CCmd>(m_controller->OnKeyDown(vk, repeat, 0));
    }
    Kernel::CPtr<CCmd> Char(unsigned ch, unsigned repeat = 1) {
        return Kernel::CPtr<CCmd>(m_controller->OnChar(ch, repeat, 0));
    }

    const Kernel::CPtr<CTestControllerKey> m_controller{new CTestControllerKey()};
};

// Null gives a null class, so a missing command fails the comparison instead of being
// dereferenced.
const CRuntimeClass* ClassOf(const CObject* object) { return object != nullptr ? object->GetRuntimeClass() : nullptr; }

TEST_F(ControllerKeyTest, EveryCharacterTypesItselfExceptTheThreeThatGiveNothing) {
    for (const bool overtype : {false, true}) {
        m_controller->SetIsOvertype(overtype);
        const CRuntimeClass* typing = overtype ? &CCmdOvertypeText::s_runtimeClass : &CCmdInsertText::s_runtimeClass;
        // Goes through all 65536 UTF-16 code units, lone surrogates included: each is passed on as
        // it is.
        for (unsigned ch = 0; ch <= 0xFFFF; ++ch) {
            const Kernel::CPtr<CCmd> command = Char(ch);
            if (ch == 8 || ch == 27 || ch == 127) {
                EXPECT_EQ(command, nullptr) << ch;
                continue;
            }
            ASSERT_EQ(ClassOf(command.get()), typing) << ch;
            // A carriage return, 13, is typed as '\n'; the other characters keep their code.
            const std::u16string expected(1, ch == 13 ? u'\n' : char16_t(ch));
            // The cast serves both modes, so it relies on the overtype command being a kind of
            // insert command.
            ASSERT_EQ(static_cast<CCmdInsertText*>(command.get())->GetChars(), expected) << ch;
        }
    }
    // The repeat count types the character so many times; above U+FFFF as a surrogate pair.
    EXPECT_EQ(static_cast<CCmdInsertText*>(Char(u'A', 3).get())->GetChars(), u"AAA");
    // The loop ended with overtype on, so these are overtype commands, and the repeat count is
    // applied after 13 has become '\n'.
    EXPECT_EQ(static_cast<CCmdInsertText*>(Char(13, 2).get())->GetChars(), u"\n\n");
    EXPECT_EQ(static_cast<CCmdInsertText*>(Char(0x1F600).get())->GetChars(), u"\U0001F600");
}

TEST_F(ControllerKeyTest, EveryKeyWithAndWithoutCtrlAndShift) {
    // What a listed key gives; every other code gives nothing.
    struct Answer {
        const CRuntimeClass* command;
        const CRuntimeClass* selecter = nullptr;  // of a select command
    };
    // There is no column for Shift: it must not change the command or the selecter, just whether a
    // move extends the selection.
    struct Row {
        unsigned vk;
        Answer plain;
        Answer ctrl;
    };
    const CRuntimeClass* select = &CCmdSelect::s_runtimeClass;
    const CRuntimeClass* toggle = &CCmd::s_runtimeClass;  // the toggle has no class of its own
    const Row rows[] = {
        {VK_BACK, {&CCmdBackSpace::s_runtimeClass}, {&CCmdDeleteText::s_runtimeClass}},
        {VK_DELETE, {&CCmdDeleteText::s_runtimeClass}, {&CCmdDeleteText::s_runtimeClass}},
        {VK_LEFT, {select, &CSelecterCharLeft::s_runtimeClass}, {select, &CSelecterWordLeft::s_runtimeClass}},
        {VK_RIGHT, {select, &CSelecterCharRight::s_runtimeClass}, {select, &CSelecterWordRight::s_runtimeClass}},
        {VK_UP, {select, &CSelecterLineUp::s_runtimeClass}, {select, &CSelecterPrevParaStart::s_runtimeClass}},
        {VK_DOWN, {select, &CSelecterLineDown::s_runtimeClass}, {select, &CSelecterNextParaStart::s_runtimeClass}},
        {VK_HOME, {select, &CSelecterLineStart::s_runtimeClass}, {select, &CSelecterVantriStart::s_runtimeClass}},
        {VK_END, {select, &CSelecterLineEnd::s_runtimeClass}, {select, &CSelecterVantriEnd::s_runtimeClass}},
        {VK_INSERT, {toggle}, {toggle}},
    };
    // Keeps pointers into rows, which must stay alive and unmoved while the map is used.
    std::map<unsigned, const Row*> listed;
    for (const Row& row : rows)
        listed[row.vk] = &row;

    for (unsigned vk = 0; vk < 256; ++vk) {
        for (const bool ctrl : {false, true}) {
            for (const bool shift : {false, true}) {
                // A repeat count of 3 differs from a single key press, so a command that ignored
                // it would fail the count checks below.
                const Kernel::CPtr<CCmd> command = KeyDown(vk, ctrl, shift, 3);
                const auto row = listed.find(vk);
                if (row == listed.end()) {
                    EXPECT_EQ(command, nullptr) << vk;
                    continue;
                }
                const Answer& answer = ctrl ? row->second->ctrl : row->second->plain;
                const std::string name = std::to_string(vk) + (ctrl ? " ctrl" : "") + (shift ? " shift" : "");
                // Stops the test on a mismatch, because the static_cast to CCmdSelect below is
                // valid only once the class is known.
                ASSERT_EQ(ClassOf(command.get()), answer.command) << name;
                // A dynamic cast, not a comparison of classes, so that it takes plain Backspace
                // too: a CCmdBackSpace that was no deletion would end in the last branch and fail
                // there as not being a toggle.
                if (const auto* deletion = dynamic_cast<const CCmdDeleteText*>(command.get())) {
                    EXPECT_EQ(deletion->GetCount(), 3u) << name;
                } else if (answer.command == select) {
                    const auto* move = static_cast<const CCmdSelect*>(command.get());
                    EXPECT_EQ(ClassOf(move->GetSelecter()), answer.selecter) << name;
                    EXPECT_EQ(move->IsExtend(), shift) << name;
                    EXPECT_EQ(move->GetCount(), 3u) << name;
                } else {
                    EXPECT_NE(dynamic_cast<const CCmdToggleOvertype*>(command.get()), nullptr) << name;
                }
            }
        }
    }
}

// The delete commands carry their movers inside; what they delete shows which.
TEST_F(ControllerKeyTest, DeleteKeysDeleteTheUnitTheirMoverPasses) {
    struct Case {
        unsigned vk;
        bool ctrl;
        const char16_t* after;
    };
    // From "ab cde|f gh", Backspace takes the "e" and Ctrl+Backspace the "cde" back to the word's
    // start; Delete takes the "f" and Ctrl+Delete the "f" with the space after it.
    const Case cases[] = {
        {VK_BACK, false, u"ab cd|f gh"},
        {VK_BACK, true, u"ab |f gh"},
        {VK_DELETE, false, u"ab cde| gh"},
        {VK_DELETE, true, u"ab cde|gh"},
    };
    for (const Case& c : cases) {
        Set(u"ab cde|f gh");
        EXPECT_TRUE(Run(KeyDown(c.vk, c.ctrl, false).get()));
        EXPECT_EQ(Marked(), c.after) << c.vk << (c.ctrl ? " ctrl" : "");
    }
    // Ctrl+Backspace is a plain deletion: a second one is a step of its own.
    m_commands.Clear();
    // The first deletion leaves "ab cd |" and the second "ab |"; had they merged, the undo count
    // below would be 1.
    Set(u"ab cd ef|");
    Run(KeyDown(VK_BACK, true, false).get());
    Run(KeyDown(VK_BACK, true, false).get());
    EXPECT_EQ(Marked(), u"ab |");
    EXPECT_EQ(m_commands.GetUndoCount(), 2);
}

TEST_F(ControllerKeyTest, LineUpAndDownAreMadeForEachKeyTheOthersAreShared) {
    const Kernel::CPtr<CTestControllerKey> other = new CTestControllerKey();
    const auto selecter = [](const Kernel::CPtr<CCmd>& command) {
        return static_cast<const CCmdSelect*>(command.get())->GetSelecter();
    };
    for (const unsigned vk : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_END}) {
        for (const bool ctrl : {false, true}) {
            // Of the twelve combinations just plain Up and plain Down are fresh; with Ctrl they
            // move by paragraph and are shared like the rest.
            const bool fresh = !ctrl && (vk == VK_UP || vk == VK_DOWN);
            const CSelecter* first = selecter(KeyDown(vk, ctrl, false));
            const CSelecter* second = selecter(KeyDown(vk, ctrl, true));
            EXPECT_EQ(first != second, fresh) << vk << ctrl;
            // In the shared cases a second controller must hand out the very same object, so
            // sharing goes across controllers and not just across key presses.
            EXPECT_EQ(other->GetSelecter(vk, ctrl).get() != first, fresh) << vk << ctrl;
        }
    }
    // Backspace moves with the mover made at start-up, not with the controller's own.
    EXPECT_NE(m_controller->GetSelecter(VK_BACK, false).get(), CSelecterCharLeft::GetShared());
    // It is another object of the same class, so both move left by one character.
    EXPECT_EQ(ClassOf(m_controller->GetSelecter(VK_BACK, false).get()), &CSelecterCharLeft::s_runtimeClass);
}

TEST_F(ControllerKeyTest, AKeyWithoutAMoverIsReportedAndMovesNothing) {
    RecordingAssertHandler reports;
    // Asked directly, since OnKeyDown gives no command for this key and so would not show the
    // report.
    const Kernel::CPtr<CSelecter> none = m_controller->GetSelecter(VK_PRIOR, true);
    EXPECT_TRUE(reports.HasReport(c_controllerKeyUnknownKey));
    // The answer is a selecter that does nothing, not null, so a caller can apply it without a
    // check.
    ASSERT_EQ(ClassOf(none.get()), &CSelecterNoOp::s_runtimeClass);
    Set(u"a^b|c");
    // Even without extending, the range "b" is not collapsed to a caret, and false tells that
    // nothing moved.
    EXPECT_FALSE(none->Apply(&m_selection, false, 1));
    EXPECT_EQ(Marked(), u"a^b|c");
}

TEST_F(ControllerKeyTest, InsertTogglesOvertypeForEveryControllerOfTheProcess) {
    // Made before the switch, so its later answer shows that it reads the shared flag and not a
    // copy taken at construction.
    const Kernel::CPtr<CControllerKey> other = new CControllerKey();
    Set(u"ab|cd");
    // Held by the test, because the manager does not keep a command that cannot be undone, and it
    // is cloned further down.
    const Kernel::CPtr<CCmd> insert = KeyDown(VK_INSERT, false, false);
    EXPECT_EQ(insert->GetDescription(100), u"No description");
    EXPECT_FALSE(insert->IsEdit());
    EXPECT_TRUE(insert->IsSelectOnly());
    EXPECT_FALSE(insert->CanUndo());

    EXPECT_TRUE(Run(insert.get()));
    EXPECT_TRUE(other->IsOvertype());
    EXPECT_EQ(ClassOf(Kernel::CPtr<CCmd>(other->OnChar(u'x', 1, 0)).get()), &CCmdOvertypeText::s_runtimeClass);
    // Overtyping replaces the "c" after the caret: "ab|cd" becomes "abx|d". The "y" typed later,
    // with the flag off again, leaves the "d" in place.
    EXPECT_TRUE(Run(Char(u'x').get()));
    EXPECT_EQ(Marked(), u"abx|d");
    // The caret was hidden for the switch only.
    EXPECT_FALSE(m_selection.IsCaretHidden());

    // A clone toggles back; then typing inserts again.
    EXPECT_TRUE(Run(insert->Clone()));
    EXPECT_FALSE(m_controller->IsOvertype());
    EXPECT_TRUE(Run(Char(u'y').get()));
    EXPECT_EQ(Marked(), u"abxy|d");
}

TEST_F(ControllerKeyTest, TogglingOnATargetWithoutARootFlipsTheFlagOnly) {
    // Belongs to no layout and so leads to no root, which means there is no current selection
    // whose caret could be hidden.
    CSelection nowhere;
    RecordingAssertHandler reports;
    EXPECT_TRUE(m_commands.Run(KeyDown(VK_INSERT, false, false).get(), &nowhere));
    EXPECT_TRUE(m_controller->IsOvertype());
    // Unlike a CCmdWithSelection, which reports a selection without a root and does no work, the
    // toggle goes on in silence.
    EXPECT_EQ(reports.GetCount(), 0u);
}

// The current selection's caret is hidden while the flag flips, and shown again however that
// ends, whichever selection the command runs on.
class CCaretRecordingSelection : public CSelection {
public:
    using CSelection::CSelection;
    std::vector<bool> shown;
    // Records the call and passes it on, so the caret's real state still follows.
    void ShowCaret(bool show) override {
        shown.push_back(show);
        CSelection::ShowCaret(show);
    }
};

// Throws in place of the flip, to test that the caret comes back when the switch fails.
class CRefusingControllerKey : public CControllerKey {
public:
    void SetIsOvertype(bool) override { throw std::runtime_error("refused"); }
};

TEST_F(ControllerKeyTest, ToggleHidesTheCurrentSelectionsCaretWhileItSwitches) {
    Set(u"ab|cd");
    CCaretRecordingSelection current(m_layout.get(), Pos(0, 0), Pos(0, 0));
    m_root->SetCurrentSelection(&current);
    // Drops whatever making the selection current has recorded, so that just the command's own
    // calls are compared.
    current.shown.clear();
    // Runs on m_selection while another selection is current: the hiding must reach the current
    // one, not the target.
    EXPECT_TRUE(m_commands.Run(KeyDown(VK_INSERT, false, false).get(), &m_selection));
    EXPECT_TRUE(m_controller->IsOvertype());
    EXPECT_EQ(current.shown, (std::vector<bool>{false, true}));

    current.shown.clear();
    const Kernel::CPtr<CControllerKey> refusing = new CRefusingControllerKey();
    EXPECT_THROW(m_commands.Run(Kernel::CPtr<CCmd>(refusing->OnKeyDown(VK_INSERT, 1, 0)).get(), &m_selection),
                 std::runtime_error);
    EXPECT_EQ(current.shown, (std::vector<bool>{false, true}));
    // The root must not go on naming a local selection that ends with this test.
    m_root->SetCurrentSelection(&m_selection);
}

// The root makes its controller through its factory, after its own selection.
class CRecordingFactory : public CFactory {
public:
    std::vector<std::string> made;

    CSelection* NewRootSelection(CRoot* root) override {
        made.push_back("root selection");
        return CFactory::NewRootSelection(root);
    }
    // Returns the test's own class, by which the root's controller can be recognised as the
    // factory's.
    CControllerKey* NewControllerKey() override {
        made.push_back("controller");
        return new CTestControllerKey();
    }
    CStyleSheet* NewStyleSheet() override {
        made.push_back("style sheet");
        return CFactory::NewStyleSheet();
    }
};

TEST(RootControllerTest, TheRootMakesItsControllerAfterItsSelectionAndRemakesItOnReinit) {
    // Declared before the root, which uses it by pointer, so that it is destroyed after the root.
    CRecordingFactory factory;
    CRoot root(&factory);
    EXPECT_EQ(factory.made, (std::vector<std::string>{"root selection", "controller", "style sheet"}));
    ASSERT_NE(dynamic_cast<CTestControllerKey*>(root.GetControllerKey()), nullptr);
    // The counted pointer keeps the old controller alive over Reinit, so a new one cannot take its
    // address and the comparison of pointers below holds.
    const Kernel::CPtr<CControllerKey> first = root.GetControllerKey();
    root.Reinit();
    EXPECT_NE(root.GetControllerKey(), nullptr);
    EXPECT_NE(root.GetControllerKey(), first.get());

    CRoot plain;
    EXPECT_NE(plain.GetControllerKey(), nullptr);
    // Each root has a controller of its own, although the overtype flag behind them is shared.
    EXPECT_NE(plain.GetControllerKey(), root.GetControllerKey());
}

} // namespace
} // namespace EditingTest
