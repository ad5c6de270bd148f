/*
 * Exercises the full set of glyph attributes, where each type has a value and one that was not set
 * reads as its default. The first tests set slots and read them back directly or through derived
 * measures, equality, hashes, containment of a delta and a LOGFONTW. The archive tests spell out
 * the expected bytes with Record and the encoders, compare them with what StoreSerialized writes,
 * and load them again; malformed bytes go through LoadFailure. The last tests do the same round
 * trip through a property tree.
 */
#include "AttributeSetTestUtil.h"
#include "attributes/HyperLinkAtt.h"
#include "attributes/Reports.h"
#include "support/RecordingAssertHandler.h"

#include <cstring>
#include <limits>

using namespace SetTest;

namespace {

using namespace AttTest;
using namespace Vantri;
using Platform::RecordingAssertHandler;

// A family record as schema 11 writes it: named count, capacity, the number of values, values.
template <class V>
Bytes Record(BYTE named, const std::vector<V>& values, const std::function<Bytes(const V&)>& encode) {
    // Capacity and count both come from the size of values, so pass one value per slot, spares
    // included. 32 and 38 bools give the header 32, 38, 38 and then 38 bytes. The counts are
    // single bytes, which limits a family to 255 values.
    Bytes bytes{named, BYTE(values.size()), BYTE(values.size())};
    // For bools the const iterator yields a value, not a reference into the vector; binding it to
    // a const reference keeps it alive for the pass.
    for (const V& value : values) {
        const Bytes encoded = encode(value);
        bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    }
    return bytes;
}

Bytes BoolBytes(const bool& v) { return {BYTE(v ? 1 : 0)}; }
Bytes IntBytes(const int& v) { return Int32(v); }
Bytes DoubleBytes(const double& v) { return Double(v); }
Bytes StringBytes(const CString& v) { return WideString(v.view()); }

class GlyphAttsFlatTest : public SetFixture {};

TEST_F(GlyphAttsFlatTest, Defaults) {
    const CGlyphAttsFlat flat;
    // Only the hyperlink underline starts out true, so clearing a set to zeros does not give the
    // defaults.
    for (int i = 0; i < GlyphBool::c_capacity; ++i)
        EXPECT_EQ(flat.Get(GlyphBool::Type(i)), i == GlyphBool::IsHyperlinkUnderline) << i;
    // The language code is the one int whose default is not zero.
    for (int i = 0; i < GlyphInt::c_capacity; ++i)
        EXPECT_EQ(flat.Get(GlyphInt::Type(i)), i == GlyphInt::LanguageCode ? 1024 : 0) << i;
    for (int i = 0; i < GlyphFloat::c_capacity; ++i)
        EXPECT_EQ(flat.Get(GlyphFloat::Type(i)), 0.0) << i;
    for (int i = 0; i < GlyphString::c_capacity; ++i)
        EXPECT_TRUE(flat.Get(GlyphString::Type(i)).IsEmpty()) << i;
    // Starts past the hyperlink and the fore colour, whose defaults are objects and are checked
    // below.
    for (int i = GlyphAtt::BackColor; i < GlyphAtt::c_capacity; ++i)
        EXPECT_EQ(flat.Get(GlyphAtt::Type(i)), nullptr) << i;
    EXPECT_EQ(flat.GetHyperLinkAtt(), CHyperLinkAtt::GetDefault().get());
    EXPECT_EQ(flat.GetForeColorAtt(), CColorRGBAtt::GetDefault().get());
    EXPECT_EQ(flat.GetForeColorValue(), 0xFFFFFFFFu);
    // The back colour object is null, and its value reads the same as that of the default fore
    // colour.
    EXPECT_EQ(flat.GetBackColorValue(), 0xFFFFFFFFu);
    EXPECT_EQ(flat.GetLanguageCode(), LanguageCode::Unknown);
}

TEST_F(GlyphAttsFlatTest, PseudoBoolsAndUnknownBools) {
    CGlyphAttsFlat flat;
    flat.Set(GlyphBool::IsBold, true);
    EXPECT_EQ(flat.Get(GlyphInt::Weight), 700);
    // Turning bold off writes the normal weight 400 and not 0, so it does not bring back the
    // default.
    flat.Set(GlyphBool::IsBold, false);
    EXPECT_EQ(flat.Get(GlyphInt::Weight), 400);
    for (const auto& [weight, bold] : {std::pair{600, true}, std::pair{599, false}}) {
        flat.Set(GlyphInt::Weight, weight);
        EXPECT_EQ(flat.Get(GlyphBool::IsBold), bold);
    }
    flat.Set(GlyphBool::IsUnderline, true);
    EXPECT_EQ(flat.Get(GlyphInt::UnderlineType), 1);
    flat.Set(GlyphInt::UnderlineType, 2);
    EXPECT_FALSE(flat.Get(GlyphBool::IsUnderline));

    RecordingAssertHandler reports;
    // A copy to compare with: a bad type must be reported on Set and on Get and leave the set as
    // it was.
    const CGlyphAttsFlat before = flat;
    flat.Set(GlyphBool::Type(200), true);
    EXPECT_FALSE(flat.Get(GlyphBool::Type(GlyphBool::c_capacity)));
    EXPECT_TRUE(reports.HasReport(c_glyphAttsFlatSetBadType));
    EXPECT_TRUE(reports.HasReport(c_glyphAttsFlatGetBadType));
    EXPECT_TRUE(flat == before);
}

TEST_F(GlyphAttsFlatTest, DerivedMeasuresRoundHalfUp) {
    CGlyphAttsFlat flat;
    flat.Set(GlyphInt::Height, 200);
    flat.Set(GlyphBool::IsLetterSpaceRelative, true);
    // 200 * 0.0125 = 2.5 rounds to 3, and the negative value gives -2.5, which rounds to -2:
    // halves go up, not away from zero.
    flat.Set(GlyphFloat::RelLetterSpace, 0.0125);
    EXPECT_EQ(flat.GetLetterSpace(), 3);
    flat.Set(GlyphFloat::RelLetterSpace, -0.0125);
    EXPECT_EQ(flat.GetLetterSpace(), -2);
    EXPECT_EQ(flat.GetRelLetterSpace(), -0.0125);
    flat.Set(GlyphBool::IsLetterSpaceRelative, false);
    flat.Set(GlyphInt::AbsLetterSpace, 50);
    EXPECT_EQ(flat.GetLetterSpace(), 50);
    // In absolute mode the relative value is worked out from the height: 50 / 200 = 0.25. The
    // stored relative value is not used.
    EXPECT_EQ(flat.GetRelLetterSpace(), 0.25);

    flat.Set(GlyphFloat::RelWidth, 0.5625);
    // 200 * 0.5625 = 112.5 rounds up to 113.
    EXPECT_EQ(flat.GetAbsWidth(), 113);
    flat.Set(GlyphFloat::RelOffsetX, -0.5);
    flat.Set(GlyphFloat::RelOffsetY, -0.0625);
    // The x offset is relative to the width and the y offset to the height: -0.5 of 113 gives -56,
    // and -0.0625 * 200 = -12.5 gives -12.
    EXPECT_EQ(flat.GetAbsOffset(), CSize(-56, -12));
    // From here on the width is the stored absolute one, and the relative width still in the set
    // has no effect.
    flat.Set(GlyphInt::WidthType, Width::Absolute);
    flat.Set(GlyphInt::AbsWidth, 77);
    EXPECT_EQ(flat.GetAbsWidth(), 77);
}

TEST_F(GlyphAttsFlatTest, EqualityWithAndWithoutTrivialAttributes) {
    const CGlyphAttsFlat base;
    // Each change is made to a fresh copy, so each attribute has to count as trivial by itself,
    // while full equality still sees it.
    for (const auto& change : std::vector<std::function<void(CGlyphAttsFlat&)>>{
             [](CGlyphAttsFlat& f) { f.Set(GlyphInt::SpellStatus, 2); },
             [](CGlyphAttsFlat& f) { f.Set(GlyphBool::IsShowSpecialChar, true); },
             [](CGlyphAttsFlat& f) { f.Set(GlyphBool::IsLaySubstituted, true); }}) {
        CGlyphAttsFlat changed = base;
        change(changed);
        EXPECT_TRUE(changed.IsEqualIgnoreTrivial(base));
        EXPECT_FALSE(changed == base);
    }
    CGlyphAttsFlat italic = base;
    italic.Set(GlyphBool::IsItalic, true);
    EXPECT_FALSE(italic.IsEqualIgnoreTrivial(base));

    CGlyphAttsFlat nan = base;
    // A set holding NaN is unequal even to its own copy, so equality cannot be used to find out
    // that nothing changed.
    nan.Set(GlyphFloat::RelWidth, std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(nan == CGlyphAttsFlat(nan));
}

TEST_F(GlyphAttsFlatTest, HashCoversEverySlotAndIgnoresTheOrderOfSetting) {
    CGlyphAttsFlat a;
    a.Set(GlyphInt::Height, 240);
    a.Set(GlyphString::FontFace, u"Arial");
    a.Set(GlyphAtt::BackColor, Color(0x10));
    CGlyphAttsFlat b;
    b.Set(GlyphAtt::BackColor, Color(0x10));
    b.Set(GlyphString::FontFace, u"Arial");
    b.Set(GlyphInt::Height, 240);
    EXPECT_EQ(a.GetHash(), b.GetHash());
    EXPECT_TRUE(a == b);
    // Lies beyond the 32 named bools, to show that spare slots take part in the hash too.
    b.Set(GlyphBool::Type(37), true);
    EXPECT_NE(a.GetHash(), b.GetHash());
}

TEST_F(GlyphAttsFlatTest, ContainsDelta) {
    CGlyphAttsFlat flat;
    flat.Set(GlyphInt::CharSet, 2);
    flat.Set(GlyphAtt::BackColor, Color(0x10));
    auto contains = [&](const std::function<void(CGlyphAttsDelta&)>& build, bool noIgnore) {
        const auto delta = NewGlyphDelta();
        build(*delta);
        return noIgnore ? flat.ContainsDeltaNoIgnore(*delta) : flat.ContainsDelta(*delta);
    };
    // The set has a height of 0, so this delta does not match. ContainsDelta overlooks the height
    // and ContainsDeltaNoIgnore does not.
    auto height = [](CGlyphAttsDelta& d) { d.Add(GlyphInt::Height, 300); };
    EXPECT_TRUE(contains(height, false));
    EXPECT_FALSE(contains(height, true));
    EXPECT_FALSE(contains([](CGlyphAttsDelta& d) { d.Add(GlyphInt::CharSet, 0); }, false));
    EXPECT_TRUE(contains([](CGlyphAttsDelta& d) { d.Add(GlyphInt::CharSet, 2); }, true));
    // Objects must be the very same shared object.
    EXPECT_FALSE(contains([](CGlyphAttsDelta& d) { d.Add(GlyphAtt::BackColor, Color(0x10).get()); }, false));
    // The pointer held by the set itself; a new colour of equal value is refused above, and null
    // is refused below.
    const CAtt* own = flat.Get(GlyphAtt::BackColor);
    EXPECT_TRUE(contains([&](CGlyphAttsDelta& d) { d.Add(GlyphAtt::BackColor, own); }, false));
    EXPECT_FALSE(contains([](CGlyphAttsDelta& d) { d.Add(GlyphAtt::BackColor, nullptr); }, false));

    // Even an empty delta is no longer contained once a slot is NaN, so the floats are compared
    // whether or not the delta names them.
    flat.Set(GlyphFloat::Type(13), std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(contains([](CGlyphAttsDelta&) {}, false));
}

TEST_F(GlyphAttsFlatTest, GetLogFontClearsTheWholeFaceName) {
    CGlyphAttsFlat a;
    a.Set(GlyphInt::Height, 240);
    // With an absolute width lfWidth is taken straight from AbsWidth, here 90, whatever the face
    // measures.
    a.Set(GlyphInt::WidthType, Width::Absolute);
    a.Set(GlyphInt::AbsWidth, 90);
    a.Set(GlyphInt::Weight, 700);
    a.Set(GlyphInt::Escapement, 900);
    // Does not fit the byte field; the low byte 0xFF is what arrives in lfCharSet.
    a.Set(GlyphInt::CharSet, 0x1FF);
    a.Set(GlyphInt::PitchAndFamily, 0x22);
    a.Set(GlyphBool::IsStrikeOut, true);
    a.Set(GlyphInt::UnderlineType, 1);
    a.Set(GlyphString::FontFace, CString(u'y', 40));
    const LOGFONTW lf = a.GetLogFont();
    EXPECT_EQ(lf.lfHeight, -240);
    EXPECT_EQ(lf.lfWidth, 90);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfEscapement, 900);
    EXPECT_EQ(lf.lfCharSet, 0xFF);
    EXPECT_EQ(lf.lfPitchAndFamily, 0x22);
    EXPECT_EQ(lf.lfStrikeOut, 1);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(CString(lf.lfFaceName), CString(u'y', 31));

    a.Set(GlyphString::FontFace, u"Ab");
    CGlyphAttsFlat b = a;
    b.Set(GlyphString::FontFace, u"Ab");
    const LOGFONTW la = a.GetLogFont();
    const LOGFONTW lb = b.GetLogFont();
    // Compares the raw bytes, including the units of lfFaceName after the terminator. If those
    // were left unwritten, two equal fonts could differ here.
    EXPECT_EQ(std::memcmp(&la, &lb, sizeof(LOGFONTW)), 0);
    EXPECT_EQ(la.lfFaceName[2], 0);
    EXPECT_EQ(la.lfFaceName[31], 0);
}

// ---- archives --------------------------------------------------------------------------------

TEST_F(GlyphAttsFlatTest, Schema11Bytes) {
    CGlyphAttsFlat flat;
    // Replaces the default link, so slot 0 is written as two zero bytes and not as an object.
    flat.Set(GlyphAtt::HyperLink, nullptr);
    flat.Set(GlyphAtt::ForeColor, Color(0x00112233));
    flat.Set(GlyphBool::IsItalic, true);
    flat.Set(GlyphInt::Height, 240);
    flat.Set(GlyphFloat::Type(13), 0.5);
    flat.Set(GlyphString::FontFace, u"Ab");

    std::vector<bool> bools(38, false);
    // Slot 0 is italic, set above. Slot 31 is the hyperlink underline, true by default, and has to
    // be in the bytes as well.
    bools[0] = bools[31] = true;
    std::vector<int> ints(30, 0);
    ints[0] = 240;
    // The default language code, written although the set was never given one.
    ints[16] = 1024;
    std::vector<double> floats(14, 0.0);
    floats[13] = 0.5;
    std::vector<CString> strings(8);
    strings[1] = u"Ab";
    // Header of the object family, 10 named of 16 slots with 16 values, followed by the null
    // hyperlink in slot 0.
    Bytes atts{10, 16, 16, 0x00, 0x00};
    atts = Concat({atts, ColorObject(0x00112233)});
    for (int i = 2; i < 16; ++i)
        atts = Concat({atts, Bytes{0x00, 0x00}});
    // One schema byte and then the five families in fixed order. The format has no tags between
    // them, so a change of order would make older archives unreadable.
    const Bytes expected = Concat({
        Bytes{11},
        Record<bool>(32, bools, BoolBytes),
        Record<int>(24, ints, IntBytes),
        Record<double>(8, floats, DoubleBytes),
        Record<CString>(2, strings, StringBytes),
        atts,
    });
    EXPECT_EQ(StoreSerialized(flat), expected);

    CGlyphAttsFlat read;
    LoadSerialized(expected, read);
    EXPECT_TRUE(read == flat);
    CGlyphAttsFlat defaults;
    // Loads the defaults over a set that already has values, so a slot that loading skipped would
    // keep its old value and fail the comparison.
    LoadSerialized(StoreSerialized(defaults), read);
    EXPECT_TRUE(read == defaults);
}

TEST_F(GlyphAttsFlatTest, Schema10RecordsMoveTheOldSpareSlots) {
    // Bools of schema 10: 24 named, spare positions 24 to 29. Floats: 5 named, 6 spares.
    std::vector<bool> bools(30, false);
    // Slot 2 is a named bool, IsAllCaps, and keeps its position. The six spares set below move up
    // by 8, from 24 to 29 into 32 to 37.
    bools[2] = true;
    for (int i = 24; i < 30; ++i)
        bools[i] = true;
    // Schema 10 has a single count before the values, without the named count and capacity of
    // schema 11.
    Bytes boolRecord{30};
    for (bool b : bools)
        boolRecord.push_back(b ? 1 : 0);
    Bytes intRecord{18};
    for (int i = 0; i < 18; ++i)
        intRecord = Concat({intRecord, Int32(i == GlyphInt::SpellStatus ? 2 : 0)});
    // The sixth float is the first spare and moves from slot 5 to slot 8. The last two zeros are
    // empty string and object records.
    const Bytes bytes = Concat({
        Bytes{10}, boolRecord, intRecord,
        Bytes{6}, Double(0), Double(0), Double(0), Double(0), Double(0), Double(4.5),
        Bytes{0}, Bytes{0},
    });
    CGlyphAttsFlat flat;
    // Set before loading: a string record with no values must leave it alone.
    flat.Set(GlyphString::Style, u"kept");
    LoadSerialized(bytes, flat);
    EXPECT_TRUE(flat.Get(GlyphBool::IsAllCaps));
    // Includes slot 31, which is true by default, so the slots between the old named bools and the
    // moved spares are cleared and not left as they were.
    for (int i = 24; i < 32; ++i)
        EXPECT_FALSE(flat.Get(GlyphBool::Type(i))) << i;
    for (int i = 32; i < 38; ++i)
        EXPECT_TRUE(flat.Get(GlyphBool::Type(i))) << i;
    EXPECT_EQ(flat.Get(GlyphInt::SpellStatus), 0);
    // The record covers slot 16 with a zero, and that stored zero replaces the default of 1024.
    EXPECT_EQ(flat.Get(GlyphInt::LanguageCode), 0);
    EXPECT_EQ(flat.Get(GlyphFloat::Type(8)), 4.5);
    EXPECT_EQ(flat.Get(GlyphString::Style), CString(u"kept"));
}

TEST_F(GlyphAttsFlatTest, SpellingStatusAfterLoading) {
    // Only the skipped status, 3, survives loading; 1 and 2 come back as 0.
    for (const auto& [stored, loaded] : {std::pair{2, 0}, std::pair{1, 0}, std::pair{3, 3}}) {
        CGlyphAttsFlat flat;
        flat.Set(GlyphInt::SpellStatus, stored);
        CGlyphAttsFlat read;
        LoadSerialized(StoreSerialized(flat), read);
        EXPECT_EQ(read.Get(GlyphInt::SpellStatus), loaded) << stored;
    }
}

TEST_F(GlyphAttsFlatTest, MalformedRecordsAreRefused) {
    struct Case {
        const char* name;
        Bytes bytes;
        int cause;
    };
    // After schema byte 11 come the named count, the end of the spares and the number of values,
    // which may not fall from one to the next: 39, 38 and 38, 37 both break this. A count of 255
    // is refused outright. The truncated record has a valid header and ends after the first of its
    // 38 bools.
    const Case cases[] = {
        {"schema 9", {9}, CArchiveException::badSchema},
        {"schema 12", {12}, CArchiveException::badSchema},
        {"a count of 255", {11, 32, 38, 255}, CArchiveException::genericException},
        {"more named than spare end", {11, 39, 38, 38}, CArchiveException::genericException},
        {"a spare end above the count", {11, 32, 38, 37}, CArchiveException::genericException},
        {"schema 10 count of 255", {10, 255}, CArchiveException::genericException},
        {"truncated", {11, 32, 38, 38, 1}, CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        CGlyphAttsFlat flat;
        EXPECT_EQ(LoadFailure(c.bytes, flat), c.cause) << c.name;
    }
}

TEST_F(GlyphAttsFlatTest, LoadingTranslatesFaceAndStyle) {
    const TranslateScope scope([](int kind, const CString& in, CString& out) {
        // The suffix tells the two kinds apart. Storing happens inside the scope too, yet each
        // name carries its suffix once, so the translation is done on loading alone.
        out = in + (kind == ZKTranslate::FontFaceName ? u"-face" : u"-style");
        return !in.IsEmpty();
    });
    CGlyphAttsFlat flat;
    flat.Set(GlyphString::FontFace, u"Arial");
    flat.Set(GlyphString::Style, u"Body");
    CGlyphAttsFlat read;
    LoadSerialized(StoreSerialized(flat), read);
    EXPECT_EQ(read.Get(GlyphString::FontFace), CString(u"Arial-face"));
    EXPECT_EQ(read.Get(GlyphString::Style), CString(u"Body-style"));
}

// ---- property trees ---------------------------------------------------------------------------

TEST_F(GlyphAttsFlatTest, PropertyFormLeavesOutZeroValuesAndRoundTrips) {
    CGlyphAttsFlat flat;
    flat.Set(GlyphInt::Height, 240);
    flat.Set(GlyphFloat::RelWidth, 0.75);
    flat.Set(GlyphString::FontFace, u"Arial");
    flat.Set(GlyphBool::Type(33), true);
    flat.Set(GlyphAtt::BackColor, Color(0x00ABCDEF));
    const auto node = MakeNode(false, false);
    flat.GetProperties(node.get());
    std::vector<IClassProperty*> children;
    node->GetChildren(children);
    std::vector<CString> names;
    for (IClassProperty* child : children)
        names.push_back(child->GetName());
    EXPECT_EQ(names, (std::vector<CString>{u"bools", u"ints", u"strings", u"floats", u"atts"}));
    // The hyperlink underline is listed because its default is true. A slot without a name is
    // written under the family name and its number.
    EXPECT_EQ(ValueNames(*node->GetChild(u"bools")), (std::vector<CString>{u"IsHyperlinkUnderline", u"GlyphBool33"}));
    EXPECT_EQ(ValueNames(*node->GetChild(u"ints")), (std::vector<CString>{u"Height", u"LanguageCode"}));
    // The default hyperlink and fore colour plus the back colour set above; null objects get no
    // child.
    EXPECT_EQ(node->GetChild(u"atts")->GetChildCount(), 3);

    CGlyphAttsFlat read;
    // The ints node has no Weight, as zeros are left out, so reading must reset it to 0. If an
    // absent value meant unchanged, this 700 would survive.
    read.Set(GlyphInt::Weight, 700);
    read.SetProperties(node.get());
    EXPECT_TRUE(read == flat);

    // The first argument asks for zero values as well, so each float slot appears.
    const auto all = MakeNode(true, false);
    flat.GetProperties(all.get());
    EXPECT_EQ(all->GetChild(u"floats")->GetValueCount(), GlyphFloat::c_capacity);
}

TEST_F(GlyphAttsFlatTest, PropertyReadingResetsNumberFamiliesThatItsNodeHolds) {
    const auto node = MakeNode(false, false);
    // An empty node still counts as present: its family is reset to zeros, and the hyperlink
    // underline becomes false although its default is true. The ints and strings have no node and
    // keep their values.
    node->AddChild(u"bools");
    CGlyphAttsFlat flat;
    flat.Set(GlyphInt::Height, 300);
    flat.Set(GlyphString::FontFace, u"kept");
    flat.SetProperties(node.get());
    EXPECT_FALSE(flat.Get(GlyphBool::IsHyperlinkUnderline));
    EXPECT_EQ(flat.Get(GlyphInt::Height), 300);
    EXPECT_EQ(flat.Get(GlyphString::FontFace), CString(u"kept"));
    EXPECT_NE(flat.GetHyperLinkAtt(), nullptr);
}

} // namespace
