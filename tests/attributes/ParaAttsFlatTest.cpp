/*
 * Checks a full paragraph attribute set, in which every type has a value, together with the tab
 * stop list it owns. Builders write archive records by hand: Families fills each slot for schemas
 * 11 and 12, and LeadingRecord also makes the shorter, count-led form of schema 10. The tests load
 * such records, at times into sets that already hold data, and look at what is kept, replaced or
 * derived. CWidthRule supplies a line attribute for the typed accessors and for comparison by
 * value.
 */
#include "AttributeSetTestUtil.h"
#include "attributes/DropCapAtts.h"
#include "attributes/InitialWordsAtt.h"
#include "attributes/LineAtt.h"
#include "attributes/ListAtts.h"
#include "attributes/TabStop.h"

#include <limits>

using namespace SetTest;

namespace {

using namespace AttTest;
using namespace Vantri;

// A rule of a given width, as the host's line attributes are.
class CWidthRule : public CLineAtt {
public:
    explicit CWidthRule(int width) : m_width(width) {}
    int GetSpaceNeeded() const override { return m_width; }
    // Sets compare attributes through the CAtt base, so the other object may be of a different
    // class; the cast then gives null and the two count as unequal.
    bool operator==(const CAtt& other) const override {
        const auto* rule = dynamic_cast<const CWidthRule*>(&other);
        return rule != nullptr && rule->m_width == m_width;
    }
    // Returns a new rule with the same width, so changes to the copy never reach an immutable
    // original that sets may share.
    CIsImmutable* BaseGetMutable() const override { return new CWidthRule(m_width); }

private:
    int m_width;
};

Kernel::CValuePtr<CAtt> Rule(int width) {
    // The smart pointer keeps the new rule alive until its immutable form is held by the value
    // pointer being returned.
    const Kernel::CPtr<CWidthRule> made = new CWidthRule(width);
    return Kernel::CValuePtr<CAtt>(made->GetImmutable());
}

// The families of a set in schema 11 or 12, every slot empty but LeadingType and
// LeadingIncludesAdvances, up to its tab stops.
Bytes Families(BYTE schema = 12, int leadingType = 0, bool includesAdvances = false) {
    // Here the count equals the capacity, 18 of 18, and the values follow without type bytes: the
    // position is the type. A delta record, by contrast, stores pairs of type and value.
    Bytes bytes{schema, 12, 18, 18};
    for (int i = 0; i < 18; ++i)
        bytes.push_back(i == ParaBool::LeadingIncludesAdvances && includesAdvances ? 1 : 0);
    bytes = Concat({bytes, Bytes{21, 27, 27}});
    for (int i = 0; i < 27; ++i)
        bytes = Concat({bytes, Int32(i == ParaInt::LeadingType ? leadingType : 0)});
    // Floats are written as doubles for schema 11 too, although a delta record of that schema
    // holds singles.
    bytes = Concat({bytes, Bytes{9, 15, 15}});
    for (int i = 0; i < 15; ++i)
        bytes = Concat({bytes, Double(0)});
    bytes = Concat({bytes, Bytes{1, 7, 7}});
    for (int i = 0; i < 7; ++i)
        bytes = Concat({bytes, WideString(u"")});
    // Two zero bytes are a null object reference in the archive, one for each of the twelve object
    // slots.
    bytes = Concat({bytes, Bytes{6, 12, 12}});
    for (int i = 0; i < 12; ++i)
        bytes = Concat({bytes, Bytes{0x00, 0x00}});
    return bytes;
}

Bytes EmptyFamilies() {
    return Families();
}

// A record of schema 10 or 11 with LeadingType and LeadingIncludesAdvances, and no tab stops.
// Schema 10 records hold only a count of values: here the two first ints.
Bytes LeadingRecord(BYTE schema, int leadingType, bool includesAdvances) {
    if (schema == 11)
        return Concat({Families(schema, leadingType, includesAdvances), Bytes{0x00, 0x00}});
    // With a bool count of 0, this form has no place for includesAdvances, so the argument is
    // ignored for schema 10. The remaining zeros are the empty float, string and object lists and
    // a null tab stop object.
    return Concat({Bytes{schema, 0, 2}, Int32(0), Int32(leadingType), Bytes{0, 0, 0, 0x00, 0x00}});
}

class ParaAttsFlatTest : public SetFixture {};

TEST_F(ParaAttsFlatTest, DefaultsAreAllEmpty) {
    const CParaAttsFlat flat;
    // Runs to the capacity, so slots without a name of their own are covered too.
    for (int i = 0; i < ParaBool::c_capacity; ++i)
        EXPECT_FALSE(flat.Get(ParaBool::Type(i)));
    for (int i = 0; i < ParaInt::c_capacity; ++i)
        EXPECT_EQ(flat.Get(ParaInt::Type(i)), 0);
    for (int i = 0; i < ParaAtt::c_capacity; ++i)
        EXPECT_EQ(flat.Get(ParaAtt::Type(i)), nullptr);
    EXPECT_TRUE(flat.GetTabStops().empty());
    EXPECT_EQ(flat.GetAlignType(), Align::Left);
}

TEST_F(ParaAttsFlatTest, LineAttributesAreTypedByClass) {
    CParaAttsFlat flat;
    flat.Set(ParaAtt::LineAbove, Rule(20));
    flat.Set(ParaAtt::LineBelow, Color(1));
    ASSERT_NE(flat.GetLineAtt(ParaAtt::LineAbove), nullptr);
    EXPECT_EQ(flat.GetLineAtt(ParaAtt::LineAbove)->GetSpaceNeeded(), 20);
    // The slot does hold the colour, but a colour is not a CLineAtt, so the typed accessor gives
    // null instead of a wrongly cast pointer.
    EXPECT_EQ(flat.GetLineAtt(ParaAtt::LineBelow), nullptr);
}

TEST_F(ParaAttsFlatTest, EqualityAndHashIncludeTheTabStops) {
    CParaAttsFlat a;
    a.Set(ParaInt::LeftIndent, 360);
    CParaAttsFlat b = a;
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.GetHash(), b.GetHash());
    b.GetTabStops().Set(CTabStop(720, Tab::Left));
    EXPECT_FALSE(a == b);
    EXPECT_NE(a.GetHash(), b.GetHash());
    // Copying the list over makes the sets equal again, so tab stops are compared by content.
    a.Set(b.GetTabStops());
    EXPECT_TRUE(a == b);
}

