/*
 * Checks single tab stops and the position-ordered lists that hold them: leaders, equality and
 * hashing, scaling, searching, and storage as archive bytes or as property nodes. The helpers
 * below build stops and lists, and reduce a list to its positions so that order is easy to
 * compare. Set keeps a list sorted with one stop per position, whereas scaling and both ways of
 * loading leave the stops as they come. The golden byte tests fix the stored layout, so a change
 * to it shows up here first.
 */
#include "AttTestUtil.h"

#include "attributes/TabStops.h"
#include "base/Persist.h"

using namespace AttTest;

namespace {

using namespace Vantri;

class TabStopTest : public AttFixture {};

CTabStop Stop(int position, Tab::Type type = Tab::Left, TabLeader::Type leader = TabLeader::None, WCHAR ch = u'.') {
    CTabStop stop(position, type);
    stop.SetLeader(leader, ch);
    return stop;
}

// Since every stop goes through Set, the order of the arguments doesn't matter and a repeated
// position keeps only the last stop. A list that is out of order therefore has to come from
// loading, as in the tests further down.
CTabStops List(std::initializer_list<CTabStop> stops) {
    CTabStops list;
    for (const CTabStop& stop : stops)
        list.Set(stop);
    return list;
}

std::vector<int> Positions(const CTabStops& stops) {
    std::vector<int> positions;
    for (const CTabStop& stop : stops)
        positions.push_back(stop.GetPosition());
    return positions;
}

TEST_F(TabStopTest, ANewStopHasNoLeaderAndAFullStopAsLeaderCharacter) {
    const CTabStop stop(100, Tab::Decimal);
    EXPECT_EQ(stop.GetLeader(), TabLeader::None);
    EXPECT_EQ(stop.GetLeaderChar(), u'.');
    EXPECT_FALSE(stop.IsLeader());
    // A stop made without arguments starts at -1, not 0, so it differs from a real stop at the
    // origin.
    const CTabStop loading;
    EXPECT_EQ(loading.GetPosition(), -1);
    EXPECT_EQ(loading.GetType(), Tab::Left);
}

TEST_F(TabStopTest, LeaderKinds) {
    struct Case {
        TabLeader::Type leader;
        bool isLeader, isChar, isLine;
    };
    const Case cases[] = {
        {TabLeader::None, false, false, false},          {TabLeader::Character, true, true, false},
        {TabLeader::Underline, true, false, true},       {TabLeader::ThickLine, true, false, true},
        {TabLeader::StrikeoutLine, true, false, true},
    };
    for (const Case& c : cases) {
        const CTabStop stop = Stop(0, Tab::Left, c.leader);
        EXPECT_EQ(stop.IsLeader(), c.isLeader) << c.leader;
        EXPECT_EQ(stop.IsLeaderChar(), c.isChar) << c.leader;
        EXPECT_EQ(stop.IsLeaderLine(), c.isLine) << c.leader;
    }
}

// Equality and hash must ignore the same thing: if '-' and '*' under an underline compared equal
// but hashed apart, equal stops could land in different hash buckets. The exact hash at the end
// works out as 16 ^ 2 ^ 720 ^ 11520 = 12226.
TEST_F(TabStopTest, TheLeaderCharacterCountsOnlyForTheCharacterLeader) {
    EXPECT_TRUE(Stop(10, Tab::Left, TabLeader::Underline, u'-') == Stop(10, Tab::Left, TabLeader::Underline, u'*'));
    EXPECT_EQ(Stop(10, Tab::Left, TabLeader::Underline, u'-').GetHash(),
              Stop(10, Tab::Left, TabLeader::Underline, u'*').GetHash());
    EXPECT_TRUE(Stop(10, Tab::Left, TabLeader::Character, u'-') != Stop(10, Tab::Left, TabLeader::Character, u'*'));
    EXPECT_NE(Stop(10, Tab::Left, TabLeader::Character, u'-').GetHash(),
              Stop(10, Tab::Left, TabLeader::Character, u'*').GetHash());
    EXPECT_TRUE(Stop(10, Tab::Left) != Stop(10, Tab::Right));
    EXPECT_TRUE(Stop(10, Tab::Left) != Stop(11, Tab::Left));
    // (leader << 4) ^ type ^ position ^ (leader character << 8)
    EXPECT_EQ(Stop(720, Tab::Right, TabLeader::Character, u'-').GetHash(), (1u << 4) ^ 2u ^ 720u ^ (0x2Du << 8));
}

TEST_F(TabStopTest, ScalingRoundsHalvesUp) {
    struct Case {
        int position;
        double factor;
        int scaled;
    };
    // The results match the floor of the product plus one half: 3 by 0.5 is 1.5 and gives 2, while
    // -3 by 0.5 is -1.5 and gives -1, not -2. The last case would reach 4000000000 and is held at
    // the largest 32-bit int instead of wrapping.
    const Case cases[] = {{3, 0.5, 2}, {-3, 0.5, -1}, {5, 0.5, 3}, {-5, 0.5, -2}, {1, 0.1, 0}, {2, 0.1, 0},
                          {720, 1.5, 1080}, {7, -1.0, -7}, {2000000000, 2.0, 2147483647}};
    for (const Case& c : cases) {
        CTabStop stop(c.position, Tab::Left);
        stop.Scale(c.factor);
        EXPECT_EQ(stop.GetPosition(), c.scaled) << c.position << " by " << c.factor;
    }
    // 0.1 and 0.2 both round to 0. Scaling doesn't merge them, so afterwards a list can hold two
    // stops at one position, which Set alone would not produce.
    CTabStops stops = List({Stop(1), Stop(2, Tab::Center)});
    stops.Scale(0.1);
    EXPECT_EQ(Positions(stops), (std::vector<int>{0, 0})) << "stops that meet are kept";
}

TEST_F(TabStopTest, SetInsertsInOrderOrReplacesAtTheSamePosition) {
    CTabStops stops;
    EXPECT_EQ(stops.Set(Stop(200))->GetPosition(), 200);
    stops.Set(Stop(100));
    stops.Set(Stop(300));
    EXPECT_EQ(Positions(stops), (std::vector<int>{100, 200, 300}));
    // Replacing overwrites the whole stop, type and leader included, and returns an iterator to
    // it, here index 1, without growing the list.
    const auto replaced = stops.Set(Stop(200, Tab::Right, TabLeader::Character, u'-'));
    EXPECT_EQ(stops.size(), 3);
    EXPECT_EQ(replaced - stops.begin(), 1);
    EXPECT_EQ(stops[1].GetType(), Tab::Right);
    EXPECT_EQ(stops[1].GetLeaderChar(), u'-');
}

TEST_F(TabStopTest, Searches) {
    const CTabStops stops = List({Stop(100), Stop(150, Tab::Bar), Stop(200, Tab::Right)});
    EXPECT_EQ(stops.Find(125), stops.end());
    EXPECT_EQ(stops.Find(200), stops.begin() + 2);
    // Only the position of the argument counts: a decimal stop finds the left stop at 100.
    EXPECT_EQ(stops.FindByPosition(Stop(100, Tab::Decimal)), stops.begin());
    // The search begins strictly after the given position and passes over the bar at 150, so 100
    // leads to 200.
    EXPECT_EQ(stops.FindNextNonBar(100), stops.begin() + 2);
    EXPECT_EQ(stops.FindNextNonBar(200), stops.end());
    EXPECT_EQ(stops.FindNextNonBar(-5), stops.begin());
    // The tolerance is inclusive and works on both sides: 98.0 is exactly 2 away from 100 and
    // matches, 103 is 3 away and doesn't. Unlike the non-bar searches, this one also returns bars.
    EXPECT_EQ(stops.FindInexact(101.5, 2), stops.begin());
    EXPECT_EQ(stops.FindInexact(98.0, 2), stops.begin());
    EXPECT_EQ(stops.FindInexact(103, 2), stops.end());
    EXPECT_EQ(stops.FindInexact(151, 1), stops.begin() + 1);
    // A stop within the tolerance counts as already reached. From 99.6 the stop at 100 is 0.4
    // away, so the next one is 200; from 99.4 it is 0.6 away and is itself the next.
    EXPECT_EQ(stops.FindNextNonBarInexact(99.6, 0.5), stops.begin() + 2);
    EXPECT_EQ(stops.FindNextNonBarInexact(99.4, 0.5), stops.begin());
}

TEST_F(TabStopTest, DeleteRemovesOnlyAPresentPosition) {
    CTabStops stops = List({Stop(100), Stop(200)});
    // Deleting a position that holds no stop is allowed and leaves the list alone, under either
    // name.
    stops.Delete(150);
    stops.DeleteIfPresent(150);
    EXPECT_EQ(stops.size(), 2);
    stops.Delete(100);
    EXPECT_EQ(Positions(stops), (std::vector<int>{200}));
    stops.Delete(stops.begin());
    EXPECT_TRUE(stops.empty());
}

TEST_F(TabStopTest, ListsCompareAndHashStopByStop) {
    EXPECT_EQ(CTabStops().GetHash(), 0u);
    const CTabStops a = List({Stop(100), Stop(200, Tab::Center)});
    CTabStops b = a;
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.GetHash(), b.GetHash());
    // Only the type at 200 changes, so this shows that the list hash covers more than positions.
    b.Set(Stop(200, Tab::Right));
    EXPECT_TRUE(a != b);
    EXPECT_NE(a.GetHash(), b.GetHash());
}

