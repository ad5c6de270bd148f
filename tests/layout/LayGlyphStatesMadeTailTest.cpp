// A tail made straight into new storage from the states it replaces leaves what ReplaceTail leaves
// with the same states made elsewhere first: the same states, the same room, the same parts behind;
// and TailFitsInPlace says beforehand which of the two a replacement takes.
#include "layout/LayGlyphStates.h"

#include <gtest/gtest.h>

#include <vector>

namespace LayoutTest {
namespace {

using Vantri::CLayGlyphState;
using Vantri::CLayGlyphStates;

// Told apart by their advances, as the storage never looks at glyphs or sets.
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

// A part of `size` states 0, 1, ... in storage of its own with `room` more after them, and, when
// `behind` > 0, that many of them split off behind it into a part that shares the storage.
struct CParts {
    CLayGlyphStates part;
    CLayGlyphStates behind;
};

CParts Made(int size, int room, int behind) {
    CParts parts;
    std::vector<CLayGlyphState> states;
    for (int id = 0; id < size; ++id)
        states.push_back(State(id));
    parts.part.ReplaceTail(parts.part.begin(), states.data(), states.data() + states.size());
    parts.part.Shrink();
    parts.part.Reserve(room);
    if (behind > 0)
        parts.behind = parts.part.SplitOff(parts.part.end() - behind);
    return parts;
}

// What a substitution pass makes of a tail: its states in reverse, each but the last followed by
// a new one, so that it reads the old states while it writes.
std::vector<CLayGlyphState> Merged(CLayGlyphStates::const_iterator from, CLayGlyphStates::const_iterator last) {
    std::vector<CLayGlyphState> merged;
    for (auto it = last; it != from;) {
        --it;
        merged.push_back(*it);
        if (it != from)
            merged.push_back(State(1000 + it->GetAdvance()));
    }
    return merged;
}

struct CCase {
    const char* name;
    int size;
    int room;
    int behind;
    int from;
    // The part behind is the one replaced, and the one in front is to stay as it is.
    bool onBehind;
    bool fits;
};

// The part in front of a split never grows in place; the one at the storage's end does while room lasts.
const CCase c_cases[] = {
    {"own storage with room enough", 10, 20, 0, 4, false, true},
    {"own storage without room", 10, 0, 0, 4, false, false},
    {"own storage, room for less than the growth", 10, 3, 0, 2, false, false},
    {"the whole part", 12, 0, 0, 0, false, false},
    {"in front of a part behind", 20, 30, 5, 10, false, false},
    {"behind a part, at the storage's end with room", 20, 30, 5, 2, true, true},
    {"behind a part, at the storage's end without room", 20, 0, 5, 2, true, false},
};

TEST(LayGlyphStatesMadeTailTest, MadeStraightIntoNewStorageLeavesWhatReplaceTailLeaves) {
    for (const CCase& c : c_cases) {
        SCOPED_TRACE(c.name);
        CParts copiedParts = Made(c.size, c.room, c.behind);
        CParts madeParts = Made(c.size, c.room, c.behind);
        CLayGlyphStates& copied = c.onBehind ? copiedParts.behind : copiedParts.part;
        CLayGlyphStates& made = c.onBehind ? madeParts.behind : madeParts.part;
        const std::vector<CLayGlyphState> merged = Merged(copied.begin() + c.from, copied.end());
        const std::size_t n = merged.size();
        EXPECT_EQ(copied.TailFitsInPlace(copied.begin() + c.from, n), c.fits);

        const CLayGlyphState* storage = &*copied.begin();
        copied.ReplaceTail(copied.begin() + c.from, merged.data(), merged.data() + n);
        EXPECT_EQ(&*copied.begin() == storage, c.fits);
        if (c.fits)
            continue;

        const CLayGlyphStates::const_iterator from = made.begin() + c.from;
        const CLayGlyphStates::const_iterator last = made.end();
        made.ReplaceTailMade(made.begin() + c.from, n, [&](CLayGlyphStates::Buffer& into) {
            const std::vector<CLayGlyphState> fresh = Merged(from, last);
            into.insert(into.end(), fresh.begin(), fresh.end());
        });
        EXPECT_EQ(Ids(made), Ids(copied));
        EXPECT_EQ(made.capacity(), copied.capacity());
        // The other part of the storage keeps its states.
        const CLayGlyphStates& madeOther = c.onBehind ? madeParts.part : madeParts.behind;
        const CLayGlyphStates& copiedOther = c.onBehind ? copiedParts.part : copiedParts.behind;
        EXPECT_EQ(Ids(madeOther), Ids(copiedOther));
    }
}

} // namespace
} // namespace LayoutTest
