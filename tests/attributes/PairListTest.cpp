/*
 * Checks the behaviour of CPairList, a list of type and value pairs kept sorted by type, for five
 * kinds of value: bools, ints, doubles, strings and attribute objects. The in-memory tests mostly
 * use the int list, built through Ints and read back through Keys, so one comparison shows both
 * which types are held and their order. Later tests compare archive bytes exactly, load
 * hand-written bytes whose type numbering differs from the current one, and pass lists through
 * property nodes. The expected bytes and type numbers contain the named-type counts and capacities
 * of the enums, so changing an enum means recomputing them.
 */
#include "AttributeSetTestUtil.h"
#include "attributes/PairListStorage.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace SetTest;

namespace {

using namespace AttTest;
using namespace Vantri;

using BoolList = CPairList<GlyphBool::Type, bool>;
using IntList = CPairList<GlyphInt::Type, int>;
using FloatList = CPairList<GlyphFloat::Type, double>;
using StringList = CPairList<GlyphString::Type, CString>;
using AttList = CPairList<GlyphAtt::Type, AttPtr>;

// Walks the list by position rather than looking types up, so a wrong order fails the comparison
// just as a missing type does.
template <class List>
std::vector<int> Keys(const List& list) {
    std::vector<int> keys;
    for (int i = 0; i < list.GetCount(); ++i)
        keys.push_back(int(list.KeyAt(i)));
    return keys;
}

// Builds through Set, so the pairs may be given in any order, and a repeated type would end with
// its last value.
IntList Ints(std::initializer_list<std::pair<int, int>> pairs) {
    IntList list;
    for (const auto& [type, value] : pairs)
        list.Set(GlyphInt::Type(type), value);
    return list;
}

class PairListTest : public SetFixture {};

TEST_F(PairListTest, SetKeepsTypesSortedAndReplacesAPresentType) {
    IntList list;
    list.Set(GlyphInt::Type(5), 50);
    list.Set(GlyphInt::Type(2), 20);
    list.Set(GlyphInt::Type(9), 90);
    EXPECT_EQ(Keys(list), (std::vector<int>{2, 5, 9}));
    // Type 5 is already held, so its value is replaced in place and the count stays at 3.
    list.Set(GlyphInt::Type(5), 55);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.Get(GlyphInt::Type(5)), 55);

    // Positions run from 0 to 2 here. A position outside them, on either side, answers c_capacity,
    // which is one past the highest valid type and so cannot be mistaken for a held one.
    EXPECT_EQ(list.KeyAt(3), GlyphInt::c_capacity);
    EXPECT_EQ(list.KeyAt(-1), GlyphInt::c_capacity);
    // c_capacity itself is not a valid type: Set reports false and leaves the list as it was.
    EXPECT_FALSE(list.Set(GlyphInt::Type(GlyphInt::c_capacity), 1));
    EXPECT_EQ(list.GetCount(), 3);

    list.Remove(GlyphInt::Type(2));
    // Type 3 is not held, and removing an absent type changes nothing.
    list.Remove(GlyphInt::Type(3));
    EXPECT_EQ(Keys(list), (std::vector<int>{5, 9}));
}

TEST_F(PairListTest, GetOfAnAbsentTypeAnswersTheZeroValueEvenWhenTheListIsFull) {
    IntList list;
    list.Set(GlyphInt::Type(4), 7);
    // With every type present, a lookup of c_capacity has no larger entry to stop at, so the
    // search must cope with running off the end of the list.
    list.FillAll();
    ASSERT_EQ(list.GetCount(), GlyphInt::c_capacity);
    EXPECT_EQ(list.Get(GlyphInt::Type(4)), 7);
    EXPECT_EQ(list.Get(GlyphInt::Type(GlyphInt::c_capacity)), 0);
    // The second argument replaces the zero value as the answer for an absent type.
    EXPECT_EQ(list.Get(GlyphInt::Type(GlyphInt::c_capacity), -1), -1);
    EXPECT_EQ(StringList().Get(GlyphString::FontFace), CString());
}