TEST_F(ParaAttsFlatTest, ContainsDeltaDoesNotCompareNullObjectsOrTabStops) {
    CParaAttsFlat flat;
    flat.Set(ParaAtt::LineAbove, Rule(20));
    flat.Set(ParaInt::LeftIndent, 360);
    auto contains = [&](const std::function<void(CParaAttsDelta&)>& build) {
        const auto delta = NewParaDelta();
        build(*delta);
        return flat.ContainsDelta(*delta);
    };
    // A null object in the delta counts as contained even though the set holds a rule there. A
    // non-null object is compared by value: another rule of width 20 matches, one of width 30 does
    // not, and neither does a rule for an empty slot.
    EXPECT_TRUE(contains([](CParaAttsDelta& d) { d.Add(ParaAtt::LineAbove, nullptr); }));
    EXPECT_TRUE(contains([](CParaAttsDelta& d) { d.Add(ParaAtt::LineAbove, Rule(20).get()); }));
    EXPECT_FALSE(contains([](CParaAttsDelta& d) { d.Add(ParaAtt::LineAbove, Rule(30).get()); }));
    EXPECT_FALSE(contains([](CParaAttsDelta& d) { d.Add(ParaAtt::LineBelow, Rule(20).get()); }));
    // The set has no tab stops at all and the answer is still true. Only null objects get such
    // leniency among the typed values: an indent of 0 against 360 is a difference.
    EXPECT_TRUE(contains([](CParaAttsDelta& d) { d.Add(CTabStop(100, Tab::Left)); }));
    EXPECT_FALSE(contains([](CParaAttsDelta& d) { d.Add(ParaInt::LeftIndent, 0); }));
}

TEST_F(ParaAttsFlatTest, Schema12BytesAndRoundTrip) {
    // Even an empty tab stop list is written as a full object with its class record, not as a null
    // reference.
    const Bytes expected = Concat({EmptyFamilies(), NewClassRecord("Vantri::CTabStops"), Bytes{0x0A}, Int32(0)});
    CParaAttsFlat empty;
    EXPECT_EQ(StoreSerialized(empty), expected);

    CParaAttsFlat flat;
    flat.Set(ParaInt::AlignType, Align::Right);
    flat.Set(ParaFloat::Type(14), 2.5);
    flat.Set(ParaString::Style, u"Body");
    flat.Set(ParaAtt::LineBelow, Color(5));
    // At least together with a false InitialBaselineAtHeight is a pair that loading an older
    // schema would turn into true. The round trip shows that schema 12 keeps it as stored.
    flat.Set(ParaBool::InitialBaselineAtHeight, false);
    flat.Set(ParaInt::LeadingType, Leading::AtLeast);
    flat.GetTabStops().Set(CTabStop(720, Tab::Right));
    CParaAttsFlat read;
    // The target already has a stop at position 1, so the comparison fails if loading adds to the
    // old list instead of replacing it.
    read.GetTabStops().Set(CTabStop(1, Tab::Left));
    LoadSerialized(StoreSerialized(flat), read);
    EXPECT_TRUE(read == flat);
}

