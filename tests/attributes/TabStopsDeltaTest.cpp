/*
 * Checks the delta between tab stop lists, which holds added stops, deleted positions and a
 * delete-all flag. A delta is built by hand or from two lists, then applied to a list or merged
 * into another delta, and the random test ties these together by requiring that both routes reach
 * the same list. Further tests cover the comparisons used to find out whether a delta matters
 * beside another one, as well as scaling, hashing, archive bytes and property nodes. One rule runs
 * through it all: Add and Delete never leave a position in both the added and the deleted part.
 */
#include "AttTestUtil.h"

#include "attributes/TabStopsDelta.h"
#include "base/Persist.h"
#include "support/RandomSeed.h"

#include <random>

using namespace AttTest;

namespace {

using namespace Vantri;

class TabStopsDeltaTest : public AttFixture {};

CTabStop Stop(int position, Tab::Type type = Tab::Left, TabLeader::Type leader = TabLeader::None, WCHAR ch = u'.') {
    CTabStop stop(position, type);
    stop.SetLeader(leader, ch);
    return stop;
}

CTabStops List(std::initializer_list<CTabStop> stops) {
    CTabStops list;
    for (const CTabStop& stop : stops)
        list.Set(stop);
    return list;
}

// Deletions are made before additions, so a position named in both ends up as an addition:
// Delta({Stop(100)}, {100}) holds the added stop and no deletion, because Add removes the deletion
// of its position.
CTabStopsDelta Delta(std::initializer_list<CTabStop> added, std::initializer_list<int> deleted = {},
                     bool deleteAll = false) {
    CTabStopsDelta delta;
    if (deleteAll)
        delta.DeleteAllStops();
    for (int position : deleted)
        delta.Delete(position);
    for (const CTabStop& stop : added)
        delta.Add(stop);
    return delta;
}

std::vector<int> Deleted(const CTabStopsDelta& delta) {
    return std::vector<int>(delta.deleted_begin(), delta.deleted_end());
}

TEST_F(TabStopsDeltaTest, AddAndDeleteNeverHoldOnePositionTwice) {
    CTabStopsDelta delta;
    delta.Add(Stop(100));
    // Deleting an added stop doesn't just cancel the addition. The deletion is recorded too,
    // because the list the delta is later applied to may have its own stop at 100.
    delta.Delete(100);
    EXPECT_TRUE(delta.added_empty());
    EXPECT_EQ(Deleted(delta), (std::vector<int>{100}));
    // Repeating a deletion leaves a single entry.
    delta.Delete(100);
    EXPECT_EQ(delta.deleted_size(), 1);
    delta.Add(Stop(100, Tab::Right));
    EXPECT_TRUE(delta.deleted_empty());
    EXPECT_EQ(delta.added_size(), 1);
    EXPECT_EQ(delta.added_find(100)->GetType(), Tab::Right);
    EXPECT_FALSE(delta.empty());
    delta.clear();
    EXPECT_TRUE(delta.empty());
}

TEST_F(TabStopsDeltaTest, ApplyTo) {
    const CTabStops current = List({Stop(100), Stop(200), Stop(300)});
    CTabStops list = current;
    // 100 goes, 200 is replaced by the centred stop, 250 is inserted and 300 is left alone. The
    // deletion of 999 finds nothing and has no effect.
    Delta({Stop(200, Tab::Center), Stop(250)}, {100, 999}).ApplyTo(list);
    EXPECT_TRUE(list == List({Stop(200, Tab::Center), Stop(250), Stop(300)}));

    list = current;
    Delta({Stop(50), Stop(400)}, {}, true).ApplyTo(list);
    EXPECT_TRUE(list == List({Stop(50), Stop(400)})) << "delete-all leaves exactly the added stops";

    // SetFrom discards what the delta held, here the deletion of 7, and turns it into delete-all
    // plus the given stops, so that applying it gives that list whatever was there before.
    CTabStopsDelta setFrom;
    setFrom.Delete(7);
    setFrom.SetFrom(List({Stop(10)}));
    EXPECT_TRUE(setFrom.IsClearAll());
    EXPECT_TRUE(setFrom.deleted_empty());
    list = current;
    setFrom.ApplyTo(list);
    EXPECT_TRUE(list == List({Stop(10)}));
}

CTabStops RandomList(std::mt19937& random) {
    // Positions are multiples of ten from -50 to 250. With just 31 of them, two lists often share
    // some, which exercises replacement and unchanged stops as well as plain additions and
    // deletions. A repeated position replaces the earlier stop, so a list may end up shorter than
    // the drawn count.
    std::uniform_int_distribution<int> count(0, 8), position(-5, 25), kind(0, 4), leaderChar(0, 2);
    CTabStops list;
    for (int n = count(random); n > 0; --n) {
        CTabStop stop(position(random) * 10, Tab::Type(kind(random)));
        stop.SetLeader(TabLeader::Type(kind(random)), u".-_"[leaderChar(random)]);
        list.Set(stop);
    }
    return list;
}

TEST_F(TabStopsDeltaTest, TheDifferencesOfTwoListsTurnOneIntoTheOther) {
    const unsigned seed = TestSupport::RandomSeed(20240601);
    // The trace adds the seed to the message of any failure, so that the same run can be repeated.
    SCOPED_TRACE(TestSupport::SeedTrace(seed));
    std::mt19937 random(seed);
    for (int round = 0; round < 500; ++round) {
        const CTabStops wanted = RandomList(random);
        const CTabStops current = RandomList(random);
        // The order of arguments matters: first the list to reach, then the list to start from.
        const CTabStopsDelta delta(wanted, current);
        CTabStops list = current;
        delta.ApplyTo(list);
        ASSERT_TRUE(list == wanted) << "round " << round;
        // Equal lists must give an empty delta and unequal ones must not, so no needless entries
        // are recorded.
        EXPECT_EQ(delta.empty(), wanted == current) << "round " << round;

        // Merging: applying a delta merged into another is applying both in turn.
        const CTabStops third = RandomList(random);
        // merged first leads from third to current; with delta added it must lead from third
        // straight to wanted.
        CTabStopsDelta merged(current, third);
        delta.AddTo(merged);
        CTabStops fromThird = third;
        merged.ApplyTo(fromThird);
        ASSERT_TRUE(fromThird == wanted) << "round " << round;
    }
}

TEST_F(TabStopsDeltaTest, AddToMakesTheTargetTheTargetFollowedByThisDelta) {
    CTabStopsDelta target = Delta({Stop(100), Stop(200)}, {300});
    // 100 moves from the added to the deleted part, 300 moves the other way as a bar, and 200
    // stays because this delta doesn't mention it.
    Delta({Stop(300, Tab::Bar)}, {100}).AddTo(target);
    EXPECT_EQ(Deleted(target), (std::vector<int>{100}));
    EXPECT_TRUE(target.GetAdded() == List({Stop(200), Stop(300, Tab::Bar)}));

    // A delta with delete-all overrides whatever came before it, so nothing of the target's
    // earlier entries remains.
    Delta({Stop(5)}, {}, true).AddTo(target);
    EXPECT_TRUE(target == Delta({Stop(5)}, {}, true));
}

TEST_F(TabStopsDeltaTest, WouldChange) {
    struct Case {
        const char* name;
        CTabStopsDelta delta;
        CTabStopsDelta other;
        bool changes;
    };
    // The question is whether applying delta after other would make a difference. Entries that
    // other already holds make none: deleting 100 after {100, 200} changes nothing, while deleting
    // it after {200} does. Added stops are compared whole, so a different type or leader character
    // at the same position is a change.
    const Case cases[] = {
        {"empty", Delta({}, {}), Delta({Stop(1)}, {2}), false},
        {"delete-all after none", Delta({}, {}, true), Delta({}, {}), true},
        {"delete-all after delete-all", Delta({}, {}, true), Delta({}, {}, true), false},
        {"a deletion the other makes", Delta({}, {100}), Delta({}, {100, 200}), false},
        {"a deletion the other lacks", Delta({}, {100}), Delta({}, {200}), true},
        {"an identical addition", Delta({Stop(100, Tab::Right)}), Delta({Stop(100, Tab::Right)}, {}), false},
        {"another addition", Delta({Stop(100, Tab::Right)}), Delta({Stop(100)}, {}), true},
        {"a leader character", Delta({Stop(100, Tab::Left, TabLeader::Character, u'-')}),
         Delta({Stop(100, Tab::Left, TabLeader::Character, u'.')}, {}), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.delta.WouldChange(c.other), c.changes) << c.name;
}

TEST_F(TabStopsDeltaTest, CountAndAddSpanDifferences) {
    struct Case {
        const char* name;
        CTabStopsDelta reference;
        CTabStopsDelta other;
        int count;
        CTabStopsDelta recorded;
    };
    // Returned as the count when the other delta deletes or adds something at a position the
    // reference doesn't mention, or deletes all stops when the reference doesn't. No entry of the
    // reference could undo that, and nothing is recorded in those cases.
    const int limit = 1000;
    // The count and the recorded entries needn't agree in number. Where the other deletes the 200
    // that the reference adds, the count is 2 but one addition is recorded; where the reference
    // deletes all, the count is 0 and the recorded delta still carries the flag.
    const Case cases[] = {
        // A deletion both make still counts, and is recorded.
        {"equal", Delta({Stop(100)}, {200}), Delta({Stop(100)}, {200}), 1, Delta({}, {200})},
        {"another kind", Delta({Stop(100, Tab::Right)}, {}), Delta({Stop(100)}, {}), 1,
         Delta({Stop(100, Tab::Right)}, {})},
        {"a deletion the other lacks", Delta({}, {200}), Delta({}, {}), 1, Delta({}, {200})},
        {"the other deletes what this adds", Delta({Stop(200)}, {}), Delta({}, {200}), 2, Delta({Stop(200)}, {})},
        {"the other deletes what this keeps", Delta({}, {}), Delta({}, {200}), limit, Delta({}, {})},
        {"the other deletes all", Delta({}, {}), Delta({}, {}, true), limit, Delta({}, {})},
        {"the other adds what this deletes", Delta({}, {300}), Delta({Stop(300)}, {}), 1, Delta({}, {300})},
        {"the other adds what this keeps", Delta({}, {}), Delta({Stop(300)}, {}), limit, Delta({}, {})},
        {"this deletes all", Delta({Stop(50)}, {}, true), Delta({Stop(50)}, {}), 0, Delta({}, {}, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.reference.CountSpanDifferences(c.other, limit), c.count);
        CTabStopsDelta recorded;
        recorded.AddSpanDifferences(c.reference, c.other);
        EXPECT_TRUE(recorded == c.recorded);
    }
}

TEST_F(TabStopsDeltaTest, ScalingScalesAddedStopsAndDeletedPositions) {
    // The deleted positions have to be rounded as the stops are, or they would no longer hit the
    // stops they are meant for: 3 gives 2, -3 gives -1 and 5 gives 3.
    CTabStopsDelta delta = Delta({Stop(3)}, {-3, 5});
    delta.Scale(0.5);
    EXPECT_EQ(delta.added_at(0).GetPosition(), 2);
    EXPECT_EQ(Deleted(delta), (std::vector<int>{-1, 3}));
}

TEST_F(TabStopsDeltaTest, EqualDeltasHashAlike) {
    EXPECT_EQ(Delta({Stop(1)}, {2, 3}).GetHash(), Delta({Stop(1)}, {2, 3}).GetHash());
    EXPECT_TRUE(Delta({}, {2, 3}) != Delta({}, {3, 2})) << "the order of deletion is part of the value";
    EXPECT_NE(Delta({}, {}).GetHash(), Delta({}, {}, true).GetHash());
}

// ---- archive ---------------------------------------------------------------------------------

TEST_F(TabStopsDeltaTest, ArchiveGoldenBytes) {
    CTabStopsDelta delta = Delta({Stop(720, Tab::Right, TabLeader::Character, u'-')}, {100}, false);
    // The flag is set on its own, after the delta is filled, so that the stored bytes have an
    // added stop, a deletion and delete-all together.
    delta.SetIsDeleteAll(true);
    const Bytes golden{0x0B,                                                  // schema
                       0x0A, 0x01, 0x00, 0x00, 0x00,                          // added: inline, no class tag
                       0x0A, 0xD0, 0x02, 0x00, 0x00, 0x02, 0x01, 0x2D, 0x00,  //
                       0x01, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00,        // deleted
                       0x01};                                                 // delete-all
    EXPECT_EQ(StoreSerialized(delta), golden);
    CTabStopsDelta read;
    LoadSerialized(golden, read);
    EXPECT_TRUE(read == delta);
}

TEST_F(TabStopsDeltaTest, ASchema10DeltaLoadsWithoutDeleteAll) {
    // This layout ends after the deleted positions, with no delete-all byte. They are signed
    // 32-bit values: 0x0A is 10 and F6 FF FF FF is -10.
    const Bytes older{0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
                      0x0A, 0x00, 0x00, 0x00, 0xF6, 0xFF, 0xFF, 0xFF};
    // Starting with the flag set shows that loading clears it when the data has none.
    CTabStopsDelta read = Delta({}, {}, true);
    LoadSerialized(older, read);
    EXPECT_FALSE(read.IsClearAll());
    EXPECT_EQ(Deleted(read), (std::vector<int>{10, -10}));
}

TEST_F(TabStopsDeltaTest, AStoredCountBeyondTheDataEndsTheLoad) {
    CTabStopsDelta read;
    // The added list is empty, then the deleted count claims 2147483647 positions with data for
    // one, so reading stops at the end of the bytes.
    EXPECT_EQ(LoadFailure(Bytes{0x0B, 0x0A, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x00, 0x00, 0x00},
                          read),
              CArchiveException::endOfFile);
}

// ---- properties ------------------------------------------------------------------------------

TEST_F(TabStopsDeltaTest, AnEmptyDeltaWritesNothing) {
    // Even a node that wants all values gets nothing, and the false result tells the caller that
    // there was nothing to write.
    for (const bool wantsAll : {false, true}) {
        const auto node = MakeNode(wantsAll, false);
        EXPECT_FALSE(CTabStopsDelta().GetProperties(node.get()));
        EXPECT_EQ(node->GetValueCount(), 0);
        EXPECT_EQ(node->GetChildCount(), 0);
    }
}

TEST_F(TabStopsDeltaTest, PropertyRoundTrip) {
    // The deletions 300, 200 are out of order on purpose: their order is part of equality, so the
    // round trip has to keep it.
    const CTabStopsDelta deltas[] = {
        Delta({Stop(100, Tab::Decimal)}, {300, 200}),
        Delta({}, {}, true),
        Delta({}, {5}),
        Delta({Stop(1), Stop(2, Tab::Bar)}, {}, true),
    };
    for (const CTabStopsDelta& delta : deltas) {
        const auto node = MakeNode(false, false);
        EXPECT_TRUE(delta.GetProperties(node.get()));
        EXPECT_EQ(node->HasValue(u"isDeleteAll"), delta.IsClearAll());
        EXPECT_EQ(node->HasValue(u"deleted"), !delta.deleted_empty());
        EXPECT_EQ(node->GetChild(u"added") != nullptr, !delta.added_empty());
        // Starts with entries of its own, which must vanish even when the node has no such part:
        // Delta({}, {5}) writes no added child, yet the stop at 9 may not survive.
        CTabStopsDelta read = Delta({Stop(9)}, {8});
        EXPECT_TRUE(read.SetProperties(node.get()));
        EXPECT_TRUE(read == delta);
    }
}

TEST_F(TabStopsDeltaTest, AnUnreadableDeletedValueReadsAsNone) {
    const auto node = MakeNode(false, false);
    node->WriteValue(u"deleted", CVariant(u"not numbers"));
    // Without resets, the missing or unreadable stop lists are emptied all the same; the
    // delete-all flag alone keeps its old value.
    CTabStopsDelta read = Delta({Stop(9)}, {8}, true);
    EXPECT_TRUE(read.SetProperties(node.get()));
    EXPECT_TRUE(read.deleted_empty());
    EXPECT_TRUE(read.added_empty());
    EXPECT_TRUE(read.IsClearAll()) << "kept without resets";
}

} // namespace