TEST_F(PairListTest, RemovedObjectsAreReleased) {
    const Kernel::CValuePtr<CAtt> color = Color(0x123456);
    // The starting count is measured rather than assumed to be 1, so the checks below hold
    // whatever other references exist.
    const int held = color->GetRefCount();
    AttList list;
    // The same object goes in under two types, and each entry takes a reference of its own, hence
    // held + 2.
    list.Set(GlyphAtt::ForeColor, color);
    list.Set(GlyphAtt::BackColor, color);
    EXPECT_EQ(color->GetRefCount(), held + 2);
    list.Remove(GlyphAtt::ForeColor);
    // Comparing with an empty list leaves nothing equal, so the remaining BackColor entry is
    // dropped. This covers release through a bulk operation as well as through Remove.
    list.KeepEqual(AttList());
    EXPECT_EQ(color->GetRefCount(), held);
}

TEST_F(PairListTest, HashCombinesValueThenTypeAndIgnoresBuildOrder) {
    EXPECT_EQ(IntList().Hash(), 0u);
    // combine(combine(0, 7), 3), by hand.
    EXPECT_EQ(Ints({{3, 7}}).Hash(), 0xCD94B1ECu);
    // The values fit combine(h, v) = h ^ (v + 0x9E3779B9 + (h << 6) + (h >> 2)) in 32 bits. From
    // 0, value 7 gives 0x9E3779C0 and type 3 gives 0xCD94B1EC; value 1 then gives 0xFB5D90D9 and
    // type 9 gives 0x4F2E84E1. A change to the formula or to the order of value and type breaks
    // these constants.
    EXPECT_EQ(Ints({{3, 7}, {9, 1}}).Hash(), 0x4F2E84E1u);
    EXPECT_EQ(Ints({{9, 1}, {3, 7}}).Hash(), Ints({{3, 7}, {9, 1}}).Hash());
    EXPECT_TRUE(Ints({{9, 1}, {3, 7}}).Equal(Ints({{3, 7}, {9, 1}})));
}

// A list built afresh from the entries of another: its hash is computed, never carried over.
template <class List>
List Rebuilt(const List& list) {
    List fresh;
    for (int i = 0; i < list.GetCount(); ++i)
        fresh.Set(list.KeyAt(i), typename List::Value(list.ValueAt(i)));
    return fresh;
}

