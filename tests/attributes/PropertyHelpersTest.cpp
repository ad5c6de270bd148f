/*
 * Checks the helpers that move typed values between C++ variables and property nodes. Tables of
 * lambdas run each writer and reader against nodes built with two switches, one asking for every
 * value and one for resetting missing values. Later tests write with one helper and read back with
 * its counterpart, covering arrays, list children and whole objects held in child nodes. The
 * object tests rest on runtime classes registered by their fixture and on static counters of live
 * objects, so a leaked or doubly freed object fails a test even when the values match.
 */
#include "attributes/AttributeValues.h"
#include "attributes/PropertyHelpers.h"
#include "base/PersistentObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

using namespace Vantri;
using Kernel::CClassPropertyNode;

namespace {

// The first flag makes writers store values equal to their default, the second makes some readers
// reset a target whose value is absent. The flags are independent: the writer tests vary the first
// and the reader tests the second.
std::unique_ptr<CClassPropertyNode> MakeNode(bool wantsAll, bool resetMissing) {
    auto node = std::make_unique<CClassPropertyNode>(u"node");
    node->SetWantsAllValues(wantsAll);
    node->SetResetMissing(resetMissing);
    return node;
}

// A name's position must equal its enumerator's value, since the table is all the helper gets:
// Leader::None is 0 and is written as "None". Reordering either side alone would store the wrong
// name.
const CString c_tabLeaders[] = {u"None", u"Character", u"Underline", u""};
namespace Leader {
// The numeric values matter to the reader table below, which compares targets as text: Underline
// shows as "2" and None as "0".
enum Type : int { None, Character, Underline };
}

// ---- writers -------------------------------------------------------------------------------

struct WriterCase {
    // Labels the row in failure output through SCOPED_TRACE; the checks themselves don't depend on
    // it.
    const char* helper;
    // Writes the value "x" equal to its default (or, for writers without one, any value).
    std::function<void(IClassProperty*)> writeDefault;
    // True when a node that doesn't ask for every value must stay empty after the write, false
    // when it must still gain one value.
    bool leftOutByDefault;
    // What the node then holds under "x" when written.
    CVariant stored;
};

// Each row runs twice, on a sparse node and on a full one, so the same call shows both whether the
// value is left out and what it looks like when stored.
TEST(PropertyWritersTest, DefaultsAreLeftOutUnlessTheNodeAsksForEveryValue) {
    // Rows for the same writer differ in whether a default is passed. WriteIntProperty with 0 and
    // no default is written, while -3 with default -3 is left out. The string, unsigned and enum
    // writers leave out their empty, zero or first value without being given a default.
    const WriterCase cases[] = {
        {"WriteStringProperty", [](IClassProperty* n) { WriteStringProperty(n, u"x", CString()); }, true,
         CVariant(u"")},
        {"WriteBoolProperty", [](IClassProperty* n) { WriteBoolProperty(n, u"x", false); }, false, CVariant(false)},
        {"WriteBoolProperty default", [](IClassProperty* n) { WriteBoolProperty(n, u"x", true, true); }, true,
         CVariant(true)},
        {"WriteCharProperty default", [](IClassProperty* n) { WriteCharProperty(n, u"x", u'.', u'.'); }, true,
         CVariant(WCHAR(u'.'))},
        {"WriteCharProperty", [](IClassProperty* n) { WriteCharProperty(n, u"x", u'\0'); }, false,
         CVariant(WCHAR(0))},
        {"WriteUIntProperty", [](IClassProperty* n) { WriteUIntProperty(n, u"x", 0); }, true, CVariant(ULONG(0))},
        {"WriteIntProperty", [](IClassProperty* n) { WriteIntProperty(n, u"x", 0); }, false, CVariant(LONGLONG(0))},
        {"WriteIntProperty default", [](IClassProperty* n) { WriteIntProperty(n, u"x", -3, -3); }, true,
         CVariant(LONGLONG(-3))},
        {"WriteDoubleProperty", [](IClassProperty* n) { WriteDoubleProperty(n, u"x", 0.0); }, false, CVariant(0.0)},
        {"WriteDoubleProperty default", [](IClassProperty* n) { WriteDoubleProperty(n, u"x", 1.5, 1.5); }, true,
         CVariant(1.5)},
        {"WriteEnumProperty table",
         [](IClassProperty* n) { WriteEnumProperty(n, u"x", Leader::None, c_tabLeaders); }, true, CVariant(u"None")},
        {"WriteEnumProperty traits", [](IClassProperty* n) { WriteEnumProperty(n, u"x", Align::Left); }, true,
         CVariant(u"Left")},
        {"WriteEnumProperty named default",
         [](IClassProperty* n) { WriteEnumProperty(n, u"x", Align::Right, Align::Right); }, true, CVariant(u"Right")},
        {"WriteVariantProperty", [](IClassProperty* n) { WriteVariantProperty(n, u"x", CVariant()); }, false,
         CVariant()},
    };
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.helper);
        auto sparse = MakeNode(false, true);
        c.writeDefault(sparse.get());
        // Counting values, not looking up "x", also catches a writer that stores under another
        // name.
        EXPECT_EQ(sparse->GetValueCount(), c.leftOutByDefault ? 0 : 1);