// ---- archive ---------------------------------------------------------------------------------

TEST_F(TabStopTest, ArchiveGoldenBytes) {
    CTabStop stop = Stop(720, Tab::Right, TabLeader::Character, u'-');
    // One schema byte, the position 720 (0x02D0) as four bytes with the low one first, one byte
    // each for type and leader, then the leader character in two bytes.
    const Bytes golden{0x0A, 0xD0, 0x02, 0x00, 0x00, 0x02, 0x01, 0x2D, 0x00};
    EXPECT_EQ(StoreSerialized(stop), golden);
    CTabStop read;
    LoadSerialized(golden, read);
    EXPECT_TRUE(read == stop);

    CTabStops stops = List({Stop(-10, Tab::Bar), Stop(720, Tab::Right, TabLeader::Character, u'-')});
    // A schema byte and a 32-bit count come before the stops, each of which repeats its own schema
    // byte but has no class tag. The full stop 0x2E is stored even where there is no leader.
    const Bytes list = Concat({{0x0A, 0x02, 0x00, 0x00, 0x00},
                               {0x0A, 0xF6, 0xFF, 0xFF, 0xFF, 0x04, 0x00, 0x2E, 0x00},
                               golden});
    EXPECT_EQ(StoreSerialized(stops), list);
    // The list starts with a stop of its own to show that loading replaces the contents and
    // doesn't add to them.
    CTabStops readList = List({Stop(5)});
    LoadSerialized(list, readList);
    EXPECT_TRUE(readList == stops);
}