TEST_F(ParaAttsFlatTest, ANullTabStopObjectLeavesAnEmptyList) {
    CParaAttsFlat flat;
    flat.GetTabStops().Set(CTabStop(1, Tab::Left));
    // The old stop must go even though the record brings no list to replace it.
    LoadSerialized(Concat({EmptyFamilies(), Bytes{0x00, 0x00}}), flat);
    EXPECT_TRUE(flat.GetTabStops().empty());
}

TEST_F(ParaAttsFlatTest, OlderSchemasDeriveTheBaselineRules) {
    struct Case {
        BYTE schema;
        int leadingType;
        bool storedIncludesAdvances;
        bool initialBaseline;
        bool includesAdvances;
    };
    // InitialBaselineAtHeight becomes true unless the leading is Exactly. LeadingIncludesAdvances
    // becomes true under the same condition but also keeps a stored true: the third case, Exactly
    // with true, ends as false and true.
    const Case cases[] = {
        {11, Leading::AtLeast, false, true, true},
        {11, Leading::Proportional, false, true, true},
        {11, Leading::Exactly, true, false, true},
        {11, Leading::Exactly, false, false, false},
        {10, Leading::AtLeast, false, true, true},
        {10, Leading::Exactly, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.schema) << " " << c.leadingType);
        CParaAttsFlat flat;
        LoadSerialized(LeadingRecord(c.schema, c.leadingType, c.storedIncludesAdvances), flat);
        EXPECT_EQ(flat.Get(ParaInt::LeadingType), c.leadingType);
        EXPECT_EQ(flat.Get(ParaBool::InitialBaselineAtHeight), c.initialBaseline);
        EXPECT_EQ(flat.Get(ParaBool::LeadingIncludesAdvances), c.includesAdvances);
    }

    // The current schema stores both bools itself, so nothing is derived from AtLeast and the
    // false survives.
    CParaAttsFlat current;
    current.Set(ParaInt::LeadingType, Leading::AtLeast);
    CParaAttsFlat read;
    LoadSerialized(StoreSerialized(current), read);
    EXPECT_FALSE(read.Get(ParaBool::InitialBaselineAtHeight));
}

TEST_F(ParaAttsFlatTest, Schema10SingleListLevelBecomesALevelZeroWithTheParagraphIndents) {
    // Schema 10 records hold counts of values: the first seven ints, and one object.
    const auto record = [](BYTE type) {
        // Ints 5 and 6 are FirstIndent and LeftIndent, hence seven values with -360 and 720 last.
        // After the empty float and string lists, the single object falls into the first object
        // slot, which is Lists.
        return Concat({Bytes{10, 0, 7}, Int32(0), Int32(0), Int32(0), Int32(0), Int32(0), Int32(-360), Int32(720),
                       Bytes{0, 0, 1}, ListLevelObject(type), Bytes{0x00, 0x00}});
    };
    CParaAttsFlat flat;
    LoadSerialized(record(ParaList::Bullet), flat);
    ASSERT_NE(flat.GetListAtts(), nullptr);
    EXPECT_EQ(flat.GetListAttLevels(), 1);
    EXPECT_TRUE(flat.GetCurrentListAtt()->IsBullet());
    EXPECT_EQ(flat.GetCurrentListAtt()->GetLeftIndent(), 720);
    EXPECT_EQ(flat.GetCurrentListAtt()->GetFirstIndent(), -360);

    // Loads into the same set on purpose: a level of type None has to replace the bullet list from
    // before with null.
    LoadSerialized(record(ParaList::None), flat);
    EXPECT_EQ(flat.Get(ParaAtt::Lists), nullptr);
}