        auto full = MakeNode(true, true);
        c.writeDefault(full.get());
        CVariant stored;
        // Asserted, because the comparisons below would otherwise run on a variant that was never
        // filled.
        ASSERT_TRUE(full->ReadValue(u"x", stored));
        EXPECT_EQ(stored, c.stored);
        // A bool is held under the Integer kind, as the next test shows, so its flag is compared
        // separately from the value.
        EXPECT_EQ(stored.IsBool(), c.stored.IsBool());
        EXPECT_EQ(full->GetValueCount(), 1);
    }
}

// Values are found again by position, so the expected list must stay in the order of the writes.
TEST(PropertyWritersTest, OtherValuesAreWrittenInTheirKind) {
    // The node doesn't ask for every value, so a value reaches it here because it differs from its
    // default or has none.
    auto node = MakeNode(false, true);
    WriteStringProperty(node.get(), u"s", u"text");
    WriteBoolProperty(node.get(), u"b", true, false);
    WriteCharProperty(node.get(), u"c", u'\x2014', u'.');
    WriteIntProperty(node.get(), u"i", 7, 0);
    // NaN compares unequal even to itself, so passing it as both value and default still counts as
    // a difference and the value is written. The expected count of seven depends on that.
    WriteDoubleProperty(node.get(), u"d", std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::quiet_NaN());
    WriteEnumProperty(node.get(), u"e", Align::ForceJustify);
    // The largest 32-bit value shows that no bits are lost. It is stored under the Char kind and
    // read back below through ReadUIntProperty.
    WriteUIntProperty(node.get(), u"u", 0xFFFFFFFFu);
    const std::vector<std::pair<const WCHAR*, CVariant::Kind>> expected = {
        {u"s", CVariant::Kind::String}, {u"b", CVariant::Kind::Integer}, {u"c", CVariant::Kind::Char},
        {u"i", CVariant::Kind::Integer}, {u"d", CVariant::Kind::Double}, {u"e", CVariant::Kind::String},
        {u"u", CVariant::Kind::Char}};
    // Asserted before the loop, which uses the node's own count to index the expected list and
    // would run past its end if the node held more.
    ASSERT_EQ(node->GetValueCount(), int(expected.size()));
    for (int i = 0; i < node->GetValueCount(); ++i) {
        EXPECT_EQ(node->GetValueName(i), CString(expected[std::size_t(i)].first));
        EXPECT_EQ(node->GetValue(i).GetKind(), expected[std::size_t(i)].second);
    }
    // Positions follow the writes above: 1 is "b", 2 is "c" and 5 is "e". The bool flag survives
    // although the kind is Integer.
    EXPECT_TRUE(node->GetValue(1).IsBool());
    EXPECT_EQ(node->GetValue(2).AsChar(), u'\x2014');
    EXPECT_EQ(node->GetValue(5).AsString(), CString(u"ForceJustify"));
    ULONG u = 0;
    EXPECT_TRUE(ReadUIntProperty(node.get(), u"u", u));
    EXPECT_EQ(u, 0xFFFFFFFFu);
}

