/*
 * Checks how a set of glyph attribute changes is stored and read back, in the archive and as
 * properties. Most archive tests build records byte by byte, because older schemas can be read but
 * are not written by the code under test. Loading does more than copy: it renumbers old keys,
 * translates names and turns some stored values into others, so a loaded delta may differ from its
 * bytes. Strings and colours are encoded by shared helpers, and whole deltas are compared by
 * content.
 */
#include "AttributeSetTestUtil.h"
#include "model/Unit.h"

#include <functional>
#include <optional>

using namespace SetTest;

namespace {

using namespace AttTest;
using namespace Vantri;

// One list of the header form: named count, capacity, pair count, pairs.
Bytes List(BYTE named, BYTE capacity, BYTE count, const Bytes& pairs = {}) {
    // The capacity is 6 above the named count in all five lists of the current layout; keys from
    // the named count upwards are the unnamed ones.
    return Concat({Bytes{named, capacity, count}, pairs});
}

// A delta record in the header form of schemas 11 to 13, lists as given (empty otherwise).
struct Record {
    // The defaults form a valid, empty record of schema 13, so a test states only the parts it
    // cares about. Fields set by designated initialisers must keep this order.
    int schema = 13;
    Bytes bools = List(32, 38, 0);
    Bytes ints = List(24, 30, 0);
    Bytes floats = List(8, 14, 0);
    Bytes strings = List(2, 8, 0);
    Bytes atts = List(10, 16, 0);
    // Schema 11 has no such byte. Those tests empty the optional, and the record then ends with
    // the attribute list.
    std::optional<BYTE> flag = BYTE(0);

    // The order is fixed by the format: schema, bools, integers, floats, strings, attributes,
    // flag.
    Bytes ToBytes() const {
        Bytes bytes = Concat({Bytes{BYTE(schema)}, bools, ints, floats, strings, atts});
        if (flag)
            bytes.push_back(*flag);
        return bytes;
    }
};

// Loads into an empty delta, so what the caller sees comes from the bytes and the conversions made
// while loading.
Kernel::CPtr<CGlyphAttsDelta> LoadDelta(const Bytes& bytes) {
    auto delta = NewGlyphDelta();
    LoadSerialized(bytes, *delta);
    return delta;
}

class GlyphAttsDeltaPersistenceTest : public SetFixture {};

TEST_F(GlyphAttsDeltaPersistenceTest, Schema13Bytes) {
    const auto delta = NewGlyphDelta();
    delta->Add(GlyphBool::IsItalic, true);
    delta->Add(GlyphInt::Height, 240);
    delta->Add(GlyphFloat::RelWidth, 1.5);
    delta->Add(GlyphString::FontFace, u"Ab");
    delta->Add(GlyphAtt::ForeColor, Color(0x00332211).get());
    delta->SetIsClearOldFormatting(true);
    // Each list has its three header bytes, then key and value of its single pair. A bool takes
    // one byte, so {32, 38, 1, 0, 1} is one pair with key 0 and value true. The last byte is the
    // flag for clearing old formatting.
    const Bytes expected = Concat({
        Bytes{13},
        Bytes{32, 38, 1, 0, 1},
        Bytes{24, 30, 1, 0}, Int32(240),
        Bytes{8, 14, 1, 0}, Double(1.5),
        Bytes{2, 8, 1, 1}, WideString(u"Ab"),
        Bytes{10, 16, 1, 1}, ColorObject(0x00332211),
        Bytes{1},
    });
    EXPECT_EQ(StoreSerialized(*delta), expected);
    EXPECT_TRUE(*LoadDelta(expected) == *delta);
}

TEST_F(GlyphAttsDeltaPersistenceTest, ADeltaIsCreatedByItsClassName) {
    const auto delta = NewGlyphDelta();
    delta->Add(GlyphInt::Height, 180);
    const Bytes bytes = Store([&](CArchive& ar) { ar.WriteObject(delta.get()); });
    // The class record is 6 bytes followed by the 23 characters of the name.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6 + 23),
              NewClassRecord("Vantri::CGlyphAttsDelta"));
    Kernel::CPtr<CGlyphAttsDelta> held;
    Load(bytes, [&](CArchive& ar) {
        CGlyphAttsDelta* read = nullptr;
        ar >> read;
        held = read;
    });
    ASSERT_NE(held, nullptr);
    // Here held is the sole owner, so neither the reading nor the archive leaves a reference
    // behind that would keep the object alive.
    EXPECT_EQ(held->GetRefCount(), 1);
    EXPECT_TRUE(*held == *delta);
}