TEST_F(TabStopTest, StoredStopsLoadInTheirStoredOrder) {
    // 200 (0xC8) is stored ahead of 100 (0x64), and loading doesn't sort. The differing schema
    // bytes 0 and 5 are both accepted for this layout.
    const Bytes list = Concat({{0x00, 0x02, 0x00, 0x00, 0x00},
                               {0x00, 0xC8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2E, 0x00},
                               {0x05, 0x64, 0x00, 0x00, 0x00, 0x01, 0x00, 0x2E, 0x00}});
    CTabStops stops;
    LoadSerialized(list, stops);
    EXPECT_EQ(Positions(stops), (std::vector<int>{200, 100}));
}

TEST_F(TabStopTest, AStoredCountBeyondTheDataEndsTheLoad) {
    CTabStops stops;
    // The count claims 4294967295 stops but the data holds one. That one can be read, and the next
    // read runs out of bytes and raises the exception.
    EXPECT_EQ(LoadFailure(Bytes{0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 0x0A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2E, 0x00},
                          stops),
              CArchiveException::endOfFile);
}

TEST_F(TabStopTest, ObjectsAreCreatedByName) {
    const CTabStops stops = List({Stop(300, Tab::Center)});
    const Bytes bytes = Store([&](CArchive& ar) { ar.WriteObject(&stops); });
    // 23 bytes are the 17 letters of the class name plus six more of the record, so this number
    // depends on the length of the name.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 23), NewClassRecord("Vantri::CTabStops"));
    std::unique_ptr<CObject> read;
    Load(bytes, [&](CArchive& ar) { read.reset(ar.ReadObject(RuntimeClassOf<CTabStops>())); });
    ASSERT_NE(DynamicDownCast<CTabStops>(read.get()), nullptr);
    EXPECT_TRUE(*DynamicDownCast<CTabStops>(read.get()) == stops);
}