// ---- readers of an absent or unreadable value ---------------------------------------------

struct ReaderCase {
    // More than a label: the test looks at its prefix to decide whether unreadable text should be
    // accepted, so a renamed row can change what is expected of it.
    const char* helper;
    // Reads "x" into a target that starts as "keep" (or 7), answering the target's text.
    std::function<bool(IClassProperty*, CString&)> read;
    // The target after an absent value, with and without the reset-missing query.
    const WCHAR* afterReset;
    // In every row this is the starting value itself, because without the query a failed read must
    // not touch the target.
    const WCHAR* afterNoReset;
};

// These two overloads win over the template for their exact types. A string passes through
// unchanged, and a character becomes a one-character string, so u'7' is compared as "7".
CString Text(const CString& value) { return value; }
CString Text(WCHAR value) { return CString(value); }
template <class T>
CString Text(const T& value) {
    // Enumerators go through int because the rows state numbers: Align::Right becomes "2". Other
    // types use the variant's own text, so CRect(1, 2, 3, 4) becomes "1,2,3,4".
    if constexpr (std::is_enum_v<T>)
        return CVariant(int(value)).ToText();
    else
        return CVariant(value).ToText();
}

// A reader of "x" into a target that starts as `initial`.
template <class T, class Read>
std::function<bool(IClassProperty*, CString&)> Reader(T initial, Read read) {
    // Captures by value, since the returned function outlives this call. Each call copies the
    // starting value afresh, so the three reads made for one row can't influence each other.
    return [=](IClassProperty* node, CString& text) {
        T value = initial;
        const bool found = read(node, value);
        // Filled in whatever the read answered, because the state of the target after a failed
        // read is the very thing being tested.
        text = Text(value);
        return found;
    };
}