TEST_F(GlyphAttsDeltaPersistenceTest, AFullDeltaRoundTrips) {
    const auto delta = NewGlyphDelta();
    delta->SetToRtfDefault(u"Default Paragraph Font", CUnit(1440.0), nullptr);
    // Skipped is the status that survives loading; another one would come back as 0 and the
    // comparison would fail.
    delta->Add(GlyphInt::SpellStatus, SpellStatus::Skipped);
    // Key 13 is the last one below the capacity of 14 and has no name, so this covers the upper
    // edge of the list.
    delta->Add(GlyphFloat::Type(13), -0.25);
    // Loading converts a stored HasBackColor away.
    delta->Remove(GlyphBool::HasBackColor);
    const auto read = LoadDelta(StoreSerialized(*delta));
    EXPECT_TRUE(*read == *delta);
    EXPECT_EQ(read->GetHash(), delta->GetHash());
}

TEST_F(GlyphAttsDeltaPersistenceTest, ASchemaOutsideTenToThirteenIsRefusedBeforeAnyField) {
    for (const BYTE schema : {BYTE(9), BYTE(14)}) {
        // The data ends after the schema byte. An attempt to read a field would fail for lack of
        // data, so badSchema shows that the schema is checked first.
        const auto delta = NewGlyphDelta();
        EXPECT_EQ(LoadFailure(Bytes{schema}, *delta), CArchiveException::badSchema) << int(schema);
    }
}

TEST_F(GlyphAttsDeltaPersistenceTest, Schema10ListsAreHeaderlessWithOldTypeNumbers) {
    // Each list starts directly with its pair count. Unnamed keys move up to where they start
    // today: bool 16 becomes 32, integer 18 becomes 24, float 2 becomes 8 and attribute 3 becomes
    // 10. Integer 24 would become 30, which is the capacity, and is dropped.
    const Bytes bytes = Concat({
        Bytes{10},
        Bytes{2, 3, 1, 16, 1},
        Bytes{3, 0}, Int32(240), Bytes{18}, Int32(5), Bytes{24}, Int32(6),
        Bytes{1, 2}, Single(0.1f),
        Bytes{2, 0}, WideString(u"Body"), Bytes{1}, WideString(u"Arial"),
        Bytes{1, 3}, ColorObject(0x00ABCDEF),
    });
    const auto delta = LoadDelta(bytes);
    EXPECT_TRUE(delta->Get(GlyphBool::IsSmallCaps));
    EXPECT_TRUE(delta->Get(GlyphBool::Type(32)));
    // Three integers were stored but two are counted, since the one beyond the capacity is gone.
    EXPECT_EQ(delta->size(), 2 + 2 + 1 + 2 + 1);
    EXPECT_EQ(delta->Get(GlyphInt::Height), 240);
    EXPECT_EQ(delta->Get(GlyphInt::Type(24)), 5);
    // Schema 10 stores floats in single precision, so the value is 0.1f widened and not the double
    // 0.1.
    EXPECT_EQ(delta->Get(GlyphFloat::Type(8)), double(0.1f));
    EXPECT_EQ(delta->Get(GlyphString::Style), CString(u"Body"));
    EXPECT_EQ(delta->Get(GlyphString::FontFace), CString(u"Arial"));
    EXPECT_EQ(CColorAtt::GetRGB(delta->Get(GlyphAtt::Type(10)), 0), 0x00ABCDEFu);
    // Before schema 12 the flag is whether the delta sets a style.
    EXPECT_TRUE(delta->IsClearOldFormatting());
}

TEST_F(GlyphAttsDeltaPersistenceTest, TheOldBoolLayoutOfCapacity29IsRenumbered) {
    // 23 named bools then: 14 moved to 22, 15 to 22 one down, and 17 (then 16) meant "has a
    // background colour", which in schema 11 keeps the colour.
    for (const BYTE hasBackColor : {BYTE(1), BYTE(0)}) {
        Record record;
        record.schema = 11;
        // Key 25 was the third unnamed one, 25 - 23 = 2, and keeps that place: 32 + 2 = 34. The
        // other three pairs are the special cases described above.
        record.bools = List(23, 29, 4, {14, 1, 15, 1, 17, hasBackColor, 25, 1});
        record.atts = List(10, 16, 1, Concat({Bytes{GlyphAtt::BackColor}, ColorObject(0x0000FF00)}));
        record.flag.reset();
        const auto delta = LoadDelta(record.ToBytes());
        SCOPED_TRACE(int(hasBackColor));
        EXPECT_TRUE(delta->Get(GlyphBool::IsLayHyphHidden));
        EXPECT_TRUE(delta->Get(GlyphBool::IsLayDropCap));
        EXPECT_TRUE(delta->Get(GlyphBool::Type(34)));
        EXPECT_FALSE(delta->Contains(GlyphBool::Type(16)));
        EXPECT_FALSE(delta->Contains(GlyphBool::HasBackColor));
        // Four bools were stored and three remain, at indexes 0 to 2; asking for the next index
        // answers the capacity, meaning there is none.
        EXPECT_EQ(delta->GetGlyphBoolKey(3), GlyphBool::c_capacity);
        ASSERT_TRUE(delta->Contains(GlyphAtt::BackColor));
        // With the old bool false the colour entry stays but holds null, so the delta still says
        // something about the background.
        EXPECT_EQ(delta->Get(GlyphAtt::BackColor) != nullptr, hasBackColor != 0);
    }
}