// Runs each changing operation on a list whose hash has already been asked for, then compares its
// hash with that of a list rebuilt from the same entries. A new method that changes entries needs
// a case here.
TEST_F(PairListTest, TheKeptHashFollowsEveryChange) {
    CGlyphAttsFlat flat;
    flat.Set(GlyphInt::Height, 480);
    CGlyphAttsFlat taller;
    taller.Set(GlyphInt::Height, 600);
    // Declared before the table because the lambdas capture flat, taller and stored by reference.
    const Bytes stored = Store([](CArchive& ar) { Ints({{5, 5}}).Store(ar); });
    struct Case {
        const char* name;
        std::function<void(IntList&)> change;
    };
    // Each change must really alter the start list {Height: 480, 9: 1}. For example,
    // RemoveRedundant drops Height because flat also has 480, and KeepEqual drops it because its
    // argument holds just type 9.
    const Case cases[] = {
        {"Set of a new type", [](IntList& l) { l.Set(GlyphInt::Type(4), 4); }},
        {"Set of a held type", [](IntList& l) { l.Set(GlyphInt::Type(9), 90); }},
        {"Remove", [](IntList& l) { l.Remove(GlyphInt::Type(9)); }},
        {"clear", [](IntList& l) { l.clear(); }},
        {"RemoveTypesOf", [](IntList& l) { l.RemoveTypesOf(Ints({{9, 0}})); }},
        {"KeepEqual", [](IntList& l) { l.KeepEqual(Ints({{9, 1}})); }},
        {"FillAll", [](IntList& l) { l.FillAll(); }},
        {"FillFrom", [&](IntList& l) { l.FillFrom(flat); }},
        {"SetDifferences", [&](IntList& l) { l.SetDifferences(taller, flat); }},
        {"AddTo", [](IntList& l) { Ints({{1, 1}}).AddTo(l); }},
        {"AddSpanDifferences", [](IntList& l) { l.AddSpanDifferences(Ints({{1, 1}}), Ints({})); }},
        {"RemoveRedundant", [&](IntList& l) { l.RemoveRedundant(flat); }},
        {"Load", [&](IntList& l) { Load(stored, [&](CArchive& ar) { l.Load(ar); }); }},
        {"Renumber", [](IntList& l) { l.Renumber([](int t) { return t + 1; }); }},
        {"ReadProperties",
         [](IntList& l) {
             const auto node = MakeNode(false, false);
             node->WriteValue(u"Escapement", CVariant(900));
             l.ReadProperties(node.get());
         }},
        {"assignment", [](IntList& l) { l = Ints({{5, 5}}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntList list = Ints({{GlyphInt::Height, 480}, {9, 1}});
        const IntList original = list;
        // Asks for the hash before the change, so that a stale one would be there to be returned.
        // Without this call the hash would first be computed afterwards and the test would prove
        // nothing.
        static_cast<void>(list.Hash());
        c.change(list);
        // Guards the case itself: if the change had no effect, the old hash would still be right
        // and the next check would pass for the wrong reason.
        EXPECT_FALSE(list.Equal(original));
        EXPECT_EQ(list.Hash(), Rebuilt(list).Hash());
    }

    // A copy carries the hash of its source, the same value, until it changes.
    StringList strings;
    strings.Set(GlyphString::Style, u"Default Paragraph Font");
    const DWORD hash = strings.Hash();
    StringList copy = strings;
    EXPECT_EQ(copy.Hash(), hash);
    // The copy was made after the hash was computed, so this change has to replace a hash taken
    // over from the source.
    copy.Set(GlyphString::FontFace, u"Arial");
    EXPECT_EQ(copy.Hash(), Rebuilt(copy).Hash());
    EXPECT_NE(copy.Hash(), hash);
}

TEST_F(PairListTest, ANaNNeverEqualsAndAlwaysChanges) {
    FloatList list;
    list.Set(GlyphFloat::RelWidth, std::numeric_limits<double>::quiet_NaN());
    // NaN compares unequal to itself, so even an exact copy counts as different.
    const FloatList copy = list;
    EXPECT_FALSE(list.Equal(copy));
    EXPECT_TRUE(list.WouldChange(copy));
    EXPECT_EQ(list.CountDifferences(copy), 1);
}

TEST_F(PairListTest, CountDifferencesCountsOneSidedAndUnequalTypes) {
    // Type 1 is held on the left alone, type 5 has 5 against 6, and type 7 is held on the right
    // alone, which makes 3. Type 3 is equal and adds nothing.
    EXPECT_EQ(Ints({{1, 1}, {3, 3}, {5, 5}}).CountDifferences(Ints({{3, 3}, {5, 6}, {7, 7}})), 3);
    EXPECT_EQ(Ints({}).CountDifferences(Ints({{1, 1}, {2, 2}})), 2);
    EXPECT_EQ(Ints({{1, 1}}).CountDifferences(Ints({{1, 1}})), 0);
}

// The second argument, 5 here, is the answer as soon as the other list holds a type this one
// lacks. Otherwise the answer is the number of own entries that are absent from the other list or
// unequal there.
TEST_F(PairListTest, CountSpanDifferences) {
    struct Case {
        const char* name;
        IntList own;
        IntList other;
        int skipped;
        int expected;
    };
    const Case cases[] = {
        {"other holds a type this lacks", Ints({{1, 1}}), Ints({{1, 1}, {2, 2}}), -1, 5},
        {"only the other's extra type differs", Ints({}), Ints({{2, 2}}), -1, 5},
        {"own entries absent or unequal count", Ints({{1, 1}, {2, 2}, {3, 3}}), Ints({{2, 9}}), -1, 3},
        {"equal entries count nothing", Ints({{1, 1}, {2, 2}}), Ints({{1, 1}, {2, 2}}), -1, 0},
        {"the skipped type is left out of both tests", Ints({{1, 1}}), Ints({{1, 1}, {17, 2}}), 17, 0},
        {"a skipped own entry counts nothing", Ints({{17, 3}}), Ints({}), 17, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.own.CountSpanDifferences(c.other, 5, c.skipped), c.expected);
    }

    AttList nulls;
    nulls.Set(GlyphAtt::BackColor, nullptr);
    // A null object counts as a difference even against a null under the same type, so a list
    // compared with itself gives 1 here.
    EXPECT_EQ(nulls.CountSpanDifferences(nulls, 5), 1);
}

TEST_F(PairListTest, RemoveTypesOfAndKeepEqual) {
    IntList removed = Ints({{1, 1}, {2, 2}, {3, 3}});
    // Types alone decide: 2 goes although the values differ (2 against 99), and 4, which is not
    // held, is ignored.
    removed.RemoveTypesOf(Ints({{2, 99}, {4, 4}}));
    EXPECT_EQ(Keys(removed), (std::vector<int>{1, 3}));

    IntList kept = Ints({{1, 1}, {2, 2}, {3, 3}});
    // Here the value matters too: type 2 is held by both lists but has 2 against 9, so it is
    // dropped.
    kept.KeepEqual(Ints({{1, 1}, {2, 9}, {3, 3}}));
    EXPECT_EQ(Keys(kept), (std::vector<int>{1, 3}));
}

TEST_F(PairListTest, AddToAndAddSpanDifferencesMergeInTypeOrder) {
    IntList target = Ints({{2, 20}, {8, 80}});
    // Entries of the source win over those of the target, so type 8 changes from 80 to 8, while
    // type 2, absent from the source, stays.
    Ints({{1, 1}, {8, 8}, {9, 9}}).AddTo(target);
    EXPECT_EQ(Keys(target), (std::vector<int>{1, 2, 8, 9}));
    EXPECT_EQ(target.Get(GlyphInt::Type(8)), 8);

    IntList span = Ints({{0, 5}});
    // Adds the entries of the first list that the second lacks or holds with another value. Type 1
    // is equal and skipped, 2 differs and arrives with the first list's value, and 3 is absent
    // from the second. The target's own type 0 stays.
    span.AddSpanDifferences(Ints({{1, 1}, {2, 2}, {3, 3}}), Ints({{1, 1}, {2, 7}}));
    EXPECT_EQ(Keys(span), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(span.Get(GlyphInt::Type(2)), 2);
}

TEST_F(PairListTest, MergingAListWithItselfIsSafe) {
    IntList list = Ints({{1, 1}, {2, 2}});
    // Source and target are the same list, so the merge must not lose or repeat entries by reading
    // what it is still writing.
    list.AddTo(list);
    EXPECT_TRUE(list.Equal(Ints({{1, 1}, {2, 2}})));
    list.AddSpanDifferences(list, Ints({{1, 1}}));
    EXPECT_TRUE(list.Equal(Ints({{1, 1}, {2, 2}})));
    IntList span;
    // Here the target is also the list compared against. It starts empty, so type 3 counts as a
    // difference and is added.
    span.AddSpanDifferences(Ints({{3, 3}}), span);
    EXPECT_EQ(Keys(span), std::vector<int>{3});
}

TEST_F(PairListTest, FillAllKeepsPresentValuesAndFillsTheRestWithZero) {
    StringList list;
    list.Set(GlyphString::FontFace, u"Arial");
    list.Set(GlyphString::Type(7), u"spare");
    list.FillAll();
    ASSERT_EQ(list.GetCount(), GlyphString::c_capacity);
    // In a full list position and type are the same number, which shows that there are no gaps or
    // duplicates.
    for (int t = 0; t < GlyphString::c_capacity; ++t)
        EXPECT_EQ(int(list.KeyAt(t)), t);
    EXPECT_EQ(list.Get(GlyphString::FontFace), CString(u"Arial"));
    EXPECT_EQ(list.Get(GlyphString::Type(7)), CString(u"spare"));
    EXPECT_EQ(list.Get(GlyphString::Style), CString());
}

// ---- archives --------------------------------------------------------------------------------

TEST_F(PairListTest, HeaderFormBytes) {
    IntList ints = Ints({{GlyphInt::Height, 240}, {GlyphInt::Weight, -2}});
    // The header is the number of named types (24), the capacity (30) and the pair count (2), a
    // byte each. Then come the pairs: a type byte and the value, low byte first, so 240 is F0 00
    // 00 00 and -2 is FE FF FF FF. Store returns the capacity.
    EXPECT_EQ(Store([&](CArchive& ar) { EXPECT_EQ(ints.Store(ar), 30); }),
              (Bytes{24, 30, 2, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x0A, 0xFE, 0xFF, 0xFF, 0xFF}));

    StringList strings;
    strings.Set(GlyphString::FontFace, u"Ab");
    // The string value uses the CString archive form for wide text: the marker FF FE FF, the
    // length in characters, then two bytes per character.
    EXPECT_EQ(Store([&](CArchive& ar) { strings.Store(ar); }),
              (Bytes{2, 8, 1, 1, 0xFF, 0xFE, 0xFF, 2, 'A', 0, 'b', 0}));

    AttList atts;
    atts.Set(GlyphAtt::ForeColor, Color(0x00332211));
    // A null object is still an entry. It is written as its type followed by the null tag 00 00.
    atts.Set(GlyphAtt::BackColor, nullptr);
    EXPECT_EQ(Store([&](CArchive& ar) { atts.Store(ar); }),
              Concat({Bytes{10, 16, 2, 1}, ColorObject(0x00332211), Bytes{2, 0x00, 0x00}}));

    BoolList bools;
    bools.Set(GlyphBool::IsItalic, true);
    FloatList floats;
    floats.Set(GlyphFloat::RelWidth, 1.5);
    EXPECT_EQ(Store([&](CArchive& ar) {
                  bools.Store(ar);
                  floats.Store(ar);
              }),
              Concat({Bytes{32, 38, 1, 0, 1}, Bytes{8, 14, 1, 0}, Double(1.5)}));
}

TEST_F(PairListTest, HeaderFormRoundTripsEveryKind) {
    AttList atts;
    atts.Set(GlyphAtt::ForeColor, Color(0x00ABCDEF));
    atts.Set(GlyphAtt::BackColor, nullptr);
    StringList strings;
    strings.Set(GlyphString::Style, u"Heading 1");
    const Bytes bytes = Store([&](CArchive& ar) {
        atts.Store(ar);
        strings.Store(ar);
    });
    AttList readAtts;
    StringList readStrings;
    Load(bytes, [&](CArchive& ar) {
        // Load returns the capacity read from the header, which equals today's here because the
        // same code wrote the bytes.
        EXPECT_EQ(readAtts.Load(ar), GlyphAtt::c_capacity);
        readStrings.Load(ar);
    });
    EXPECT_TRUE(readAtts.Equal(atts));
    EXPECT_TRUE(readStrings.Equal(strings));
    ASSERT_NE(readAtts.Get(GlyphAtt::ForeColor), nullptr);
    // Objects read from an archive come back immutable.
    EXPECT_TRUE(readAtts.Get(GlyphAtt::ForeColor)->IsImmutable());
}

TEST_F(PairListTest, HeaderFormMovesStoredSpareTypesAboveTodaysNamedTypes) {
    // Written with 30 named bools and capacity 36: spare 31 → 33, 35 → 37; 36 is not below the
    // stored capacity and stays.
    BoolList list;
    Load({30, 36, 4, 5, 1, 31, 1, 35, 0, 36, 1}, [&](CArchive& ar) { EXPECT_EQ(list.Load(ar), 36); });
    EXPECT_EQ(Keys(list), (std::vector<int>{5, 33, 36, 37}));
    // The value 0 was stored with old type 35. The key check above proves that the entry exists,
    // so false is not just the answer for an absent type.
    EXPECT_FALSE(list.Get(GlyphBool::Type(37)));
}

// Each list has two pairs, the first with a type equal to the capacity. Its value must be read in
// full before it is dropped, or the second pair and the lists after it would be read from the
// wrong position.
TEST_F(PairListTest, PairsBeyondTheCapacityAreReadAndDroppedOfEveryKind) {
    BoolList bools;
    IntList ints;
    FloatList floats;
    StringList strings;
    AttList atts;
    const Bytes bytes = Concat({
        Bytes{32, 38, 2, 38, 1, 3, 1},
        Bytes{24, 30, 2, 30}, Int32(-5), Bytes{1}, Int32(7),
        Bytes{8, 14, 2, 14}, Double(2.5), Bytes{2}, Double(0.25),
        Bytes{2, 8, 2, 8}, WideString(u"gone"), Bytes{1}, WideString(u"kept"),
        Bytes{10, 16, 2, 16}, ColorObject(0x111111), Bytes{2}, Bytes{0x01, 0x80}, Bytes{0x0A}, Int32(0x222222),
    });
    // One archive serves the five lists, so they must be loaded in the order in which the bytes
    // were put together.
    Load(bytes, [&](CArchive& ar) {
        bools.Load(ar);
        ints.Load(ar);
        floats.Load(ar);
        strings.Load(ar);
        atts.Load(ar);
    });
    EXPECT_EQ(Keys(bools), std::vector<int>{3});
    EXPECT_EQ(Keys(ints), std::vector<int>{1});
    EXPECT_EQ(ints.Get(GlyphInt::WidthType), 7);
    EXPECT_EQ(Keys(floats), std::vector<int>{2});
    EXPECT_EQ(floats.Get(GlyphFloat::RelOffsetX), 0.25);
    EXPECT_EQ(Keys(strings), std::vector<int>{1});
    EXPECT_EQ(strings.Get(GlyphString::FontFace), CString(u"kept"));
    ASSERT_EQ(Keys(atts), std::vector<int>{2});
    // The second object names its class by the back reference 01 80 (tag 0x8001), which resolves
    // to the class introduced by the first object. Skipping that object without loading it would
    // leave the reference unresolved.
    EXPECT_EQ(CColorAtt::GetRGB(atts.Get(GlyphAtt::BackColor), 0), 0x222222u);
}

TEST_F(PairListTest, ACountOf255OrMoreNamedTypesThanCapacityIsRefused) {
    // The first header has a pair count of 255; the second claims 39 named types with a capacity
    // of 38.
    for (const Bytes& bytes : {Bytes{32, 38, 255}, Bytes{39, 38, 0}}) {
        IntList list;
        try {
            Load(bytes, [&](CArchive& ar) { list.Load(ar); });
            ADD_FAILURE() << "loaded";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::genericException);
        }
    }
    BoolList headerless;
    // The headerless form starts directly with the pair count, and 255 is refused there as well.
    EXPECT_THROW(Load({255}, [&](CArchive& ar) { headerless.LoadHeaderless(ar, 16, 21, 16, false); }),
                 CArchiveException);
}

TEST_F(PairListTest, HeaderlessFormRenumbersItsWindowOfOldSpareTypes) {
    BoolList bools;
    IntList ints;
    FloatList floats;
    const Bytes bytes = Concat({
        Bytes{2, 15, 1, 16, 1},
        Bytes{3, 17}, Int32(11), Bytes{18}, Int32(12), Bytes{24}, Int32(13),
        Bytes{1, 2}, Single(0.1f),
    });
    Load(bytes, [&](CArchive& ar) {
        // The arguments are the window of old types to move and the distance. From 16 on, types
        // move up by 16: 15 stays and 16 becomes 32.
        bools.LoadHeaderless(ar, 16, 21, 16, false);
        // Type 17 lies below the window and stays, 18 becomes 24, and 24 becomes 30, which is the
        // capacity, so that pair is dropped.
        ints.LoadHeaderless(ar, 18, 25, 6, false);
        // The last argument says that the values are stored as 4-byte floats rather than doubles.
        floats.LoadHeaderless(ar, 2, 7, 6, true);
    });
    EXPECT_EQ(Keys(bools), (std::vector<int>{15, 32}));
    EXPECT_EQ(Keys(ints), (std::vector<int>{17, 24}));
    // The 12 came from old type 18. A 13 would mean that old type 24 had kept its number.
    EXPECT_EQ(ints.Get(GlyphInt::Type(24)), 12);
    EXPECT_EQ(Keys(floats), std::vector<int>{8});
    // The stored float is widened, so the result is double(0.1f), which differs from the double
    // 0.1.
    EXPECT_EQ(floats.Get(GlyphFloat::Type(8)), double(0.1f));
}

// ---- property trees ---------------------------------------------------------------------------

// An empty text in a slot is a value of its own: left out, the slot would vanish on reading.
TEST_F(PairListTest, PropertyFormNamesTypesAndKeepsEmptyTexts) {
    StringList strings;
    strings.Set(GlyphString::FontFace, CString());
    IntList ints = Ints({{GlyphInt::Height, 240}, {27, 4}});
    const auto node = MakeNode(false, false);
    strings.WriteProperties(node.get());
    ints.WriteProperties(node.get());
    // A named type is written under its name, and a spare one under the enum name plus its number,
    // as in GlyphInt27.
    EXPECT_EQ(ValueNames(*node), (std::vector<CString>{u"FontFace", u"Height", u"GlyphInt27"}));

    StringList read;
    read.ReadProperties(node.get());
    // Get would answer an empty string for an absent type too, so Contains is what proves that the
    // entry survived.
    EXPECT_TRUE(read.Contains(GlyphString::FontFace));
    EXPECT_EQ(read.Get(GlyphString::FontFace), CString());
}

TEST_F(PairListTest, PropertyReadingSetsKnownNamesOnlyAndNeverBeyondTheCapacity) {
    const auto node = MakeNode(false, false);
    node->WriteValue(u"Height", CVariant(300));
    node->WriteValue(u"GlyphInt29", CVariant(29));
    node->WriteValue(u"GlyphInt30", CVariant(30));
    node->WriteValue(u"IsItalic", CVariant(true));
    node->WriteValue(u"Weight", CVariant(u"bold"));
    // Escapement has no value in the node and must survive, since reading adds to the list instead
    // of replacing it.
    IntList ints = Ints({{GlyphInt::Escapement, 900}});
    ints.ReadProperties(node.get());
    // GlyphInt29 is the highest type below the capacity of 30, so GlyphInt30 is ignored. IsItalic
    // is not an int type, and the text "bold" does not yield a number for Weight.
    EXPECT_EQ(Keys(ints), (std::vector<int>{GlyphInt::Height, GlyphInt::Escapement, 29}));
    BoolList bools;
    bools.ReadProperties(node.get());
    EXPECT_EQ(Keys(bools), std::vector<int>{GlyphBool::IsItalic});
}

TEST_F(PairListTest, PropertyFormOfObjects) {
    AttList atts;
    atts.Set(GlyphAtt::ForeColor, Color(0x445566));
    atts.Set(GlyphAtt::BackColor, nullptr);
    const auto node = MakeNode(false, false);
    atts.WriteProperties(node.get());
    // Objects are written as one item per entry: the type name under FIRST_TAG and the object
    // under SECOND_TAG. A null object has no SECOND_TAG child, and its item is still written.
    std::vector<IClassProperty*> items;
    node->GetChildren(items, IClassProperty::ITEM_TAG);
    ASSERT_EQ(items.size(), 2u);
    CString first;
    ASSERT_TRUE(ReadStringProperty(items[0], IClassProperty::FIRST_TAG, first));
    EXPECT_EQ(first, CString(u"ForeColor"));
    EXPECT_NE(items[0]->GetChild(IClassProperty::SECOND_TAG), nullptr);
    EXPECT_EQ(items[1]->GetChild(IClassProperty::SECOND_TAG), nullptr);

    AttList read;
    read.Set(GlyphAtt::HyperLink, Color(1));
    read.ReadProperties(node.get());
    // HyperLink was held before reading and stays. BackColor is present although its item had no
    // object, so a null entry survives the round trip.
    EXPECT_EQ(Keys(read), (std::vector<int>{GlyphAtt::HyperLink, GlyphAtt::ForeColor, GlyphAtt::BackColor}));
    EXPECT_EQ(CColorAtt::GetRGB(read.Get(GlyphAtt::ForeColor), 0), 0x445566u);
    EXPECT_TRUE(read.Get(GlyphAtt::ForeColor)->IsImmutable());
    EXPECT_EQ(read.Get(GlyphAtt::BackColor), nullptr);
}

} // namespace