// ---- properties ------------------------------------------------------------------------------

TEST_F(TabStopTest, PropertiesLeaveOutDefaultsButThePosition) {
    // The first flag of MakeNode asks for all values, the second for resets on reading. Without
    // the first, only the position is written, even when it is 0.
    const auto sparse = MakeNode(false, false);
    Stop(0).GetProperties(sparse.get());
    EXPECT_EQ(ValueNames(*sparse), (std::vector<CString>{u"position"}));
    const auto full = MakeNode(true, false);
    Stop(0).GetProperties(full.get());
    EXPECT_EQ(ValueNames(*full), (std::vector<CString>{u"position", u"type", u"leader", u"leaderChar"}));

    const auto named = MakeNode(false, false);
    Stop(720, Tab::Decimal, TabLeader::StrikeoutLine, u'_').GetProperties(named.get());
    CString text;
    named->GetAttribute(text, u"type");
    EXPECT_EQ(text, CString(u"Decimal"));
    named->GetAttribute(text, u"leader");
    EXPECT_EQ(text, CString(u"StrikeoutLine"));
    CTabStop read;
    read.SetProperties(named.get());
    EXPECT_EQ(read.GetPosition(), 720);
    EXPECT_EQ(read.GetType(), Tab::Decimal);
    EXPECT_EQ(read.GetLeader(), TabLeader::StrikeoutLine);
    EXPECT_EQ(read.GetLeaderChar(), u'_');
}

TEST_F(TabStopTest, AbsentValuesKeepTheFieldsUnlessResetsAreAsked) {
    // With resets, a missing value falls back to the default, and for the position that is 0, not
    // the -1 of a newly made stop. Without them the old field stays.
    for (const bool reset : {false, true}) {
        const auto node = MakeNode(false, reset);
        node->WriteValue(u"type", CVariant(u"Diagonal"));  // unknown names count as absent
        CTabStop stop = Stop(50, Tab::Bar, TabLeader::Character, u'*');
        EXPECT_TRUE(stop.SetProperties(node.get()));
        const CTabStop expected = reset ? Stop(0) : Stop(50, Tab::Bar, TabLeader::Character, u'*');
        EXPECT_TRUE(stop == expected);
        // Checked separately because operator== ignores the character unless the leader is the
        // character kind, so the line above would miss a wrong one after a reset.
        EXPECT_EQ(stop.GetLeaderChar(), expected.GetLeaderChar());
    }
}

TEST_F(TabStopTest, ListPropertiesKeepTheStoredOrder) {
    const CTabStops stops = List({Stop(100), Stop(200, Tab::Right)});
    const auto node = MakeNode(false, true);
    EXPECT_TRUE(stops.GetProperties(node.get()));
    CTabStops read = List({Stop(7)});
    EXPECT_TRUE(read.SetProperties(node.get()));
    EXPECT_TRUE(read == stops);

    // The children carry just a position and are added in falling order. Reading keeps 300 before
    // 100, as archive loading does, and drops the stops read before.
    const auto reversed = MakeNode(false, true);
    for (const int position : {300, 100})
        reversed->AddChild(IClassProperty::ITEM_TAG)->WriteValue(u"position", CVariant(position));
    read.SetProperties(reversed.get());
    EXPECT_EQ(Positions(read), (std::vector<int>{300, 100}));
}

} // namespace
