/*
 * Pins down what the command base class answers when a derived class supplies no more than it
 * must. PlainCmd is that smallest command. The tests ask it the base's questions, change its edit
 * version and temporary flag, and then clone it to see which state is carried over. The last test
 * looks at the run-time class alone.
 */
#include "common/Cmd.h"
#include "kernel/Ptr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Platform {
namespace {

// Only what the base leaves pure; every other answer is the base's.
class PlainCmd : public ZKCmd {
public:
    PlainCmd() = default;
    bool CanBaseDo(CObject*) const override { return true; }
    void BaseDo(CObject*) override {}
    // Hands out a bare new object; in the clone test a CPtr takes it over with a count of one and
    // so releases it.
    ZKCmd* BaseClone() const override { return new PlainCmd(*this); }

private:
    // The defaulted copy adds nothing of its own, so the reset version and flag expected of a
    // clone must come from the base.
    PlainCmd(const PlainCmd& other) = default;
};

TEST(ZKCmdTest, BaseAnswers) {
    PlainCmd cmd, other;
    MorvekRegression::RecordTarget target;
    std::string script;
    struct Case {
        const char* operation;
        std::function<bool()> answer;
        bool expected;
    };
    const Case cases[] = {
        {"IsEdit", [&] { return cmd.IsEdit(); }, true},
        {"IsSelectOnly", [&] { return cmd.IsSelectOnly(); }, false},
        {"CanUndo", [&] { return cmd.CanUndo(); }, false},
        {"CanRepeat", [&] { return cmd.CanRepeat(&other); }, false},
        {"CanRepeat(null)", [&] { return cmd.CanRepeat(nullptr); }, false},
        {"CanMerge", [&] { return cmd.CanMerge(&other); }, false},
        {"CanClone", [&] { return cmd.CanClone(); }, true},
        {"IsTemporary", [&] { return cmd.IsTemporary(); }, false},
        {"GenerateScript", [&] { return cmd.GenerateScript(target, &other, script); }, false},
        {"GetDescription is empty", [&] { return cmd.GetDescription(100).IsEmpty(); }, true},
        {"GetSize is 1", [&] { return cmd.GetSize() == 1; }, true},
        {"GetOldEditVersion is 0", [&] { return cmd.GetOldEditVersion() == 0; }, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer(), c.expected) << c.operation;
    // A refused GenerateScript must also leave the output string untouched.
    EXPECT_TRUE(script.empty());
}

TEST(ZKCmdTest, KeepsEditVersionAndTemporaryFlagButACloneStartsFresh) {
    PlainCmd cmd;
    cmd.SetOldEditVersion(-17);
    cmd.SetTemporary(true);
    EXPECT_EQ(cmd.GetOldEditVersion(), -17);
    EXPECT_TRUE(cmd.IsTemporary());
    // These are called although CanUndo answers false; the base's versions must do no harm, so the
    // version stays at -17.
    cmd.Undo();
    cmd.Redo();
    cmd.Merge(nullptr);  // the base's own work is none
    EXPECT_EQ(cmd.GetOldEditVersion(), -17);

    const Kernel::CPtr<ZKCmd> clone(cmd.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone.get(), &cmd);
    EXPECT_EQ(clone->GetRefCount(), 1);  // a new object, adopted by the pointer alone
    EXPECT_TRUE(clone->IsKindOf(ZKCmd::GetThisClass()));
    EXPECT_EQ(clone->GetOldEditVersion(), 0);
    EXPECT_FALSE(clone->IsTemporary());
}

TEST(ZKCmdTest, RunTimeClassIsNotPersistentOrCreatable) {
    const CRuntimeClass* cls = ZKCmd::GetThisClass();
    EXPECT_STREQ(cls->m_lpszClassName, "ZKCmd");
    EXPECT_TRUE(cls->IsDerivedFrom(RuntimeClassOf<CObject>()));
    EXPECT_FALSE(cls->IsSerializable());
    // ZKCmd has pure virtual functions and cannot be instantiated, so its run-time class has
    // nothing to create.
    EXPECT_EQ(cls->CreateObject(), nullptr);
}

} // namespace
} // namespace Platform
