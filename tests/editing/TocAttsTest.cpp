// The table-of-contents attribute and its style map as values: archive records, property trees,
// equality and hash. The golden bytes are the records' fields written out one by one.
#include "editing/Reports.h"
#include "editing/TocAtts.h"

#include "kernel/ClassProperty.h"
#include "kernel/Hash.h"
#include "support/ArchiveBytes.h"
#include "support/RecordingAssertHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace EditingTest {
namespace {

using namespace Vantri;
using TestSupport::Bytes;
using TestSupport::operator+;

Kernel::CPtr<CTocAtts> NewTocAtts() { return Kernel::CPtr<CTocAtts>(new CTocAtts()); }

// Spells a string as the archive holds it: the bytes FF FE FF, a one-byte length counted in UTF-16
// units, then the units, low byte first. "H1" becomes FF FE FF 02 48 00 31 00. The length is cast
// to one byte, so the helper fits short strings such as those used here.
Bytes Wide(std::u16string_view text) {
    Bytes bytes{0xFF, 0xFE, 0xFF, BYTE(text.size())};
    for (const char16_t unit : text) {
        bytes.push_back(BYTE(unit));
        bytes.push_back(BYTE(unit >> 8));
    }
    return bytes;
}

Bytes StoreAtts(CTocAtts& atts) {
    return TestSupport::Store([&](CArchive& ar) { atts.Serialize(ar); });
}

// Reads into a freshly made object, so whatever the result holds beyond the constructor's defaults
// came from the bytes.
Kernel::CPtr<CTocAtts> LoadAtts(const Bytes& bytes) {
    auto atts = NewTocAtts();
    TestSupport::Load(bytes, [&](CArchive& ar) { atts->Serialize(ar); });
    return atts;
}

TocAtts::CStyleMap OnePair() {
    TocAtts::CStyleMap map;
    map[u"H1"] = u"T1";
    return map;
}

// schema, schema, (no counted-object bytes), the map (schema, count 0), the title (schema, count
// 0), the title style, page numbers, leader, leader character.
const Bytes c_defaultRecord = Bytes{0x0A, 0x0A} + Bytes{0x0A, 0x00, 0x00, 0x00, 0x00} +
                              Bytes{0x0A, 0x00, 0x00, 0x00, 0x00} + Wide(u"") + Bytes{0x00, 0x00, 0x2E, 0x00};
// The map's schema, one pair, key then value.
const Bytes c_onePairMap = Bytes{0x0A, 0x01, 0x00, 0x00, 0x00} + Wide(u"H1") + Wide(u"T1");

// Storing and loading are each held against fixed bytes and not just against each other, so an
// error made alike in both directions still shows. The default record adds up as 2 schema bytes, 5
// for the map, 5 for the title, 4 for the empty style name and 4 for the last three fields: 20.
TEST(TocAttsTest, ArchiveGoldenBytesBothWays) {
    EXPECT_EQ(c_defaultRecord.size(), 20u);
    EXPECT_EQ(StoreAtts(*NewTocAtts()), c_defaultRecord);
    EXPECT_TRUE(*LoadAtts(c_defaultRecord) == *NewTocAtts());

    // Departs from the defaults in the map, the title style, the flag and both leader fields. The
    // title stays empty, which is why its five bytes recur unchanged in the record.
    auto atts = NewTocAtts();
    atts->SetStyleMap(OnePair());
    atts->SetTitleStyle(u"TT");
    atts->SetIsDisplayPageNumbers(true);
    atts->SetLeader(TabLeader::Underline, u'_');
    // The tail reads as flag 01, leader 02 for Underline and the character 5F 00, low byte first.
    const Bytes record = Bytes{0x0A, 0x0A} + c_onePairMap + Bytes{0x0A, 0x00, 0x00, 0x00, 0x00} + Wide(u"TT") +
                         Bytes{0x01, 0x02, 0x5F, 0x00};
    EXPECT_EQ(StoreAtts(*atts), record);
    const auto read = LoadAtts(record);
    EXPECT_TRUE(*read == *atts);
    EXPECT_EQ(read->GetStyleMap().size(), 1);
    EXPECT_EQ(read->GetStyleMap().find(u"H1")->second, CString(u"T1"));
}

TEST(TocAttsTest, StyleMapRecordReplacesTheMapAndARepeatedKeyKeepsTheLastValue) {
    TocAtts::CStyleMap map = OnePair();
    // A record with count 0 is loaded over a map that holds H1. The pair must go, since loading
    // replaces and does not merge.
    TestSupport::Load(Bytes{0x0A, 0x00, 0x00, 0x00, 0x00}, [&](CArchive& ar) { map.Serialize(ar); });
    EXPECT_TRUE(map.empty());

    const Bytes repeated = Bytes{0x0A, 0x02, 0x00, 0x00, 0x00} + Wide(u"H") + Wide(u"a") + Wide(u"H") + Wide(u"b");
    // Both pairs have the key H, so the second value overwrites the first and a count of 2 leaves
    // one entry. Reading from a property tree does the opposite and keeps the first.
    TestSupport::Load(repeated, [&](CArchive& ar) { map.Serialize(ar); });
    EXPECT_EQ(map.size(), 1);
    EXPECT_EQ(map[u"H"], CString(u"b"));

    // A count larger than the record runs out of bytes instead of allocating for it.
    const Bytes lying = Bytes{0x0A, 0xFF, 0xFF, 0xFF, 0x7F} + Wide(u"H") + Wide(u"a");
    // The count bytes give 0x7FFFFFFF while one pair follows, so the read has to fail with an
    // archive exception once that pair is used up.
    EXPECT_THROW(TestSupport::Load(lying, [&](CArchive& ar) { map.Serialize(ar); }), CArchiveException);
}

TEST(TocAttsTest, SchemaElevenIsRefusedInTheAttributeAndInItsMap) {
    // Offsets 0 and 1 are the attribute's two schema bytes and offset 2 is the map's. The record
    // is copied afresh in every round, so one schema byte at a time is wrong.
    for (const std::size_t at : {std::size_t(0), std::size_t(1), std::size_t(2)}) {
        Bytes bytes = c_defaultRecord;
        bytes[at] = 0x0B;
        EXPECT_TRUE(TestSupport::RefusedAsUnknownSchema(bytes, [](CArchive& ar) { NewTocAtts()->Serialize(ar); }))
            << "schema byte " << at;
    }
}

TEST(TocAttsTest, ALeaderByteOutOfRangeLoadsAsNoneReported) {
    Bytes bytes = c_defaultRecord;
    // The last four bytes are the flag, the leader and the two-byte character, so size - 3, offset
    // 17 of 20, is the leader.
    bytes[bytes.size() - 3] = 0x09;
    // Has to exist before the load, because the report is raised while the bytes are read.
    Platform::RecordingAssertHandler reports;
    EXPECT_EQ(LoadAtts(bytes)->GetLeader(), TabLeader::None);
    EXPECT_TRUE(reports.HasReport(c_tocAttsReport));
}

TEST(TocAttsTest, StyleMapOperations) {
    TocAtts::CStyleMap map;
    // Reading a missing key through operator[] inserts it with an empty value, as the next check
    // shows.
    EXPECT_EQ(map[u"b"], CString());
    EXPECT_TRUE(map.Contains(u"b"));
    // Here at() also makes the missing entry, unlike std::map::at, which throws.
    map.at(u"a") = u"x";
    map[u"B"] = u"y";
    // Key order with case: "B" before "a" before "b".
    std::vector<std::u16string> keys;
    for (const auto& [key, value] : map)
        keys.emplace_back(key.view());
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"B", u"a", u"b"}));
    EXPECT_FALSE(map.Contains(u"A"));
    // Keys are told apart by case, so A does not find a. The failed removal throws and leaves the
    // three entries in place.
    EXPECT_THROW(map.Remove(u"A"), std::out_of_range);
    EXPECT_EQ(map.size(), 3);
    map.Remove(u"a");
    EXPECT_EQ(map.size(), 2);
    TocAtts::CStyleMap copy = map;
    EXPECT_TRUE(copy == map);
    // Writing to the copy must not reach the original; otherwise the two would still be equal.
    copy[u"b"] = u"z";
    EXPECT_TRUE(copy != map);
}

