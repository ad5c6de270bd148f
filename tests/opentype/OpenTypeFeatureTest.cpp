/*
 * Checks how feature tags are packed, named, described, classified and stored as property values.
 * Four characters make one 32-bit number, and the tests go between that number and its text: a
 * string or a caller's buffer, a prefix with a two-digit index, and a variant that must read back
 * to the same number. The tests share no state.
 */
#include "base/Persist.h"
#include "opentype/OpenTypeFeature.h"

#include <gtest/gtest.h>

using namespace Vantri;
using namespace Vantri::OpenTypeFeature;

namespace {

TEST(OpenTypeFeatureTest, TagsHoldTheirFirstCharacterInTheLowestByte) {
    EXPECT_EQ(int(MakeTag("liga")), 0x6167696C);
    EXPECT_EQ(GetName(MakeTag("liga")), CString(u"liga"));
    EXPECT_EQ(GetName(ULONG(0x6167696Cu)), CString(u"liga"));
    EXPECT_EQ(int(VantriLigatures), int(MakeTag("_lig")));
    EXPECT_EQ(int(VantriFractions), int(MakeTag("_fra")));
}

TEST(OpenTypeFeatureTest, GetNameIntoABufferWritesWhatFits) {
    struct Case {
        int size;
        std::u16string written;  // the units the call writes, the terminator included
    };
    // Five units hold the four characters and the terminator, and a larger size writes no more. At
    // 4 the name fills the space with no terminator; at 3 or 1 the name is dropped whole and just
    // a terminator is written; at 0 or -1 nothing is.
    const Case cases[] = {{8, std::u16string(u"liga\0", 5)}, {5, std::u16string(u"liga\0", 5)}, {4, u"liga"},
                          {3, std::u16string(1, u'\0')},      {1, std::u16string(1, u'\0')},    {0, u""},
                          {-1, u""}};
    for (const Case& c : cases) {
        std::u16string buffer(8, u'#');
        GetName(buffer.data(), c.size, MakeTag("liga"));
        EXPECT_EQ(buffer.substr(0, c.written.size()), c.written) << "size " << c.size;
        // The '#' fill must survive behind the expected units, which shows a write beyond them
        // even inside the eight-unit buffer.
        EXPECT_EQ(buffer.find_first_not_of(u'#', c.written.size()), std::u16string::npos) << "size " << c.size;
    }
}

TEST(OpenTypeFeatureTest, NumberedFeatures) {
    EXPECT_EQ(int(GetFeature(u"ss", 7)), int(MakeTag("ss07")));
    EXPECT_EQ(int(GetFeature(u"cv", 42)), int(MakeTag("cv42")));
    EXPECT_EQ(GetFeatureIndex(MakeTag("ss07")), 7);
    EXPECT_EQ(GetFeatureIndex(MakeTag("cv99")), 99);
    // Both places must be digits: neither is in sslx, and in ss1x the second is not, so no part of
    // the number is kept.
    EXPECT_EQ(GetFeatureIndex(MakeTag("sslx")), -1);
    EXPECT_EQ(GetFeatureIndex(MakeTag("ss1x")), -1);
    EXPECT_EQ(GetFeaturePrefix(MakeTag("ss20")), CString(u"ss"));
    EXPECT_EQ(GetFeaturePrefix(MakeTag("cv01")), CString(u"cv"));
    EXPECT_TRUE(GetFeaturePrefix(MakeTag("smcp")).IsEmpty());
}

TEST(OpenTypeFeatureTest, Descriptions) {
    struct Case {
        const char* tag;
        const char16_t* description;
    };
    // The number is printed without its leading zero. For sslx the prefix alone picks the wording,
    // and the index -1 is printed as it is.
    const Case cases[] = {
        {"liga", u"Standard Ligatures"}, {"aalt", u"Access All Alternates"}, {"ccmp", u"Glyph De/composition"},
        {"zero", u"Slashed Zero"},       {"rlig", u"Required Ligatures"},    {"hist", u"Historical Forms"},
        {"ss07", u"Stylistic Set 7"},    {"cv12", u"Character Variant 12"},  {"sslx", u"Stylistic Set -1"},
        {"kern", u"Unknown"},            {"_lig", u"Unknown"},
    };
    for (const Case& c : cases) {
        const Type tag = MakeTag(c.tag[0], c.tag[1], c.tag[2], c.tag[3]);
        EXPECT_EQ(GetDescription(tag), CString(c.description)) << c.tag;
    }
    // The second argument replaces Unknown but gives way to a known description.
    EXPECT_EQ(GetDescription(MakeTag("kern"), u"Kerning"), CString(u"Kerning"));
    EXPECT_EQ(GetDescription(MakeTag("frac"), u"Kerning"), CString(u"Fractions"));
}

TEST(OpenTypeFeatureTest, EngineAndDefaultFeatures) {
    EXPECT_TRUE(IsVantriFeature(VantriLigatures));
    EXPECT_TRUE(IsVantriFeature(VantriFractions));
    EXPECT_FALSE(IsVantriFeature(MakeTag("liga")));
    for (const char* tag : {"ccmp", "locl", "rand", "calt", "init", "medi", "fina", "isol"})
        EXPECT_TRUE(IsDefaultFeature(MakeTag(tag[0], tag[1], tag[2], tag[3]))) << tag;
    for (const char* tag : {"liga", "clig", "kern", "smcp"})
        EXPECT_FALSE(IsDefaultFeature(MakeTag(tag[0], tag[1], tag[2], tag[3]))) << tag;
}

TEST(OpenTypeFeatureTest, PropertyValues) {
    struct Case {
        DWORD tag;
        const char16_t* text;
    };
    // A tag is written as text where its four bytes lie from 0x22 to 0x7A. One byte outside, such
    // as the blank 0x20 or 0x7B, turns the whole tag into '!' and the number in hex, without
    // leading zeros. The bang, 0x21, is outside too, so a text value cannot be mistaken for hex.
    const Case cases[] = {
        {0x6167696Cu, u"liga"},       {0x2074616Cu, u"!2074616c"},  // "lat " with its blank
        {0x204E4144u, u"!204e4144"},  {0x7A7A7A7Au, u"zzzz"},       {0x22222222u, u"\"\"\"\""},
        {0x21212121u, u"!21212121"},  {0x7B616161u, u"!7b616161"},  {0x00000001u, u"!1"},
        {0x80333231u, u"!80333231"},  {0xFFFFFFFFu, u"!ffffffff"},
    };
    for (const Case& c : cases) {
        const Type tag = Type(int(c.tag));
        EXPECT_EQ(ToVariant(tag).AsString(), CString(c.text));
        // No case holds 5, so a read that writes nothing is noticed.
        Type read = Type(5);
        EXPECT_TRUE(FromVariant(read, ToVariant(tag))) << std::hex << c.tag;
        EXPECT_EQ(DWORD(read), c.tag);
    }
}

TEST(OpenTypeFeatureTest, FromVariantReadsFourCharactersOrBangHex) {
    struct Case {
        CVariant value;
        bool read;
        DWORD tag;
    };
    // A leading bang means hex even at a length of four: !abc gives 0xABC. Without it the length
    // must be exactly four.
    const Case cases[] = {
        {CVariant(u"liga"), true, 0x6167696Cu},  {CVariant(u"!6167696c"), true, 0x6167696Cu},
        {CVariant(u"!6167696C"), true, 0x6167696Cu}, {CVariant(u"lat "), true, 0x2074616Cu},
        {CVariant(u"abc"), false, 0},             {CVariant(u"ligatures"), false, 0},
        {CVariant(u""), false, 0},                {CVariant(), false, 0},
        {CVariant(u"!xyz"), false, 0},            {CVariant(u"!abc"), true, 0xABCu},
        {CVariant(u"\u0161iga"), true, 0x61676961u},  // each character's low byte
    };
    for (const Case& c : cases) {
        // Not zero, because a failed read must clear the tag to 0 and not leave it alone.
        Type tag = Type(0x12345678);
        EXPECT_EQ(FromVariant(tag, c.value), c.read) << c.value.ToText().ToUtf8();
        EXPECT_EQ(DWORD(tag), c.tag) << c.value.ToText().ToUtf8();
    }
}

} // namespace
