// The storage of a line part's states against plain vectors: splits that share the storage, parts
// of one storage edited apart, joins of parts that meet and of parts that do not, the capacity
// that reserving and shrinking leave, and the tails that substitution replaces.
#include "layout/LayGlyphStates.h"
#include "support/RandomSeed.h"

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

// States `firstId`, `firstId` + 1, ... to hand to ReplaceTail.
std::vector<CLayGlyphState> States(int firstId, int count) {
    std::vector<CLayGlyphState> states(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        states[static_cast<std::size_t>(i)].SetAdvance(firstId + i);
    return states;
}

std::vector<int> Joined(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(LayGlyphStatesTest, ASplitSharesTheStorageAndAJoinOfTheTwoCopiesNothing) {
    CLayGlyphStates line = Filled(100);
    const CLayGlyphState* storage = &*line.begin();
    CLayGlyphStates rest = line.SplitOff(line.begin() + 10);
    EXPECT_EQ(Ids(line), Range(0, 10));
    EXPECT_EQ(Ids(rest), Range(10, 100));
    EXPECT_EQ(&*rest.begin(), storage + 10);
    // In shared storage a part can count on its own states only.
    EXPECT_EQ(line.capacity(), 10);
    EXPECT_EQ(rest.capacity(), 90);
    line.Join(std::move(rest));
    EXPECT_EQ(Ids(line), Range(0, 100));
    EXPECT_EQ(&*line.begin(), storage);
    EXPECT_TRUE(rest.empty());
}

// Each part writes only its own states: what one does, the other never sees.
TEST(LayGlyphStatesTest, PartsOfOneStorageAreEditedApart) {
    CLayGlyphStates line = Filled(100);
    CLayGlyphStates rest = line.SplitOff(line.begin() + 40);
    const CLayGlyphState* restStorage = &*rest.begin();
    // The head grows into the rest's place: it moves out instead.
    line.insert(line.end(), State(-1));
    line.insert(line.begin() + 5, State(-2));
    line.begin()->SetAdvance(-3);
    std::vector<int> head = Range(0, 40);
    head.push_back(-1);
    head.insert(head.begin() + 5, -2);
    head.front() = -3;
    EXPECT_EQ(Ids(line), head);
    EXPECT_EQ(Ids(rest), Range(40, 100));
    EXPECT_EQ(&*rest.begin(), restStorage);
    // The rest's front lies in storage that is no longer the head's, yet may be the head's again.
    rest.erase(rest.begin(), rest.begin() + 2);
    rest.insert(rest.begin(), State(-4));
    std::vector<int> tail = Range(42, 100);
    tail.insert(tail.begin(), -4);
    EXPECT_EQ(Ids(rest), tail);
    EXPECT_EQ(Ids(line), head);
}

TEST(LayGlyphStatesTest, TheLastPartAppendsInPlaceWhileRoomRemains) {
    CLayGlyphStates line = Filled(10);
    line.Reserve(20);
    CLayGlyphStates rest = line.SplitOff(line.begin() + 4);
    const CLayGlyphState* storage = &*rest.begin();
    for (int i = 10; i < 20; ++i)
        rest.emplace_back(nullptr, nullptr, 0).SetAdvance(i);
    EXPECT_EQ(&*rest.begin(), storage);
    EXPECT_EQ(Ids(rest), Range(4, 20));
    EXPECT_EQ(Ids(line), Range(0, 4));
    // Erased at the end, the room comes back to it.
    rest.erase(rest.end() - 3, rest.end());
    rest.insert(rest.end(), State(17));
    EXPECT_EQ(&*rest.begin(), storage);
    EXPECT_EQ(Ids(rest), Range(4, 18));
}

// The tail gives way in place while the room lasts; else the kept states and the new ones go
// into storage of the part's own with the room an append that grows leaves, half the kept states
// or the new ones' count, whichever is more, and a part behind in the old storage keeps its states.
TEST(LayGlyphStatesTest, ReplaceTailWorksInPlaceWhileRoomLastsElseInStorageOfItsOwn) {
    std::vector<CLayGlyphState> with;
    for (int id = 100; id < 116; ++id)
        with.push_back(State(id));
    std::vector<int> expected = Range(0, 4);
    const std::vector<int> added = Range(100, 116);

    CLayGlyphStates line = Filled(10);
    line.Reserve(20);
    const CLayGlyphState* storage = &*line.begin();
    line.ReplaceTail(line.begin() + 4, with.data(), with.data() + with.size());
    expected.insert(expected.end(), added.begin(), added.end());
    EXPECT_EQ(Ids(line), expected);
    EXPECT_EQ(&*line.begin(), storage);

    CLayGlyphStates head = Filled(30);
    CLayGlyphStates rest = head.SplitOff(head.begin() + 20);
    const CLayGlyphState* restStorage = &*rest.begin();
    head.ReplaceTail(head.begin() + 16, with.data(), with.data() + 3);
    expected = Range(0, 16);
    expected.insert(expected.end(), added.begin(), added.begin() + 3);
    EXPECT_EQ(Ids(head), expected);
    EXPECT_EQ(head.capacity(), 16 + 8);
    EXPECT_EQ(Ids(rest), Range(20, 30));
    EXPECT_EQ(&*rest.begin(), restStorage);
    // The room is there to take appends without moving.
    const CLayGlyphState* own = &*head.begin();
    for (int i = 0; i < 5; ++i)
        head.emplace_back(nullptr, nullptr, 0).SetAdvance(-1);
    EXPECT_EQ(&*head.begin(), own);
    EXPECT_EQ(head.size(), 24);
    EXPECT_EQ(head.capacity(), 24);

    CLayGlyphStates part = Filled(40);
    CLayGlyphStates behind = part.SplitOff(part.begin() + 25);
    part.ReplaceTail(part.begin() + 2, with.data(), with.data() + 16);
    EXPECT_EQ(part.capacity(), 2 + 16);
    // Nothing in place of the tail: the part ends where the tail began.
    part.ReplaceTail(part.begin() + 1, with.data(), with.data());
    EXPECT_EQ(Ids(part), Range(0, 1));
    EXPECT_EQ(Ids(behind), Range(25, 40));
}

TEST(LayGlyphStatesTest, ShrinkLeavesCapacityEqualToSizeInStorageOfItsOwn) {
    CLayGlyphStates line = Filled(40);
    CLayGlyphStates rest = line.SplitOff(line.begin() + 3);
    rest.Shrink();
    EXPECT_EQ(Ids(rest), Range(3, 40));
    // The head is gone: the rest's storage is its own, room in front included.
    line = CLayGlyphStates();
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

// Random edits on up to four parts split from one another, joined in any order, reserved and
// shrunk, each against its plain vector; the seed is printed so that a failure can be repeated.
TEST(LayGlyphStatesTest, RandomEditsOfPartsMatchPlainVectors) {
    const unsigned seed = TestSupport::RandomSeed(20261228);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto below = [&random](int n) { return n <= 0 ? 0 : int(random() % unsigned(n)); };
    std::vector<CLayGlyphStates> parts;
    std::vector<std::vector<int>> models;
    parts.push_back(Filled(200));
    models.push_back(Range(0, 200));
    int next = 200;
    for (int step = 0; step < 5000; ++step) {
        const int p = below(int(parts.size()));
        CLayGlyphStates& states = parts[std::size_t(p)];
        std::vector<int>& model = models[std::size_t(p)];
        const int at = below(int(model.size()) + 1);
        switch (below(8)) {
        case 0:
        case 1:
            states.insert(states.begin() + at, State(next));
            model.insert(model.begin() + at, next++);
            break;
        case 2:
            if (below(2) == 0) {
                states.emplace_back(nullptr, nullptr, 0).SetAdvance(next);
                model.push_back(next++);
            } else {
                // Made in place until the maker stops, short of the room asked or not.
                const int room = below(30);
                const int stop = below(room + 2);
                int made = 0;
                const int n = states.AppendMade(std::size_t(room), [&](CLayGlyphState& state) {
                    if (made == stop)
                        return false;
                    state = State(next);
                    model.push_back(next++);
                    ++made;
                    return true;
                });
                ASSERT_EQ(n, made);
            }
            break;
        case 3: {
            const int last = at + below(int(model.size()) - at + 1);
            states.erase(states.begin() + at, states.begin() + last);
            model.erase(model.begin() + at, model.begin() + last);
            break;
        }
        case 4:
            if (parts.size() < 4) {
                CLayGlyphStates rest = states.SplitOff(states.begin() + at);
                std::vector<int> restModel(model.begin() + at, model.end());
                model.erase(model.begin() + at, model.end());
                parts.push_back(std::move(rest));
                models.push_back(std::move(restModel));
            }
            break;
        case 5:
            if (parts.size() > 1) {
                const int q = below(int(parts.size()));
                if (q != p) {
                    states.Join(std::move(parts[std::size_t(q)]));
                    model.insert(model.end(), models[std::size_t(q)].begin(), models[std::size_t(q)].end());
                    ASSERT_TRUE(parts[std::size_t(q)].empty());
                    parts.erase(parts.begin() + q);
                    models.erase(models.begin() + q);
                }
            }
            break;
        case 6:
            states.Reserve(below(20));
            break;
        default:
            states.Shrink();
            break;
        }
        for (std::size_t i = 0; i < parts.size(); ++i) {
            ASSERT_EQ(Ids(parts[i]), models[i]) << "step " << step << ", part " << i;
            ASSERT_GE(parts[i].capacity(), parts[i].size());
        }
        if (models[0].size() < 20) {
            for (int i = 0; i < 100; ++i) {
                parts[0].insert(parts[0].end(), State(next));
                models[0].push_back(next++);
            }
        }
    }
}

// A tail that grows into storage of the part's own gets room to grow as much again, so the next
// of a part's substitution passes, which mostly adds as many states, replaces its tail in place.
TEST(LayGlyphStatesTest, AGrownTailLeavesRoomToGrowAsMuchAgain) {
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

// A tail made straight into new storage from the states it replaces leaves what ReplaceTail leaves
// with the same states made elsewhere first: the same states, the same room, the same parts behind;
// and TailFitsInPlace says beforehand which of the two a replacement takes.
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

TEST(LayGlyphStatesTest, MadeStraightIntoNewStorageLeavesWhatReplaceTailLeaves) {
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