TEST_F(GlyphAttsDeltaPersistenceTest, LoadConversions) {
    // Returns whether it translated the name; on false the loaded name is kept. It answers for one
    // face and one style, told apart by the kind.
    auto translate = [](int kind, const CString& in, CString& out) {
        if (kind == ZKTranslate::FontFaceName && in == u"Arial")
            out = u"Liberation Sans";
        else if (kind == ZKTranslate::StyleName && in == u"Normal")
            out = u"Standard";
        else
            return false;
        return true;
    };
    const Bytes color = Concat({Bytes{GlyphAtt::BackColor}, ColorObject(0x00FF0000)});
    struct Case {
        const char* name;
        Record record;
        bool translateSwitch;
        std::function<void(const CGlyphAttsDelta&)> check;
    };
    // Lists that a case does not name are empty. An empty .flag leaves the byte out, which schema
    // 11 requires. The bool after the record is the translation switch; the face and style names
    // are translated even while it is off.
    const Case cases[] = {
        {"a spelling status other than skipped is checked again",
         {.ints = List(24, 30, 1, Concat({Bytes{GlyphInt::SpellStatus}, Int32(2)}))}, false,
         [](const CGlyphAttsDelta& d) { EXPECT_EQ(d.Get(GlyphInt::SpellStatus), 0); }},
        {"a skipped spelling status stays",
         {.ints = List(24, 30, 1, Concat({Bytes{GlyphInt::SpellStatus}, Int32(3)}))}, false,
         [](const CGlyphAttsDelta& d) { EXPECT_EQ(d.Get(GlyphInt::SpellStatus), 3); }},
        {"the language goes while translation is on",
         {.ints = List(24, 30, 1, Concat({Bytes{GlyphInt::LanguageCode}, Int32(1033)}))}, true,
         [](const CGlyphAttsDelta& d) { EXPECT_FALSE(d.Contains(GlyphInt::LanguageCode)); }},
        {"the face is translated",
         {.strings = List(2, 8, 1, Concat({Bytes{GlyphString::FontFace}, WideString(u"Arial")}))}, false,
         [](const CGlyphAttsDelta& d) { EXPECT_EQ(d.Get(GlyphString::FontFace), CString(u"Liberation Sans")); }},
        {"a translated style sets the flag",
         {.strings = List(2, 8, 1, Concat({Bytes{GlyphString::Style}, WideString(u"Normal")}))}, false,
         [](const CGlyphAttsDelta& d) {
             EXPECT_EQ(d.Get(GlyphString::Style), CString(u"Standard"));
             // The flag byte of this record is 0, so the flag was set by the translation of the
             // style.
             EXPECT_TRUE(d.IsClearOldFormatting());
         }},
        {"HasBackColor false removes the colour",
         {.bools = List(32, 38, 1, {GlyphBool::HasBackColor, 0}), .atts = List(10, 16, 1, color)}, false,
         [](const CGlyphAttsDelta& d) {
             // HasBackColor is used up while loading and never appears in the result. The colour
             // key stays with null, which is different from a delta that does not contain the key.
             EXPECT_FALSE(d.Contains(GlyphBool::HasBackColor));
             EXPECT_TRUE(d.Contains(GlyphAtt::BackColor));
             EXPECT_EQ(d.Get(GlyphAtt::BackColor), nullptr);
         }},
        {"HasBackColor true keeps the colour",
         {.schema = 12, .bools = List(32, 38, 1, {GlyphBool::HasBackColor, 1}), .atts = List(10, 16, 1, color)}, false,
         [](const CGlyphAttsDelta& d) {
             EXPECT_FALSE(d.Contains(GlyphBool::HasBackColor));
             EXPECT_NE(d.Get(GlyphAtt::BackColor), nullptr);
         }},
        {"a colour without HasBackColor before schema 13 goes", {.schema = 12, .atts = List(10, 16, 1, color)}, false,
         [](const CGlyphAttsDelta& d) { EXPECT_EQ(d.Get(GlyphAtt::BackColor), nullptr); }},
        {"a colour of schema 13 stays", {.atts = List(10, 16, 1, color)}, false,
         [](const CGlyphAttsDelta& d) { EXPECT_NE(d.Get(GlyphAtt::BackColor), nullptr); }},
        {"an output precision of 0 becomes 4",
         {.ints = List(24, 30, 1, Concat({Bytes{GlyphInt::OutPrecision}, Int32(0)}))}, false,
         [](const CGlyphAttsDelta& d) { EXPECT_EQ(d.Get(GlyphInt::OutPrecision), 4); }},
        {"schema 11 with a style is flagged",
         {.schema = 11, .strings = List(2, 8, 1, Concat({Bytes{GlyphString::Style}, WideString(u"Body")})), .flag = {}},
         false, [](const CGlyphAttsDelta& d) { EXPECT_TRUE(d.IsClearOldFormatting()); }},
        {"schema 11 without a style is not", {.schema = 11, .flag = {}}, false,
         [](const CGlyphAttsDelta& d) { EXPECT_FALSE(d.IsClearOldFormatting()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needs a name: the scope has to last until the delta of this case is loaded, and ends
        // before the next case begins.
        const TranslateScope scope(translate, c.translateSwitch);
        c.check(*LoadDelta(c.record.ToBytes()));
    }
}

TEST_F(GlyphAttsDeltaPersistenceTest, APairCountOf255IsRefused) {
    Record record;
    // No pairs follow the count, so a reader that trusted it would run out of data; the generic
    // exception shows that the count itself is refused.
    record.floats = List(8, 14, 255);
    const auto delta = NewGlyphDelta();
    EXPECT_EQ(LoadFailure(record.ToBytes(), *delta), CArchiveException::genericException);
}

TEST_F(GlyphAttsDeltaPersistenceTest, PropertyForm) {
    const auto delta = NewGlyphDelta();
    // The entries are added in an order unlike the expected one, to show that the output is
    // ordered by kind and not by insertion.
    delta->Add(GlyphFloat::RelWidth, 2.0);
    delta->Add(GlyphString::FontFace, u"Arial");
    delta->Add(GlyphInt::Height, 240);
    delta->Add(GlyphBool::IsItalic, true);
    delta->Add(GlyphAtt::ForeColor, Color(0x00123456).get());
    const auto node = MakeNode(false, false);
    delta->GetProperties(node.get());
    // Bools, ints, strings, floats: the property order, unlike the archive's.
    EXPECT_EQ(ValueNames(*node), (std::vector<CString>{u"IsItalic", u"Height", u"FontFace", u"RelWidth"}));
    EXPECT_EQ(delta->GetFork(), CString(u"stylesheet"));

    const auto read = NewGlyphDelta();
    // Set beforehand to show that a node without the flag's value leaves it as it was, as long as
    // missing values are not to be reset.
    read->SetIsClearOldFormatting(true);
    read->SetProperties(node.get());
    EXPECT_TRUE(read->IsClearOldFormatting());
    // Brought back to the state of the written delta before the two are compared.
    read->SetIsClearOldFormatting(false);
    EXPECT_TRUE(*read == *delta);

    // The same node now asks for missing values to be reset, so the absent flag reads as false.
    node->SetResetMissing(true);
    const auto reset = NewGlyphDelta();
    reset->SetIsClearOldFormatting(true);
    reset->SetProperties(node.get());
    EXPECT_FALSE(reset->IsClearOldFormatting());

    delta->SetIsClearOldFormatting(true);
    const auto flagged = MakeNode(false, false);
    delta->GetProperties(flagged.get());
    EXPECT_TRUE(flagged->HasValue(u"ResetGlyph"));
    // Even when a node asks for all values, an empty delta writes just the flag and does not list
    // the attributes it leaves unset.
    const auto all = MakeNode(true, false);
    NewGlyphDelta()->GetProperties(all.get());
    EXPECT_EQ(ValueNames(*all), std::vector<CString>{u"ResetGlyph"});
}

TEST_F(GlyphAttsDeltaPersistenceTest, AnAttributeItemWithoutAnObjectReadsAsNull) {
    const auto node = MakeNode(false, false);
    // Builds the item by hand with its name but no object, a state that reads as "contained, with
    // null", the same as a background colour removed while loading an archive.
    IClassProperty* item = node->AddChild(IClassProperty::ITEM_TAG);
    item->WriteValue(IClassProperty::FIRST_TAG, CVariant(u"BackColor"));
    const auto delta = NewGlyphDelta();
    delta->SetProperties(node.get());
    EXPECT_TRUE(delta->Contains(GlyphAtt::BackColor));
    EXPECT_EQ(delta->Get(GlyphAtt::BackColor), nullptr);
}

} // namespace
