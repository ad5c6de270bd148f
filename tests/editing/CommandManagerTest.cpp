/*
 * Runs a command manager on commands that write each call made on them into a log, then compares
 * the log with the exact order expected of doing, merging, undoing, redoing and deleting. The
 * tests hand over raw pointers and keep none, so a "~name" entry is how a deletion by the manager
 * shows. The log has to outlive the manager, which still deletes the commands it holds when it is
 * destroyed.
 */
#include "editing/CommandManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

namespace Vantri {
namespace {

using Log = std::vector<std::string>;

class Target : public CObject {};

// A command that logs every call the manager makes on it.
class LoggingCmd : public ZKCmd {
public:
    struct Options {
        bool undoable = true;
        bool mergesNext = false;
        bool throwsOnDo = false;
        bool acceptsTarget = true;
    };

    LoggingCmd(std::string name, Log& log, Options options) : m_name(std::move(name)), m_log(log), m_options(options) {}
    ~LoggingCmd() override { m_log.push_back("~" + m_name); }

    bool CanBaseDo(CObject* target) const override { return m_options.acceptsTarget && target != nullptr; }
    bool CanUndo() const override { return m_options.undoable; }
    bool CanRepeat(CObject*) const override { return true; }
    // Logs the question before answering, so a refused merge still leaves an entry and a question
    // never asked leaves none.
    bool CanMerge(const ZKCmd* next) const override {
        m_log.push_back(m_name + ".CanMerge(" + Name(next) + ")");
        return m_options.mergesNext;
    }
    // The entry comes before the throw, so a failed do still shows as "b.Do".
    void BaseDo(CObject*) override {
        m_log.push_back(m_name + ".Do");
        if (m_options.throwsOnDo)
            throw std::runtime_error("partial work");
    }
    void Undo() override { m_log.push_back(m_name + ".Undo"); }
    void Redo() override { m_log.push_back(m_name + ".Redo"); }
    void Merge(ZKCmd* next) override { m_log.push_back(m_name + ".Merge(" + Name(next) + ")"); }
    // The apostrophe tells the clone from its source in the log: a clone of "a" logs "a'.Do".
    ZKCmd* BaseClone() const override { return new LoggingCmd(m_name + "'", m_log, m_options); }

private:
    // The cast is unchecked: a manager in these tests may hold nothing but LoggingCmd.
    static std::string Name(const ZKCmd* cmd) { return static_cast<const LoggingCmd*>(cmd)->m_name; }

    std::string m_name;
    Log& m_log;
    Options m_options;
};

class CCommandManagerTest : public testing::Test {
protected:
    LoggingCmd* Make(const char* name, LoggingCmd::Options options = {}) { return new LoggingCmd(name, log, options); }
    Log Take() { return std::exchange(log, {}); }

    // Members are destroyed in reverse order, so this must stay above the manager.
    Log log;
    Target target;
    CCommandManager manager;
};

TEST_F(CCommandManagerTest, AsksThePreviousCommandToMergeOnlyAfterTheNewOneRan) {
    ASSERT_TRUE(manager.Run(Make("a", {.mergesNext = true}), &target));
    ASSERT_TRUE(manager.Run(Make("b"), &target));
    EXPECT_EQ(Take(), (Log{"a.Do", "b.Do", "a.CanMerge(b)", "a.Merge(b)", "~b"}));
    EXPECT_EQ(manager.GetUndoCount(), 1);

    // One undo step covers both.
    manager.Undo();
    EXPECT_EQ(Take(), (Log{"a.Undo"}));
}

TEST_F(CCommandManagerTest, KeepsCommandsApartWhenTheyDoNotMerge) {
    manager.Run(Make("a"), &target);
    manager.Run(Make("b"), &target);
    EXPECT_EQ(Take(), (Log{"a.Do", "b.Do", "a.CanMerge(b)"}));
    EXPECT_EQ(manager.GetUndoCount(), 2);
}

TEST_F(CCommandManagerTest, UndoesAndRedoesStrictlyInOrder) {
    manager.Run(Make("a"), &target);
    manager.Run(Make("b"), &target);
    Take();
    EXPECT_TRUE(manager.Undo());
    EXPECT_TRUE(manager.Undo());
    EXPECT_FALSE(manager.Undo());
    EXPECT_TRUE(manager.Redo());
    EXPECT_TRUE(manager.Redo());
    EXPECT_FALSE(manager.Redo());
    EXPECT_EQ(Take(), (Log{"b.Undo", "a.Undo", "a.Redo", "b.Redo"}));

    // A new command after an undo drops what could have been redone.
    manager.Undo();
    // Here a is done and b waits for redo; b is deleted before c runs, and a, now the last one
    // done, is asked about c.
    manager.Run(Make("c"), &target);
    EXPECT_EQ(Take(), (Log{"b.Undo", "~b", "c.Do", "a.CanMerge(c)"}));
    EXPECT_EQ(manager.GetRedoCount(), 0);
}

TEST_F(CCommandManagerTest, KeepsACommandWhoseDoThrew) {
    manager.Run(Make("a", {.mergesNext = true}), &target);
    // b is set to accept merges, so that its failure, not its own answer, is what keeps c out
    // below.
    EXPECT_THROW(manager.Run(Make("b", {.mergesNext = true, .throwsOnDo = true}), &target), std::runtime_error);
    // a was not asked to merge b, b is held and can be undone.
    EXPECT_EQ(Take(), (Log{"a.Do", "b.Do"}));
    EXPECT_EQ(manager.GetUndoCount(), 2);

    // Nothing merges into the failed command.
    manager.Run(Make("c"), &target);
    EXPECT_EQ(Take(), (Log{"c.Do"}));
    manager.Undo();
    manager.Undo();
    EXPECT_EQ(Take(), (Log{"c.Undo", "b.Undo"}));
}

TEST_F(CCommandManagerTest, DropsCommandsItCannotKeep) {
    EXPECT_FALSE(manager.Run(Make("refused", {.acceptsTarget = false}), &target));
    EXPECT_EQ(Take(), (Log{"~refused"}));

    manager.Run(Make("a", {.mergesNext = true}), &target);
    // a would accept a merge, yet is not asked: select ran, cannot be undone and is deleted at
    // once.
    EXPECT_TRUE(manager.Run(Make("select", {.undoable = false}), &target));
    EXPECT_EQ(Take(), (Log{"a.Do", "select.Do", "~select"}));
    EXPECT_EQ(manager.GetUndoCount(), 1);
}

TEST_F(CCommandManagerTest, RepeatRunsAClone) {
    manager.Run(Make("a"), &target);
    EXPECT_TRUE(manager.Repeat(&target));
    EXPECT_EQ(Take(), (Log{"a.Do", "a'.Do", "a.CanMerge(a')"}));
}

TEST(CCommandManagerOwnershipTest, DeletesWhatItHoldsNewestFirst) {
    Log log;
    Target target;
    {
        CCommandManager manager;
        manager.Run(new LoggingCmd("a", log, {}), &target);
        manager.Run(new LoggingCmd("b", log, {}), &target);
        // Leaves a on the undo side and b on the redo side, so the order of deletion is tested
        // across both.
        manager.Undo();
        log.clear();
    }
    EXPECT_EQ(log, (Log{"~b", "~a"}));
}

} // namespace
} // namespace Vantri