// Readers fall into two groups: plain ones leave the target alone whatever the node asks, while
// the OrDefault and enum readers replace it when the node asks for missing values to be reset.
TEST(PropertyReadersTest, AbsentValuesAnswerFalseAndResetOnlyWhereTheyShould) {
    // The two texts differ just where a reset happens. With the named default, the target starts
    // as Align::Center, 1, and becomes Align::Justify, 3, under the query but stays 1 without it.
    // The other enum rows start at 2 and fall back to 0.
    const ReaderCase cases[] = {
        {"ReadStringProperty",
         Reader(CString(u"keep"), [](IClassProperty* n, CString& v) { return ReadStringProperty(n, u"x", v); }),
         u"keep", u"keep"},
        {"ReadStringPropertyOrDefault",
         Reader(CString(u"keep"),
                [](IClassProperty* n, CString& v) { return ReadStringPropertyOrDefault(n, u"x", v); }),
         u"", u"keep"},
        {"ReadBoolProperty", Reader(true, [](IClassProperty* n, bool& v) { return ReadBoolProperty(n, u"x", v); }),
         u"true", u"true"},
        {"ReadCharProperty", Reader(u'7', [](IClassProperty* n, WCHAR& v) { return ReadCharProperty(n, u"x", v); }),
         u"7", u"7"},
        {"ReadIntProperty", Reader(7, [](IClassProperty* n, int& v) { return ReadIntProperty(n, u"x", v); }), u"7",
         u"7"},
        {"ReadUIntProperty", Reader(ULONG(7), [](IClassProperty* n, ULONG& v) { return ReadUIntProperty(n, u"x", v); }),
         u"7", u"7"},
        {"ReadEnumProperty table",
         Reader(Leader::Underline,
                [](IClassProperty* n, Leader::Type& v) { return ReadEnumProperty(n, u"x", v, c_tabLeaders); }),
         u"0", u"2"},
        {"ReadEnumProperty traits",
         Reader(Align::Right, [](IClassProperty* n, Align::Type& v) { return ReadEnumProperty(n, u"x", v); }), u"0",
         u"2"},
        {"ReadEnumProperty named default",
         Reader(Align::Center,
                [](IClassProperty* n, Align::Type& v) { return ReadEnumProperty(n, u"x", v, Align::Justify); }),
         u"3", u"1"},
        {"ReadDoubleProperty", Reader(7.5, [](IClassProperty* n, double& v) { return ReadDoubleProperty(n, u"x", v); }),
         u"7.5", u"7.5"},
        {"ReadPointProperty",
         Reader(CPoint(1, 2), [](IClassProperty* n, CPoint& v) { return ReadPointProperty(n, u"x", v); }), u"1,2",
         u"1,2"},
        {"ReadRectProperty",
         Reader(CRect(1, 2, 3, 4), [](IClassProperty* n, CRect& v) { return ReadRectProperty(n, u"x", v); }),
         u"1,2,3,4", u"1,2,3,4"},
        {"ReadRectPropertyOrDefault",
         Reader(CRect(1, 2, 3, 4), [](IClassProperty* n, CRect& v) { return ReadRectPropertyOrDefault(n, u"x", v); }),
         u"0,0,0,0", u"1,2,3,4"},
        {"ReadIntArrayProperty",
         Reader(std::vector<int>{1, 2},
                [](IClassProperty* n, std::vector<int>& v) { return ReadIntArrayProperty(n, u"x", v); }),
         u"1,2", u"1,2"},
        {"ReadPointArrayProperty",
         Reader(std::vector<CPoint>{{1, 2}},
                [](IClassProperty* n, std::vector<CPoint>& v) { return ReadPointArrayProperty(n, u"x", v); }),
         u"1,2", u"1,2"},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.helper);
        // A new node and target for each setting, so the second pass doesn't start from what the
        // first left.
        for (const bool reset : {true, false}) {
            CString target;
            auto absent = MakeNode(false, reset);
            EXPECT_FALSE(c.read(absent.get(), target));
            EXPECT_EQ(target, CString(reset ? c.afterReset : c.afterNoReset)) << "reset " << reset;
        }
        // A value that does not read as the kind is treated as absent; every kind reads as a
        // string, and unknown enumerator names are absent too.
        auto unreadable = MakeNode(false, false);
        // Text is a poor fit for the number, bool, geometry and enum readers alike, so one stored
        // value serves every row.
        unreadable->WriteValue(u"x", CVariant(u"no such value"));
        CString target;
        const bool read = c.read(unreadable.get(), target);
        // The prefix covers both ReadStringProperty and ReadStringPropertyOrDefault, for which any
        // text is a good value.
        if (std::string(c.helper).starts_with("ReadString"))
            EXPECT_TRUE(read);
        else
            EXPECT_FALSE(read);
    }
}

// Each value is stored in a kind other than the obvious one, or at the edge of its range, and then
// read through the typed helper.
TEST(PropertyReadersTest, PresentValuesConvertFromTheirStoredKinds) {
    auto node = MakeNode(false, true);
    node->WriteValue(u"b", CVariant(LONGLONG(1)));
    node->WriteValue(u"t", CVariant(u"true"));
    node->WriteValue(u"c", CVariant(WCHAR(u'\x00E9')));
    node->WriteValue(u"i", CVariant(u"-12"));
    // -1 wraps modulo 2 to the 32nd and is read as 0xFFFFFFFF below, so a signed stored number is
    // accepted by the unsigned reader.
    node->WriteValue(u"u", CVariant(LONGLONG(-1)));
    // 2 to the 40th doesn't fit an int. The read must answer false instead of cutting the number
    // down to its low 32 bits, which are 0.
    node->WriteValue(u"big", CVariant(LONGLONG(1) << 40));
    node->WriteValue(u"a", CVariant(u"Justify"));

    bool b = false;
    bool t = false;
    WCHAR c = 0;
    int i = 0;
    ULONG u = 0;
    // Starts at a value that neither a truncated read, 0, nor a reset would leave, so the later
    // check proves the target was untouched.
    int big = 5;
    Align::Type a = Align::Left;
    EXPECT_TRUE(ReadBoolProperty(node.get(), u"b", b) && b);
    EXPECT_TRUE(ReadBoolProperty(node.get(), u"t", t) && t);
    EXPECT_TRUE(ReadCharProperty(node.get(), u"c", c));
    EXPECT_EQ(c, u'\x00E9');
    EXPECT_TRUE(ReadIntProperty(node.get(), u"i", i));
    EXPECT_EQ(i, -12);
    EXPECT_TRUE(ReadUIntProperty(node.get(), u"u", u));
    EXPECT_EQ(u, 0xFFFFFFFFu);
    EXPECT_FALSE(ReadIntProperty(node.get(), u"big", big));
    EXPECT_EQ(big, 5);
    EXPECT_TRUE(ReadEnumProperty(node.get(), u"a", a));
    EXPECT_EQ(a, Align::Justify);
}

