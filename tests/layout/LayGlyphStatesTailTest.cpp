// A tail that grows into storage of the part's own gets room to grow as much again, so the next
// of a part's substitution passes, which mostly adds as many states, replaces its tail in place.
#include "layout/LayGlyphStates.h"

#include <gtest/gtest.h>

#include <vector>

namespace LayoutTest {
namespace {

using Vantri::CLayGlyphState;
using Vantri::CLayGlyphStates;

// Told apart by their advances, as the storage never looks at glyphs or sets.
std::vector<CLayGlyphState> States(int firstId, int count) {
    std::vector<CLayGlyphState> states(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        states[static_cast<std::size_t>(i)].SetAdvance(firstId + i);
    return states;
}

std::vector<int> Ids(const CLayGlyphStates& states) {
    std::vector<int> ids;
    for (const CLayGlyphState& state : states)
        ids.push_back(state.GetAdvance());
    return ids;
}

std::vector<int> Range(int first, int end) {
    std::vector<int> ids;
    for (int id = first; id < end; ++id)
        ids.push_back(id);
    return ids;
}

std::vector<int> Joined(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(LayGlyphStatesTailTest, AGrownTailLeavesRoomToGrowAsMuchAgain) {
    CLayGlyphStates part;
    const std::vector<CLayGlyphState> first = States(0, 10);
    part.ReplaceTail(part.begin(), first.data(), first.data() + first.size());
    part.Shrink();
    ASSERT_EQ(part.capacity(), 10);

    // 8 states give way to 12: kept 2, room max(12, 2 / 2) = 12 for the new ones, and 4 for the growth.
    const std::vector<CLayGlyphState> grown = States(100, 12);
    part.ReplaceTail(part.begin() + 2, grown.data(), grown.data() + grown.size());
    EXPECT_EQ(Ids(part), Joined(Range(0, 2), Range(100, 112)));
    EXPECT_EQ(part.capacity(), 2 + 12 + 4);

    // The next 11 give way to 15 in place: 18 - 3 = 15 states of room from the tail on.
    const CLayGlyphState* storage = &*part.begin();
    const std::vector<CLayGlyphState> again = States(200, 15);
    part.ReplaceTail(part.begin() + 3, again.data(), again.data() + again.size());
    EXPECT_EQ(Ids(part), Joined(Joined(Range(0, 2), Range(100, 101)), Range(200, 215)));
    EXPECT_EQ(&*part.begin(), storage);
    EXPECT_EQ(part.capacity(), 18);
}

} // namespace
} // namespace LayoutTest
