// The storage of a line part's states against a plain vector: inserts and erases on either side
// of the room in front, splits handing the storage on, joins through the room in front, and the
// capacity that reserving and shrinking leave.
#include "layout/LayGlyphStates.h"

#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace LayoutTest {
namespace {

using Vantri::CLayGlyphState;
using Vantri::CLayGlyphStates;

// The states are told apart by their advances; the storage never looks at glyphs or sets.
CLayGlyphState State(int id) {
    CLayGlyphState state;
    state.SetAdvance(id);
    return state;
}

std::vector<int> Ids(const CLayGlyphStates& states) {
    std::vector<int> ids;
    for (const CLayGlyphState& state : states)
        ids.push_back(state.GetAdvance());
    return ids;
}

CLayGlyphStates Filled(int count, int firstId = 0) {
    CLayGlyphStates states;
    for (int i = 0; i < count; ++i)
        states.insert(states.end(), State(firstId + i));
    return states;
}

std::vector<int> Range(int first, int last) {
    std::vector<int> ids;
    for (int i = first; i < last; ++i)
        ids.push_back(i);
    return ids;
}

TEST(LayGlyphStatesTest, ASplitHandsTheStorageToTheLongerSide) {
    CLayGlyphStates line = Filled(100);
    const int capacity = line.capacity();
    const CLayGlyphState* storage = &*line.begin();
    CLayGlyphStates rest = line.SplitOff(line.begin() + 10);
    EXPECT_EQ(Ids(line), Range(0, 10));
    EXPECT_EQ(Ids(rest), Range(10, 100));
    EXPECT_EQ(line.capacity(), 10);
    EXPECT_EQ(rest.capacity(), capacity);
    EXPECT_EQ(&*rest.begin(), storage + 10);
    // Joined again, the line's states go back into the room in front of the rest.
    line.Join(std::move(rest));
    EXPECT_EQ(Ids(line), Range(0, 100));
    EXPECT_EQ(&*line.begin(), storage);
    EXPECT_TRUE(rest.empty());
    // The room in front takes an insert there, without moving the rest.
    rest = line.SplitOff(line.begin() + 10);
    rest.insert(rest.begin(), State(-1));
    EXPECT_EQ(&*rest.begin(), storage + 9);
    EXPECT_EQ(rest.size(), 91);
    EXPECT_EQ(rest.begin()->GetAdvance(), -1);

    // Cut near the end, the short tail is what is copied.
    CLayGlyphStates whole = Filled(50);
    const CLayGlyphState* kept = &*whole.begin();
    const CLayGlyphStates tail = whole.SplitOff(whole.end() - 5);
    EXPECT_EQ(&*whole.begin(), kept);
    EXPECT_EQ(tail.capacity(), 5);
    EXPECT_EQ(Ids(tail), Range(45, 50));
}

TEST(LayGlyphStatesTest, ShrinkLeavesCapacityEqualToSize) {
    CLayGlyphStates line = Filled(40);
    CLayGlyphStates rest = line.SplitOff(line.begin() + 3);
    EXPECT_GT(rest.capacity(), rest.size());
    rest.Shrink();
    EXPECT_EQ(rest.capacity(), rest.size());
    EXPECT_EQ(Ids(rest), Range(3, 40));
    rest.Reserve(7);
    EXPECT_GE(rest.capacity(), rest.size() + 7);
    rest.Shrink();
    EXPECT_EQ(rest.capacity(), 37);
    CLayGlyphStates empty;
    empty.Shrink();
    EXPECT_EQ(empty.capacity(), 0);
}

// Random edits on both, with the seed printed so that a failure can be repeated.
TEST(LayGlyphStatesTest, RandomEditsMatchAPlainVector) {
    const unsigned seed = std::random_device{}();
    std::cout << "seed " << seed << "\n";
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto below = [&random](int n) { return n <= 0 ? 0 : int(random() % unsigned(n)); };
    CLayGlyphStates states = Filled(200);
    std::vector<int> model = Range(0, 200);
    int next = 200;
    for (int step = 0; step < 3000; ++step) {
        const int at = below(int(model.size()) + 1);
        switch (below(6)) {
        case 0:
        case 1:
            states.insert(states.begin() + at, State(next));
            model.insert(model.begin() + at, next++);
            break;
        case 2: {
            const int last = at + below(int(model.size()) - at + 1);
            states.erase(states.begin() + at, states.begin() + last);
            model.erase(model.begin() + at, model.begin() + last);
            break;
        }
        case 3: {
            CLayGlyphStates rest = states.SplitOff(states.begin() + at);
            ASSERT_EQ(states.size() + rest.size(), int(model.size()));
            if (below(2) == 0) {
                states.Join(std::move(rest));
            } else {
                // The rest goes on alone, the line before it is dropped.
                model.erase(model.begin(), model.begin() + at);
                states = std::move(rest);
            }
            break;
        }
        case 4:
            states.Reserve(below(20));
            break;
        default:
            states.Shrink();
            ASSERT_EQ(states.capacity(), states.size());
            break;
        }
        ASSERT_EQ(Ids(states), model) << "step " << step;
        if (model.size() < 20) {
            for (int i = 0; i < 100; ++i) {
                states.insert(states.end(), State(next));
                model.push_back(next++);
            }
        }
    }
}

} // namespace
} // namespace LayoutTest