// The writer drops the empty string, and the reader, asked to reset missing values, empties the
// target. The round trip therefore gives back the empty string, although the read answers false
// and nothing was stored.
TEST(PropertyReadersTest, AnEmptyStringIsLeftOutAndThenReadsAsAbsent) {
    auto node = MakeNode(false, true);
    WriteStringProperty(node.get(), u"FontFace", CString());
    CString face(u"Arial");
    EXPECT_FALSE(ReadStringPropertyOrDefault(node.get(), u"FontFace", face));
    EXPECT_TRUE(face.IsEmpty());
}

// Helpers accept a null node. Writers do nothing, and readers answer false without resetting, even
// those that reset for a missing value, because there is no node to ask.
TEST(PropertyHelpersTest, ANullNodeWritesAndReadsNothing) {
    WriteStringProperty(nullptr, u"x", u"text");
    WriteIntProperty(nullptr, u"x", 1);
    WriteListProperty(nullptr, IClassProperty::ITEM_TAG, u"text");
    // Writing no object to no node counts as success, not as failure.
    EXPECT_TRUE(WriteObject(nullptr, u"x", nullptr));
    CString s(u"keep");
    EXPECT_FALSE(ReadStringPropertyOrDefault(nullptr, u"x", s));
    EXPECT_EQ(s, CString(u"keep"));
    Align::Type a = Align::Right;
    EXPECT_FALSE(ReadEnumProperty(nullptr, u"x", a));
    EXPECT_EQ(a, Align::Right);
}

// ---- variants and int arrays ----------------------------------------------------------------

TEST(PropertyVariantsTest, ResetMissingVariantEmptiesOnlyAMissingValueUnderTheQuery) {
    // The last field follows from the first two: the variant is emptied when the value wasn't
    // found and the node asks for a reset.
    struct Case {
        bool found;
        bool reset;
        bool emptied;
    };
    for (const Case& c : {Case{false, true, true}, Case{false, false, false}, Case{true, true, false}}) {
        auto node = MakeNode(false, c.reset);
        CVariant value(5);
        // The found flag comes back unchanged, so a caller can return this result directly as the
        // answer of its own read.
        EXPECT_EQ(ResetMissingVariant(node.get(), value, c.found), c.found);
        EXPECT_EQ(value.IsEmpty(), c.emptied);
    }
}

// The target is replaced, never appended to, and a failed read empties it. That differs from
// ReadIntArrayProperty, which leaves its target alone when the value is absent.
TEST(PropertyVariantsTest, ReadIntArrayTakesExactlyTheArray) {
    std::vector<int> values{9, 9};
    EXPECT_TRUE(ReadIntArray(CVariant(std::vector<int>{3, -1, 4}), values));
    EXPECT_EQ(values, (std::vector<int>{3, -1, 4}));
    // An empty array is a successful read, so the return value is what tells it apart from an
    // empty variant, which leaves the same empty target.
    EXPECT_TRUE(ReadIntArray(CVariant(std::vector<int>{}), values));
    EXPECT_TRUE(values.empty());

    // Refilled before each failing read, since the target is already empty and the check for
    // emptiness would otherwise prove nothing.
    values = {9};
    EXPECT_FALSE(ReadIntArray(CVariant(), values));
    EXPECT_TRUE(values.empty());
    values = {9};
    EXPECT_FALSE(ReadIntArray(CVariant(2.5), values));
    EXPECT_TRUE(values.empty());
}

