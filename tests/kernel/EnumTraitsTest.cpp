/*
 * Checks the translation between enum values and their names in two kinds of table. One ends at an
 * empty name and knows just the values listed; the other has a count and a capacity, and names the
 * spare values between them by type name and number. The short calls take the table from
 * EnumTraits, while the long ones are given it directly.
 */
#include "base/Strings.h"
#include "kernel/EnumTraits.h"

#include <gtest/gtest.h>

using namespace Kernel;
using Platform::CString;

namespace Shade {
enum Type { Light, Medium, Dark };
}
namespace Family {
enum Type : int { First, Second, Third };
}

template <>
struct Kernel::EnumTraits<Shade::Type> {
    static const CString c_names[];
};
// The empty last entry marks the end; without it a search would run past the array.
const CString Kernel::EnumTraits<Shade::Type>::c_names[] = {u"Light", u"Medium", u"Dark", u""};

// A counted family: three names, room for six values.
template <>
struct Kernel::EnumTraits<Family::Type> {
    static const CString c_names[];
    static constexpr int c_count = 3;
    // Values 3 to 5 have no entry in the table but can still be written and read, as Family3 to
    // Family5.
    static constexpr int c_capacity = 6;
    static const CString c_typeName;
};
const CString Kernel::EnumTraits<Family::Type>::c_names[] = {u"First", u"Second", u"Third"};
const CString Kernel::EnumTraits<Family::Type>::c_typeName = u"Family";

namespace {

const CString* Shades() { return EnumTraits<Shade::Type>::c_names; }
const CString* Families() { return EnumTraits<Family::Type>::c_names; }

TEST(EnumNamesTest, TerminatedTableRoundTrips) {
    for (int value = Shade::Light; value <= Shade::Dark; ++value) {
        const CString name = GetEnumName(value, Shades());
        Shade::Type back = Shade::Light;
        ASSERT_TRUE(GetEnumFromName(name, back, Shades())) << name.ToUtf8();
        EXPECT_EQ(back, value);
    }
    EXPECT_EQ(GetEnumName(Shade::Dark), CString(u"Dark"));
}

TEST(EnumNamesTest, TerminatedTableKnowsNothingBeyondItsEnd) {
    EXPECT_EQ(GetEnumName(3, Shades()), CString());
    EXPECT_EQ(GetEnumName(-1, Shades()), CString());
    Shade::Type value = Shade::Medium;
    // Matching is exact: case and a trailing space count, and numbered names are not understood
    // for a table of this kind.
    for (const char16_t* text : {u"", u"dark", u"Dark ", u"Shade2", u"2"}) {
        EXPECT_FALSE(GetEnumFromName(CString(text), value, Shades())) << CString(text).ToUtf8();
        EXPECT_EQ(value, Shade::Medium);  // left as it was
    }
    EXPECT_FALSE(GetEnumFromName(CString(u"Dark"), value, nullptr));
}

TEST(EnumNamesTest, CountedTableNamesSpareValuesByTypeNameAndNumber) {
    EXPECT_EQ(GetEnumName(1, Families(), 3, u"Family"), CString(u"Second"));
    EXPECT_EQ(GetEnumName(3, Families(), 3, u"Family"), CString(u"Family3"));
    // This call is given the count but no capacity, so 32 still gets a name. The limit applies on
    // the way back, when a name is read.
    EXPECT_EQ(GetEnumName(32, Families(), 3, u"Family"), CString(u"Family32"));
    EXPECT_EQ(GetEnumName(-1, Families(), 3, u"Family"), CString());
    EXPECT_EQ(GetEnumName(Family::Type(5)), CString(u"Family5"));

    for (int value = 0; value < 6; ++value) {
        Family::Type back = Family::First;
        ASSERT_TRUE(GetEnumFromName(GetEnumName(Family::Type(value)), back)) << value;
        EXPECT_EQ(int(back), value);
    }
}

TEST(EnumNamesTest, CountedTableNeverYieldsAValueAtOrBeyondTheCapacity) {
    struct Case {
        const char16_t* text;
        int expected;  // -1: refused
    };
    const Case cases[] = {
        {u"Third", 2},     {u"Family3", 3},  {u"Family5", 5},
        {u"Family6", -1},  // the capacity itself
        {u"Family99999999999", -1},
        {u"Family2", -1},   // value 2 has its own name
        {u"Family05", -1},  // one spelling per value
        {u"Family-4", -1},  {u"Family", -1},  {u"family4", -1}, {u"Family4x", -1}, {u"", -1},
    };
    for (const Case& c : cases) {
        // 77 is no expected result, so finding it afterwards shows that a refused name left the
        // output alone.
        int value = 77;
        const bool found = GetEnumFromName(CString(c.text), value, Families(), 3, u"Family", 6);
        EXPECT_EQ(found, c.expected >= 0) << CString(c.text).ToUtf8();
        EXPECT_EQ(value, found ? c.expected : 77) << CString(c.text).ToUtf8();
    }
    // A capacity below the named count refuses the names beyond it as well.
    int value = 0;
    // Third has value 2, which is not below the capacity of 2, so it is refused even though the
    // table lists it.
    EXPECT_FALSE(GetEnumFromName(CString(u"Third"), value, Families(), 3, u"Family", 2));
}

} // namespace