// The pairs go in as b then a, yet the expected value folds a first, so insertion order does not
// matter. The 8h term makes the fold order count: a plain XOR of the hashes would give the same
// number either way. An empty map hashes to 0, the starting value.
TEST(TocAttsTest, StyleMapHashFoldsThePairsInKeyOrder) {
    TocAtts::CStyleMap map;
    EXPECT_EQ(map.GetHash(), 0u);
    map[u"b"] = u"2";
    map[u"a"] = u"1";
    // h := h ^ (hash(value) ^ hash(key) ^ 8h), "a" first.
    DWORD h = 0;
    h ^= Kernel::GetHash(u"1") ^ Kernel::GetHash(u"a") ^ (h * 8u);
    h ^= Kernel::GetHash(u"2") ^ Kernel::GetHash(u"b") ^ (h * 8u);
    EXPECT_EQ(map.GetHash(), h);
}

// The leader part touches one byte of the basis: 0x9D ^ 0x2E = 0xB3, which turns 0x811C9DC5 into
// 0x811CB3C5.
TEST(TocAttsTest, HashOfTheDefaultWorkedByHand) {
    // Title 0 ^ map 0 ^ hash("") = 0x811C9DC5 (the FNV-1a offset basis) ^ 2 × ('.' << 7) = 0x2E00
    // ^ 0 for the flag.
    EXPECT_EQ(NewTocAtts()->GetHash(), 0x811CB3C5u);
}