// Zero points, rectangles and empty arrays are stored even on a sparse node, unlike an empty
// string or an unsigned zero.
TEST(PropertyVariantsTest, GeometryIsAlwaysWrittenAndArraysMayBeChildValues) {
    auto node = MakeNode(false, true);
    WritePointProperty(node.get(), u"p", CPoint());
    WriteRectProperty(node.get(), u"r", CRect());
    // A null pointer is accepted together with a count of 0 and is stored as an empty array.
    WriteIntArrayProperty(node.get(), u"i", nullptr, 0);
    const CPoint points[] = {{1, 2}, {-3, 4}};
    WritePointArrayProperty(node.get(), u"a", points, 2);
    ASSERT_EQ(node->GetValueCount(), 4);
    EXPECT_EQ(node->GetValue(0), CVariant(CPoint()));
    EXPECT_EQ(node->GetValue(1), CVariant(CRect()));
    EXPECT_EQ(node->GetValue(2), CVariant(std::vector<int>{}));
    EXPECT_EQ(node->GetValue(3), CVariant(std::vector<CPoint>{{1, 2}, {-3, 4}}));

    // A named value comes before a child of the same name.
    node->AddChild(u"a")->WriteValue(IClassProperty::VALUE_TAG, CVariant(u"7,8"));
    // Neither "c" nor "n" exists as a value on the node itself, so the readers have to find the
    // child and convert the text under its value tag.
    node->AddChild(u"c")->WriteValue(IClassProperty::VALUE_TAG, CVariant(u"5,6"));
    node->AddChild(u"n")->WriteValue(IClassProperty::VALUE_TAG, CVariant(u"1,2,3"));
    std::vector<CPoint> read;
    // The name "a" now has both a stored array and a child holding "7,8"; getting the two original
    // points back shows which one wins.
    EXPECT_TRUE(ReadPointArrayProperty(node.get(), u"a", read));
    EXPECT_EQ(read, (std::vector<CPoint>{{1, 2}, {-3, 4}}));
    EXPECT_TRUE(ReadPointArrayProperty(node.get(), u"c", read));
    EXPECT_EQ(read, (std::vector<CPoint>{{5, 6}}));
    std::vector<int> ints;
    EXPECT_TRUE(ReadIntArrayProperty(node.get(), u"n", ints));
    EXPECT_EQ(ints, (std::vector<int>{1, 2, 3}));
    // An odd number of coordinates is no point array.
    EXPECT_FALSE(ReadPointArrayProperty(node.get(), u"n", read));
    // The failed read leaves the points from the previous success in place: "1,2,3" gives three
    // coordinates, so no partial point (1,2) appears.
    EXPECT_EQ(read, (std::vector<CPoint>{{5, 6}}));
}

// ---- lists -----------------------------------------------------------------------------------

TEST(PropertyListsTest, ElementsAreChildrenInOrderAndNeverLeftOut) {
    // A sparse node is used on purpose: WriteStringProperty would drop the empty middle text, but
    // dropping a list element would shift those after it.
    auto node = MakeNode(false, true);
    for (const WCHAR* text : {u"first", u"", u"third"})
        WriteListProperty(node.get(), IClassProperty::ITEM_TAG, text);
    // Counted among the four children but carrying another tag, so both lookups below must pass
    // over it.
    node->AddChild(u"other");
    ASSERT_EQ(node->GetChildCount(), 4);
    std::vector<IClassProperty*> items;
    node->GetChildren(items, IClassProperty::ITEM_TAG);
    ASSERT_EQ(items.size(), 3u);
    CVariant value;
    // The empty element is more than a bare child: it holds an empty string under the value tag.
    ASSERT_TRUE(items[1]->ReadValue(IClassProperty::VALUE_TAG, value));
    EXPECT_EQ(value, CVariant(u""));

    // Starts with an old entry to show that the list is replaced. The returned number is the count
    // of elements read.
    std::vector<CString> texts{u"stale"};
    EXPECT_EQ(ReadListProperty(node.get(), IClassProperty::ITEM_TAG, texts), 3);
    EXPECT_EQ(texts, (std::vector<CString>{u"first", u"", u"third"}));
}

