// The keyboard state: nothing down without a provider, a scope's keys down for that scope only.
#include "win/KeyState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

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

// The whole keyboard as one array: caps lock toggled on while Shift is down.
TEST(KeyStateTest, TheKeyboardStateHoldsEveryKeyDownAndToggled) {
    const KeyStateProvider before = SetKeyStateProvider([](int key) {
        return key == VK_CAPITAL ? c_keyToggled : key == VK_SHIFT ? c_keyDown : SHORT(0);
    });
    BYTE state[256];
    GetKeyboardState(state);
    SetKeyStateProvider(before);
    EXPECT_EQ(state[VK_CAPITAL], 0x01);
    EXPECT_EQ(state[VK_SHIFT], 0x80);
    EXPECT_EQ(std::count(std::begin(state), std::end(state), BYTE(0)), 254);
    GetKeyboardState(state);
    EXPECT_EQ(std::count(std::begin(state), std::end(state), BYTE(0)), 256);
}

// Switching caps lock is the host's to do: without a handler the request is only counted.
TEST(KeyStateTest, ACapsLockRequestGoesToTheHostOrIsCounted) {
    const int counted = GetCapsLockToggleRequests();
    RequestCapsLockToggle();
    EXPECT_EQ(GetCapsLockToggleRequests(), counted + 1);
    int handled = 0;
    const CapsLockHandler before = SetCapsLockHandler([&handled] { ++handled; });
    EXPECT_FALSE(before);
    RequestCapsLockToggle();
    RequestCapsLockToggle();
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(GetCapsLockToggleRequests(), counted + 1);
    SetCapsLockHandler(nullptr);
    RequestCapsLockToggle();
    EXPECT_EQ(GetCapsLockToggleRequests(), counted + 2);
}

} // namespace
} // namespace PlatformTest