TEST(TocAttsTest, EveryFieldTakesPartInEquality) {
    // An entry alters one field and leaves the others at the base's values. SetLeader takes two
    // fields at once, so the leader entry repeats the default '.' and the character entry repeats
    // None.
    const std::pair<const char*, std::function<void(CTocAtts&)>> changes[] = {
        {"map", [](CTocAtts& a) { a.SetStyleMap(OnePair()); }},
        {"title", [](CTocAtts& a) { a.SetTitle(CGlyphString(u"x")); }},
        {"title style case", [](CTocAtts& a) { a.SetTitleStyle(u"tt"); }},
        {"page numbers", [](CTocAtts& a) { a.SetIsDisplayPageNumbers(true); }},
        {"leader", [](CTocAtts& a) { a.SetLeader(TabLeader::Underline, u'.'); }},
        {"leader char", [](CTocAtts& a) { a.SetLeader(TabLeader::None, u'-'); }},
    };
    const auto base = NewTocAtts();
    // Gives the case entry something to differ from: tt against TT.
    base->SetTitleStyle(u"TT");
    for (const auto& [name, change] : changes) {
        // Works on a separate copy, so the base is untouched for the next change. Equality and
        // hash are checked before the change, which ties the later inequality to that change
        // alone. The hash is not compared afterwards, because unequal values may share one.
        const Kernel::CPtr<CTocAtts> copy(static_cast<CTocAtts*>(base->GetMutable()));
        EXPECT_TRUE(*copy == *base) << name;
        EXPECT_EQ(copy->GetHash(), base->GetHash()) << name;
        change(*copy);
        EXPECT_FALSE(*copy == *base) << name;
    }
}

// ---- property trees ----------------------------------------------------------------------------

std::unique_ptr<Kernel::CClassPropertyNode> Node(bool wantsAll, bool resetMissing) {
    auto node = std::make_unique<Kernel::CClassPropertyNode>(CString(u"node"));
    // Steers GetProperties: whether values at their defaults are written as well.
    node->SetWantsAllValues(wantsAll);
    // Steers SetProperties: whether a value absent from the tree is reset or left as it is.
    node->SetResetMissing(resetMissing);
    return node;
}

// Lists the value names in index order, which the tests compare too. Child nodes such as StyleMap
// and Title do not appear.
std::vector<std::u16string> ValueNames(const IClassProperty& node) {
    std::vector<std::u16string> names;
    for (int i = 0; i < node.GetValueCount(); ++i) {
        CString name;
        CVariant value;
        node.GetValueAt(i, name, value);
        names.emplace_back(name.view());
    }
    return names;
}