// ---- objects ---------------------------------------------------------------------------------

class CThing : public ZKObject, public Kernel::CRefCount {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // Both constructors count up and the destructor counts down, so s_live is the number of
    // instances now alive, stack objects included.
    CThing() { ++s_live; }
    explicit CThing(int value) : m_value(value) { ++s_live; }
    ~CThing() override { --s_live; }

    using ZKObject::Serialize;
    // Passes no default, so the value is written even when it is 0 and the node doesn't ask for
    // every value.
    bool GetProperties(IClassProperty* node) const override {
        WriteIntProperty(node, u"value", m_value);
        return true;
    }
    // Answers false when "value" is absent or unreadable, so a node without it doesn't count as a
    // good CThing.
    bool SetProperties(IClassProperty* node) override { return ReadIntProperty(node, u"value", m_value); }

    int m_value = 0;
    // Shared by all tests in the process and by derived CHidden objects, so each test must return
    // it to 0.
    static inline int s_live = 0;
};
// With constinit the build fails unless this is constant-initialised, so the descriptor is
// complete before any code runs at startup.
constinit const CRuntimeClass CThing::s_runtimeClass =
    MakeRuntimeClass<CThing, ZKObject>("PropertyHelpersTest::CThing", 10 | VERSIONABLE_SCHEMA);

// Uncounted, of another class.
class COther : public ZKObject {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    COther() { ++s_live; }
    ~COther() override { --s_live; }

    // Succeeds without storing anything, so what a test finds in the node for a COther comes from
    // the object helpers and not from here.
    bool GetProperties(IClassProperty*) const override { return true; }
    bool SetProperties(IClassProperty*) override { return true; }

    static inline int s_live = 0;
};
constinit const CRuntimeClass COther::s_runtimeClass =
    MakeRuntimeClass<COther, ZKObject>("PropertyHelpersTest::COther", 10 | VERSIONABLE_SCHEMA);

// Leaves itself out of trees.
class CHidden : public CThing {
public:
    // Overrides the output name alone; the runtime class is still the one inherited from CThing.
    const char* GetOutputRuntimeClassName() const override { return nullptr; }
};

// Registers both classes before a test and checks afterwards that no instance of either is left.
class PropertyObjectsTest : public testing::Test {
protected:
    void SetUp() override {
        // Runs before every test, so within one process the same two classes are registered
        // repeatedly.
        RegisterRuntimeClass(CThing::s_runtimeClass);
        RegisterRuntimeClass(COther::s_runtimeClass);
    }
    void TearDown() override {
        // By now the test body has returned and its locals are gone. A count above 0 means a
        // leaked object, one below 0 means a destructor ran too often.
        EXPECT_EQ(CThing::s_live, 0);
        EXPECT_EQ(COther::s_live, 0);
    }
};

TEST_F(PropertyObjectsTest, AnObjectRoundTripsThroughANamedChild) {
    auto node = MakeNode(false, true);
    {
        // Destroyed at the end of this block, before anything is read, so the value 42 can come
        // only from the node.
        const CThing written(42);
        EXPECT_TRUE(WriteObject(node.get(), u"Thing", &written));
    }
    IClassProperty* child = node->GetChild(u"Thing");
    ASSERT_NE(child, nullptr);
    CString className;
    // The child carries the class name as an attribute beside the object's values.
    EXPECT_TRUE(child->GetAttribute(className, IClassProperty::CLASS_TAG));
    EXPECT_EQ(className, CString(u"PropertyHelpersTest::CThing"));

    Kernel::CPtr<CThing> read;
    EXPECT_TRUE(ReadObject(node.get(), u"Thing", read));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_value, 42);
    // The pointer is the sole owner: a count of 2 would keep the object alive after the pointer is
    // gone.
    EXPECT_EQ(read->GetRefCount(), 1);
}

