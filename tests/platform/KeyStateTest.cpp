// The keyboard state: nothing down without a provider, a scope's keys down for that scope only.
#include "win/KeyState.h"

#include <gtest/gtest.h>

namespace PlatformTest {
namespace {

using namespace Platform;

TEST(KeyStateTest, ScopesSetTheKeysDownAndNestBackToWhatWasBefore) {
    for (int key = 0; key < 256; ++key)
        ASSERT_EQ(GetKeyState(key), 0) << key;
    {
        const CScopedKeyState ctrl({VK_CONTROL});
        EXPECT_LT(GetKeyState(VK_CONTROL), 0);
        EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
        {
            const CScopedKeyState shift({VK_SHIFT});
            // A scope says which keys are down: exactly these.
            EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
            EXPECT_EQ(GetKeyState(VK_SHIFT), c_keyDown);
        }
        EXPECT_LT(GetKeyState(VK_CONTROL), 0);
        EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    }
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
}

TEST(KeyStateTest, AHostProviderAnswersUntilItIsReplaced) {
    const KeyStateProvider before = SetKeyStateProvider([](int key) {
        return key == VK_CAPITAL ? c_keyToggled : SHORT(0);
    });
    EXPECT_FALSE(before);
    EXPECT_EQ(GetKeyState(VK_CAPITAL), c_keyToggled);
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    const KeyStateProvider mine = SetKeyStateProvider(nullptr);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine(VK_CAPITAL), c_keyToggled);
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);
}

} // namespace
} // namespace PlatformTest