TEST(TocAttsTest, PropertiesLeaveOutDefaultsUnlessEveryValueIsAsked) {
    const auto sparse = Node(false, false);
    NewTocAtts()->GetProperties(sparse.get());
    // The page number flag is written even at its default, while the other three values are left
    // out. StyleMap and Title are children and exist even when empty.
    EXPECT_EQ(ValueNames(*sparse), (std::vector<std::u16string>{u"IsDisplayPageNumbers"}));
    ASSERT_NE(sparse->GetChild(u"StyleMap"), nullptr);
    EXPECT_EQ(sparse->GetChild(u"StyleMap")->GetChildCount(), 0);
    EXPECT_NE(sparse->GetChild(u"Title"), nullptr);

    const auto all = Node(true, false);
    NewTocAtts()->GetProperties(all.get());
    EXPECT_EQ(ValueNames(*all), (std::vector<std::u16string>{u"TitleStyle", u"IsDisplayPageNumbers", u"Leader",
                                                              u"LeaderChar"}));
}

TEST(TocAttsTest, PropertiesRoundTripAndReadingReplacesTheWholeMap) {
    auto atts = NewTocAtts();
    TocAtts::CStyleMap map;
    map[u"Heading 1"] = u"TOC 1";
    // An empty value still makes a pair and must survive the trip.
    map[u"Heading 2"] = u"";
    atts->SetStyleMap(map);
    atts->SetTitle(CGlyphString(u"Contents"));
    atts->SetTitleStyle(u"TOC Title");
    atts->SetIsDisplayPageNumbers(true);
    atts->SetLeader(TabLeader::Character, u'-');
    const auto node = Node(false, false);
    atts->GetProperties(node.get());

    auto read = NewTocAtts();
    TocAtts::CStyleMap old;
    old[u"Other"] = u"x";
    // Seeds the target with a pair the tree lacks. The node does not ask for missing values to be
    // reset, yet the pair must vanish, because the map is replaced as a unit.
    read->SetStyleMap(old);
    EXPECT_TRUE(read->SetProperties(node.get()));
    EXPECT_TRUE(*read == *atts);
    EXPECT_FALSE(read->GetStyleMap().Contains(u"Other"));
}

TEST(TocAttsTest, StyleMapPropertiesSkipItemsWithoutAKeyAndKeepTheFirstOfARepeatedOne) {
    const auto node = Node(false, false);
    // A null key or value leaves out that child node altogether, which is not the same as a child
    // holding an empty string.
    const auto addItem = [&](const WCHAR* key, const WCHAR* value) {
        IClassProperty* item = node->AddChild(IClassProperty::ITEM_TAG);
        if (key != nullptr)
            item->AddChild(IClassProperty::FIRST_TAG)->WriteValue(IClassProperty::VALUE_TAG, CVariant(CString(key)));
        if (value != nullptr)
            item->AddChild(IClassProperty::SECOND_TAG)->WriteValue(IClassProperty::VALUE_TAG, CVariant(CString(value)));
    };
    addItem(u"A", u"1");
    addItem(nullptr, u"2");
    addItem(u"A", u"3");
    addItem(u"B", nullptr);
    TocAtts::CStyleMap map;
    map[u"old"] = u"x";
    EXPECT_TRUE(map.SetProperties(node.get()));
    // Of the four items, the keyless one and the second A are dropped, and B without a value is
    // kept with an empty one. The old entry is gone.
    EXPECT_EQ(map.size(), 2);
    EXPECT_EQ(map[u"A"], CString(u"1"));
    EXPECT_EQ(map[u"B"], CString());
}

TEST(TocAttsTest, MissingPropertiesStayOrTakeTheirReadDefaults) {
    // Both rounds read an empty node. Without reset the values set here stay; with reset the style
    // name becomes empty, the flag false and the character '.'.
    for (const bool reset : {false, true}) {
        auto atts = NewTocAtts();
        atts->SetTitleStyle(u"TT");
        atts->SetIsDisplayPageNumbers(true);
        atts->SetLeader(TabLeader::Character, u'-');
        EXPECT_TRUE(atts->SetProperties(Node(false, reset).get()));
        EXPECT_EQ(atts->GetTitleStyle(), reset ? CString() : CString(u"TT")) << reset;
        EXPECT_EQ(atts->IsDisplayPageNumbers(), !reset) << reset;
        // A reset read yields Character too, so the expectation is the same in both rounds.
        EXPECT_EQ(atts->GetLeader(), TabLeader::Character) << reset;
        EXPECT_EQ(atts->GetLeaderChar(), reset ? u'.' : u'-') << reset;
    }
}

} // namespace
} // namespace EditingTest