// A null name on both sides means no child is made or looked for; the value sits directly in the
// given node.
TEST_F(PropertyObjectsTest, WithoutANameTheNodeItselfHoldsTheObject) {
    auto node = MakeNode(false, true);
    const CThing written(7);
    EXPECT_TRUE(WriteObject(node.get(), nullptr, &written));
    EXPECT_EQ(node->GetChildCount(), 0);
    CThing* read = nullptr;
    ASSERT_TRUE(ReadObject(node.get(), nullptr, read));
    // A raw target has no owner of its own. Handing the object to a CPtr destroys it at the end of
    // the test, which TearDown needs.
    Kernel::CPtr<CThing> owner(read);
    EXPECT_EQ(read->m_value, 7);
}

TEST_F(PropertyObjectsTest, ANullObjectIsAnEmptyChildOnlyWhenEveryValueIsAsked) {
    auto sparse = MakeNode(false, true);
    // A skipped null object is still a success, so the return value doesn't tell whether a child
    // was made.
    EXPECT_TRUE(WriteObject(sparse.get(), u"Thing", nullptr));
    EXPECT_EQ(sparse->GetChildCount(), 0);

    auto full = MakeNode(true, true);
    EXPECT_TRUE(WriteObject(full.get(), u"Thing", nullptr));
    IClassProperty* child = full->GetChild(u"Thing");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetValueCount(), 0);

    // Reading it back finds no object.
    CThing sentinel;
    // Starts out non-null so that the reset to null shows. The sentinel lives on the stack, so the
    // read must overwrite a raw pointer without releasing what it pointed to.
    CThing* read = &sentinel;
    EXPECT_FALSE(ReadObject(full.get(), u"Thing", read));
    EXPECT_EQ(read, nullptr);
}

TEST_F(PropertyObjectsTest, AnObjectWithoutAnOutputNameLeavesItsChildEmpty) {
    auto node = MakeNode(false, true);
    const CHidden hidden;
    // Withholding the name isn't an error: the write succeeds and the child exists, but the
    // "value" that CThing would store is absent.
    EXPECT_TRUE(WriteObject(node.get(), u"Thing", &hidden));
    ASSERT_NE(node->GetChild(u"Thing"), nullptr);
    EXPECT_EQ(node->GetChild(u"Thing")->GetValueCount(), 0);
}

TEST_F(PropertyObjectsTest, AnAbsentChildOrAnotherClassReadsAsNothing) {
    auto node = MakeNode(false, true);
    const COther other;
    WriteObject(node.get(), u"Other", &other);

    CThing sentinel;
    // Aimed at the sentinel again before each read, so each failure has to set the pointer to null
    // itself.
    CThing* raw = &sentinel;
    EXPECT_FALSE(ReadObject(node.get(), u"Missing", raw));
    EXPECT_EQ(raw, nullptr);

    // The object of the other class is made, then handed back and destroyed.
    raw = &sentinel;
    EXPECT_FALSE(ReadObject(node.get(), u"Other", raw));
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(COther::s_live, 1);  // only the one written
}

TEST_F(PropertyObjectsTest, CountedTargetsDropThePreviousObject) {
    auto node = MakeNode(false, true);
    {
        const CThing written(3);
        WriteObject(node.get(), u"Thing", &written);
    }
    // The same read is made into two kinds of counted pointer, each already holding an object with
    // a value other than 3.
    Kernel::CPtr<CThing> pointer(new CThing(1));
    Kernel::CValuePtr<CThing> value(new CThing(2));
    ASSERT_EQ(CThing::s_live, 2);

    EXPECT_TRUE(ReadObject(node.get(), u"Thing", pointer));
    EXPECT_TRUE(ReadObject(node.get(), u"Thing", value));
    EXPECT_EQ(CThing::s_live, 2);  // the two read; both previous ones are gone
    EXPECT_EQ(pointer->m_value, 3);
    EXPECT_EQ(value->m_value, 3);
    // Each read builds its own object, even from the same child.
    EXPECT_NE(pointer.get(), value.get());

    // A failed read leaves the pointer null.
    EXPECT_FALSE(ReadObject(node.get(), u"Missing", pointer));
    EXPECT_EQ(pointer, nullptr);
    // The failed read released the object held by pointer, leaving just the one held by value.
    EXPECT_EQ(CThing::s_live, 1);
}

} // namespace