TEST_F(ParaAttsFlatTest, DropCapAndInitialWordsAreTypedByClass) {
    CParaAttsFlat flat;
    EXPECT_EQ(flat.GetDropCapAtts(), nullptr);
    EXPECT_EQ(flat.GetDropCapGlyphDelta(), nullptr);
    const auto bold = NewGlyphDelta();
    bold->Add(GlyphInt::Weight, 700);
    // The set wraps the glyph delta in an immutable drop cap attribute. Passing null, as below,
    // removes the whole attribute and leaves the slot empty.
    flat.SetDropCapGlyphDelta(bold.get());
    ASSERT_NE(flat.GetDropCapAtts(), nullptr);
    EXPECT_TRUE(flat.GetDropCapAtts()->IsImmutable());
    EXPECT_TRUE(*flat.GetDropCapGlyphDelta() == *bold);
    flat.SetDropCapGlyphDelta(nullptr);
    EXPECT_EQ(flat.GetDropCapAtts(), nullptr);
    EXPECT_EQ(flat.Get(ParaAtt::DropCap), nullptr);

    flat.Set(ParaAtt::InitialWords, Color(1));
    EXPECT_EQ(flat.GetInitialWordsAtt(), nullptr);
    const Kernel::CPtr<CInitialWordsAtt> words = new CInitialWordsAtt();
    flat.Set(ParaAtt::InitialWords, Kernel::CValuePtr<CAtt>(words->GetImmutable()));
    // Compares addresses: the set holds the very object that was made, because neither
    // GetImmutable nor Set copied it.
    EXPECT_EQ(flat.GetInitialWordsAtt(), words.get());
}

TEST_F(ParaAttsFlatTest, ATabStopListReferencedTwiceIsCopiedNotSharedByTwoSets) {
    // Two sets in one archive, the second naming the first's list by its object index (2).
    const Bytes schema10Empty{10, 0, 0, 0, 0, 0};
    // The archive numbers classes and objects in one sequence from 1, so the class record takes 1
    // and the list takes 2, the index the second set refers to.
    const Bytes bytes = Concat({schema10Empty, NewClassRecord("Vantri::CTabStops"), Bytes{0x0A}, Int32(0),
                                schema10Empty, Bytes{0x02, 0x00}});
    CParaAttsFlat first;
    CParaAttsFlat second;
    // Both sets must be read within one archive, since the object numbers mean nothing outside it.
    Load(bytes, [&](CArchive& ar) {
        first.Serialize(ar);
        second.Serialize(ar);
    });
    // If both sets kept the object the archive returned, the stop added to the second would also
    // show up in the first.
    EXPECT_NE(&first.GetTabStops(), &second.GetTabStops());
    second.GetTabStops().Set(CTabStop(5, Tab::Left));
    EXPECT_TRUE(first.GetTabStops().empty());
}

TEST_F(ParaAttsFlatTest, PropertyForm) {
    CParaAttsFlat flat;
    flat.Set(ParaInt::LeftIndent, 360);
    flat.Set(ParaString::Style, u"Body");
    flat.Set(ParaAtt::LineAbove, Color(7));
    flat.GetTabStops().Set(CTabStop(720, Tab::Left));
    const auto node = MakeNode(false, false);
    flat.GetProperties(node.get());
    ASSERT_NE(node->GetChild(u"TabStops"), nullptr);
    // The node was not asked for every value, so the 26 ints that are zero are left out.
    EXPECT_EQ(ValueNames(*node->GetChild(u"ints")), std::vector<CString>{u"LeftIndent"});

    CParaAttsFlat read;
    // This bool is not in the node, and the sets are equal only if reading resets missing values
    // to their defaults.
    read.Set(ParaBool::IsKeepTogether, true);
    read.SetProperties(node.get());
    EXPECT_TRUE(read == flat);

    // Installed after the first read, which therefore saw the name untranslated; from here on the
    // scope changes Body into Body!.
    const TranslateScope scope([](int, const CString& in, CString& out) {
        out = in + u"!";
        return true;
    });
    CParaAttsFlat translated;
    translated.SetProperties(node.get());
    EXPECT_EQ(translated.Get(ParaString::Style), CString(u"Body!"));
}

TEST_F(ParaAttsFlatTest, ANaNSetContainsNoDelta) {
    CParaAttsFlat flat;
    flat.Set(ParaFloat::RelLeading, std::numeric_limits<double>::quiet_NaN());
    // The delta is empty and asks for nothing, and the answer is still false. NaN is unequal to
    // itself, so a set holding one also differs from its own copy.
    EXPECT_FALSE(flat.ContainsDelta(*NewParaDelta()));
    EXPECT_FALSE(flat == CParaAttsFlat(flat));
}

} // namespace
