// The common library's font services over the project's test fonts (tests/data/fonts.conf):
// character maps and coverage against GDI's own answers and the fonts' tables read here with
// FreeType, installed faces, the PANOSE mapper and the font map with its stored forms.
#include "../platform/FontTestUtil.h"

#include "common/Font.h"
#include "common/FontListener.h"
#include "common/FontMap.h"
#include "common/FontUnicodeRanges.h"
#include "common/InstalledFonts.h"
#include "common/MappedFont.h"
#include "common/PanoseMapper.h"
#include "common/TrueTypeUnicodeCMap.h"
#include "kernel/ClassProperty.h"
#include "kernel/Ptr.h"
#include "win/Archive.h"
#include "win/Exception.h"
#include "win/FixedFontBackend.h"
#include "win/FontBackend.h"
#include "win/FreeTypeBackend.h"
#include "win/MemFile.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Platform;
using namespace FontTest;

namespace {

using Bytes = std::vector<BYTE>;

const std::string kConfig = VANTRI_TEST_DATA "/fonts.conf";
// Opened directly by ReadFile, so the glyph count and PANOSE digits expected of this face do not
// pass through the library under test.
const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The OS/2 PANOSE digits and glyph count of a font file, read by FreeType here.
struct FileFacts {
    PANOSE panose{};
    long glyphs = 0;
};

// Failures are recorded with EXPECT, which does not stop the test. If the face cannot be opened,
// the facts come back zeroed, and the caller's comparison runs against those zeros after the path
// has been reported.
FileFacts ReadFile(const std::string& path) {
    FileFacts facts;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    EXPECT_EQ(FT_Init_FreeType(&library), 0);
    EXPECT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0) << path;
    if (face != nullptr) {
        // The table belongs to the face, so its digits have to be copied out before FT_Done_Face.
        // A font without an OS/2 table leaves them at zero.
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        if (os2 != nullptr)
            std::memcpy(&facts.panose, os2->panose, sizeof(PANOSE));
        facts.glyphs = face->num_glyphs;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return facts;
}

// Digits that are left out stay 0, which PANOSE reads as "any": {2, 11} fixes only the family type
// and the serif style. The list may hold ten digits at most, the size of the array.
PANOSE Panose(std::initializer_list<int> digits) {
    BYTE bytes[10] = {};
    int i = 0;
    for (const int d : digits)
        bytes[i++] = BYTE(d);
    PANOSE p;
    std::memcpy(&p, bytes, sizeof(p));
    return p;
}

std::u16string FaceName(const LOGFONTW& lf) { return ZKMappedFont::FaceOf(lf).str(); }

class FontServicesTest : public ::testing::Test {
protected:
    // GoogleTest calls this before it constructs the first fixture object, so s_backend is already
    // set when m_scope is initialised from it. The one backend is then shared by the tests of the
    // suite.
    static void SetUpTestSuite() { s_backend = std::make_shared<FreeTypeBackend>(kConfig); }
    static void TearDownTestSuite() { s_backend.reset(); }
    // A fatal failure in SetUp keeps the test body from running, so a bad configuration is
    // reported by its path and not as a string of odd glyph results.
    void SetUp() override { ASSERT_TRUE(s_backend->IsValid()) << kConfig; }

    static std::shared_ptr<FreeTypeBackend> s_backend;
    ScopedFontBackend m_scope{s_backend};
};

std::shared_ptr<FreeTypeBackend> FontServicesTest::s_backend;

// ---- Character map ----

TEST_F(FontServicesTest, CharacterMapAgreesWithGdiGlyphIndexes) {
    const FontDc font(LogFont(u"DejaVu Sans", -20));
    // The map is built in two ways, from the font selected into a device context and from a bare
    // description, and each is checked against GDI below.
    const ZKTrueTypeUnicodeCMap fromDc(font.dc());
    const ZKTrueTypeUnicodeCMap fromDescription(LogFont(u"DejaVu Sans", -57, FW_BOLD));
    ASSERT_TRUE(fromDc.HasTable());
    std::vector<WCHAR> text;
    // Takes each character below 0x600 and from there on one in 37, which still spreads over the
    // whole 16-bit range. Surrogates are left out, since alone they are not characters.
    for (UINT ch = 1; ch <= 0xFFFF; ch += ch < 0x600 ? 1 : 37)
        if (ch < 0xD800 || ch > 0xDFFF)
            text.push_back(WCHAR(ch));
    std::vector<WORD> gdi(text.size());
    ASSERT_EQ(GetGlyphIndicesW(font.dc(), text.data(), int(text.size()), gdi.data(), GGI_MARK_NONEXISTING_GLYPHS),
              text.size());
    std::vector<WORD> mapped;
    // The result counts the characters handled, including those without a glyph.
    EXPECT_EQ(fromDc.GetGlyphIndexes(text.data(), int(text.size()), mapped), int(text.size()));
    int unmapped = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // With the flag above, GDI marks a missing glyph as 0xFFFF, while the map answers 0. One
        // form is needed before the two can be compared.
        const WORD expected = gdi[i] == 0xFFFF ? 0 : gdi[i];
        unmapped += expected == 0;
        ASSERT_EQ(mapped[i], expected) << std::hex << int(text[i]);
        ASSERT_EQ(fromDc.GetGlyphIndex(text[i]), expected);
    }
    // Without a missing character in the sample, the translation of 0xFFFF to 0 would go untested.
    EXPECT_GT(unmapped, 0);
    // The count is checked against two sources: the font file as FreeType reads it, and the font
    // selected into the device context.
    EXPECT_EQ(fromDc.GetGlyphCount(), UINT(ReadFile(kDejaVuSans).glyphs));
    EXPECT_EQ(fromDc.GetGlyphCount(), GetFontGlyphCount(font.dc()));
    // From a description: the face that description selects, here the bold one with its own ids.
    const FontDc bold(LogFont(u"DejaVu Sans", -57, FW_BOLD));
    WORD boldGlyphs[2] = {};
    GetGlyphIndicesW(bold.dc(), u"A\u0416", 2, boldGlyphs, 0);
    EXPECT_EQ(fromDescription.GetGlyphIndex('A'), boldGlyphs[0]);
    EXPECT_EQ(fromDescription.GetGlyphIndex(0x416), boldGlyphs[1]);
    EXPECT_EQ(fromDescription.GetGlyphCount(), GetFontGlyphCount(bold.dc()));
}

TEST_F(FontServicesTest, ReverseMapAnswersTheSmallestCharacterOfAGlyph) {
    // The italic face maps its fi ligature from U+F001 and U+FB01.
    const ZKTrueTypeUnicodeCMap italic(LogFont(u"Liberation Serif", -20, FW_NORMAL, true));
    ASSERT_TRUE(italic.HasTable());
    const UINT fi = italic.GetGlyphIndex(0xFB01);
    ASSERT_NE(fi, 0u);
    EXPECT_EQ(italic.GetGlyphIndex(0xF001), fi);
    // Both characters lead to the same glyph, and 0xF001 is the smaller of the two.
    EXPECT_EQ(italic.GetUnicode(fi), 0xF001);

    // Every mapped character leads back to a character of the same glyph, never a larger one.
    const ZKTrueTypeUnicodeCMap sans(LogFont(u"DejaVu Sans", -20));
    for (UINT ch = 0x20; ch <= 0xFFFF; ++ch) {
        const UINT glyph = sans.GetGlyphIndex(ch);
        if (glyph == 0)
            continue;
        const WCHAR back = sans.GetUnicode(glyph);
        // Equality would be too strict: when several characters share a glyph, the answer is the
        // smallest, so for the others it lies below ch.
        ASSERT_LE(back, ch);
        ASSERT_EQ(sans.GetGlyphIndex(back), glyph);
    }
    EXPECT_EQ(sans.GetUnicode(0), 0); // .notdef
    // Valid ids run from 0 to the count less one, so the count itself is the first id out of
    // range. The next line tries the largest UINT.
    EXPECT_EQ(sans.GetUnicode(sans.GetGlyphCount()), 0);
    EXPECT_EQ(sans.GetUnicode(0xFFFFFFFFu), 0);
}

TEST_F(FontServicesTest, StringsOfGlyphsMarkTheUnmapped) {
    const ZKTrueTypeUnicodeCMap map(LogFont(u"Vantri Kern Fixture", -20));
    // The ids are looked up and not written down, so the expected strings do not depend on the
    // order of glyphs in the fixture.
    const UINT a = map.GetGlyphIndex('A');
    const UINT v = map.GetGlyphIndex('V');
    CString text;
    const UINT glyphs[] = {a, v, 0, a};
    // One unmapped glyph is enough for a false result, yet the text is still complete: {a, v, 0,
    // a} gives "AV?A", with the default mark in place of the 0.
    EXPECT_FALSE(map.GetString(glyphs, 4, text));
    EXPECT_EQ(text, CString(u"AV?A"));
    const WORD shortGlyphs[] = {WORD(v), WORD(a)};
    // Takes 16-bit ids this time, and a mark of its own, which does not show up because both
    // glyphs are mapped.
    EXPECT_TRUE(map.GetString(shortGlyphs, 2, text, u'#'));
    EXPECT_EQ(text, CString(u"VA"));
    // No glyphs at all counts as success, and the text must be emptied: it still holds "VA" from
    // the call before.
    EXPECT_TRUE(map.GetString(shortGlyphs, 0, text));
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(FontServicesTest, SymbolFontKeepsItsCodesAndAnEmptyMapHoldsNothing) {
    const ZKTrueTypeUnicodeCMap symbol(LogFont(u"Vantri Symbol Fixture", -20));
    ASSERT_TRUE(symbol.HasTable());
    EXPECT_EQ(symbol.GetGlyphIndex(0xF041), 3u); // the diamond, from the fixture's source
    // The codes are answered as the font stores them: 0x41 is not redirected to 0xF041, so a plain
    // 'A' has no glyph here.
    EXPECT_EQ(symbol.GetGlyphIndex('A'), 0u);
    EXPECT_EQ(symbol.GetUnicode(3), 0xF041);
    EXPECT_EQ(symbol.GetUnicode(2), 0xF021); // the box, mapped from U+F021 to U+F0FF

    ZKTrueTypeUnicodeCMap none;
    EXPECT_FALSE(none.HasTable());
    EXPECT_EQ(none.GetGlyphIndex('A'), 0u);
    EXPECT_EQ(none.GetGlyphCount(), 0u);
    EXPECT_FALSE(none.Load(HDC(nullptr)));
    ZKTrueTypeUnicodeCMap loaded(LogFont(u"DejaVu Sans", -20));
    EXPECT_TRUE(loaded.HasTable());
    // This handle was valid once and is dead by the time it is used. The failed load must also
    // drop the table loaded before, so 'A' answers 0 afterwards and not its old DejaVu Sans glyph.
    const HDC deleted = CreateCompatibleDC(nullptr);
    DeleteDC(deleted);
    EXPECT_FALSE(loaded.Load(deleted));
    EXPECT_EQ(loaded.GetGlyphIndex('A'), 0u);
}

// ---- Unicode ranges ----

TEST_F(FontServicesTest, UnicodeRangesComeFromTheCharacterMap) {
    const FontDc font(LogFont(u"Vantri Kern Fixture", -20));
    // Starts at a wrong value to show that the call overwrites it. With no array given, the call
    // only reports how many ranges there are.
    UINT count = 99;
    ASSERT_TRUE(ZKGetFontUnicodeRanges(nullptr, font.dc(), &count, nullptr));
    ASSERT_EQ(count, 3u); // space, A-C, V-W
    UNICODERANGE ranges[4] = {};
    // The count works both ways: it brings in the room in the array, 4, and takes back the number
    // of ranges filled in, 3.
    count = 4;
    ASSERT_TRUE(ZKGetFontUnicodeRanges(nullptr, font.dc(), &count, ranges));
    ASSERT_EQ(count, 3u);
    const UNICODERANGE expected[] = {{0x20, 0x20}, {0x41, 0x43}, {0x56, 0x57}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ranges[i].wcFrom, expected[i].wcFrom);
        EXPECT_EQ(ranges[i].wcTo, expected[i].wcTo);
    }
    UNICODERANGE two[2] = {};
    // An array that is too small is not an error. The first two of the three ranges are written
    // and the count comes back as 2, so the caller cannot tell from it that one is left out.
    count = 2;
    ASSERT_TRUE(ZKGetFontUnicodeRanges(nullptr, font.dc(), &count, two));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(two[1].wcTo, 0x43);

    // The same ranges as GDI's for a large font.
    const FontDc sans(LogFont(u"DejaVu Sans", -20));
    // The first call, without a buffer, returns the size in bytes, because a GLYPHSET ends in an
    // array of ranges whose length depends on the font. The second call fills it.
    std::vector<BYTE> buffer(GetFontUnicodeRanges(sans.dc(), nullptr));
    GetFontUnicodeRanges(sans.dc(), reinterpret_cast<GLYPHSET*>(buffer.data()));
    ASSERT_TRUE(ZKGetFontUnicodeRanges(nullptr, sans.dc(), &count, nullptr));
    EXPECT_EQ(count, reinterpret_cast<const GLYPHSET*>(buffer.data())->cRanges);

    EXPECT_FALSE(ZKGetFontUnicodeRanges(nullptr, font.dc(), nullptr, nullptr));
    // A missing device context must set the count to 0 as well as fail, so that a caller who reads
    // only the count does not go on with a stale 5.
    count = 5;
    EXPECT_FALSE(ZKGetFontUnicodeRanges(nullptr, nullptr, &count, nullptr));
    EXPECT_EQ(count, 0u);
}

// ---- Installed faces, descriptions, character sets ----

TEST_F(FontServicesTest, InstalledFontsKnowFamiliesIgnoringCase) {
    const ZKInstalledFonts installed;
    EXPECT_TRUE(installed.HasFont(u"DejaVu Sans"));
    EXPECT_TRUE(installed.HasFont(u"dejavu SANS"));
    EXPECT_TRUE(installed.HasFont(u"Vantri Symbol Fixture"));
    EXPECT_FALSE(installed.HasFont(u"Times New Roman")); // measured with a stand-in, not installed
    // Only a whole family name counts; this is just the beginning of one.
    EXPECT_FALSE(installed.HasFont(u"DejaVu"));
    EXPECT_FALSE(installed.HasFont(u""));

    // Ignoring case, b pairs with B and A with a, so five names leave three. A comes first
    // although b was given before it.
    const ZKFontCollection collection({u"b", u"A", u"a", u"B", u"c"});
    EXPECT_EQ(collection.GetCount(), 3);
    EXPECT_EQ(collection.GetFaces().front(), CString(u"A"));
}

TEST(MappedFontTest, MatchesComparesFaceWeightItalicAndCharacterSet) {
    struct Case {
        const char* what;
        LOGFONTW other;
        bool matches;
    };
    const LOGFONTW base = LogFont(u"Liberation Serif", -20);
    // Each variant changes its own copy of the base, so whatever the comparison reports comes from
    // that change alone.
    auto with = [&](auto change) {
        LOGFONTW lf = base;
        change(lf);
        return lf;
    };
    const Case cases[] = {
        {"other size and width", with([](LOGFONTW& lf) { lf.lfHeight = 100, lf.lfWidth = 7; }), true},
        {"face in other case", LogFont(u"LIBERATION serif", -20), true},
        {"other face", LogFont(u"Liberation Sans", -20), false},
        {"bold", LogFont(u"Liberation Serif", -20, FW_BOLD), false},
        {"italic", LogFont(u"Liberation Serif", -20, FW_NORMAL, true), false},
        {"russian against default", with([](LOGFONTW& lf) { lf.lfCharSet = RUSSIAN_CHARSET; }), true},
        {"underline, precision, pitch", with([](LOGFONTW& lf) {
             lf.lfUnderline = 1, lf.lfOutPrecision = 0, lf.lfPitchAndFamily = FF_ROMAN;
         }),
         true},
    };
    for (const Case& c : cases) {
        // The comparison must not depend on which side is which, so each case is run both ways
        // round.
        EXPECT_EQ(ZKMappedFont::Matches(base, c.other), c.matches) << c.what;
        EXPECT_EQ(ZKMappedFont::Matches(c.other, base), c.matches) << c.what;
    }
    LOGFONTW slanted = LogFont(u"Liberation Serif", -20, FW_NORMAL, true);
    LOGFONTW slantedToo = slanted;
    // The italic byte is a flag: any value but 0 means italic, so two different nonzero values
    // must still match.
    slantedToo.lfItalic = 2;
    EXPECT_TRUE(ZKMappedFont::Matches(slanted, slantedToo));
    // A named character set matches the default one, as the table above shows, but two different
    // named sets do not match each other.
    LOGFONTW greek = with([](LOGFONTW& lf) { lf.lfCharSet = GREEK_CHARSET; });
    LOGFONTW russian = with([](LOGFONTW& lf) { lf.lfCharSet = RUSSIAN_CHARSET; });
    EXPECT_FALSE(ZKMappedFont::Matches(greek, russian));

    LOGFONTW full{};
    // With all LF_FACESIZE places filled, the end of the name has to come from the size of the
    // array, not from a terminator.
    std::fill(std::begin(full.lfFaceName), std::end(full.lfFaceName), u'x'); // no terminator
    EXPECT_EQ(ZKMappedFont::FaceOf(full).GetLength(), LF_FACESIZE);
}

TEST(FontTest, CharsetToCodePageFollowsTheWindowsTable) {
    // The last two entries lie just outside 0 to 255, the range of a character set byte, and
    // answer 0, the result for no code page.
    const std::pair<int, int> cases[] = {{0, 1252},   {2, 42},     {77, 10000}, {128, 932}, {134, 936},
                                         {161, 1253}, {204, 1251}, {238, 1250}, {255, 437}, {-1, 0},
                                         {256, 0}};
    for (const auto& [charset, codePage] : cases)
        EXPECT_EQ(ZKFont::CharsetToCodePage(charset), codePage) << charset;
}

// ---- PANOSE ----

TEST_F(FontServicesTest, PanoseMapperAnswersOnlyForInstalledFaces) {
    // The name is found although its case differs, and the digits are then compared byte for byte
    // with those in the font file itself.
    const std::optional<PANOSE> sans = ZKPanoseMapper::Instance().GetPanose(LogFont(u"dejavu sans", 375));
    ASSERT_TRUE(sans.has_value());
    const PANOSE table = ReadFile(kDejaVuSans).panose;
    EXPECT_EQ(0, std::memcmp(&*sans, &table, sizeof(PANOSE)));
    // This family can be measured with a substitute, but the substitute's digits must not be given
    // out as those of the face that was asked for.
    EXPECT_FALSE(ZKPanoseMapper::Instance().GetPanose(LogFont(u"Times New Roman", 375)));
    EXPECT_FALSE(ZKPanoseMapper::Instance().GetPanose(LogFont(u"No Such Face", 375)));
    EXPECT_FALSE(ZKPanoseMapper::Instance().GetPanose(LogFont(u"", 375)));
}

TEST(PanoseDistanceTest, AnyMatchesAndFamiliesComeFirst) {
    const PANOSE sans = Panose({2, 11, 6, 3, 2, 2, 2, 2, 2, 4});
    EXPECT_EQ(ZKPanoseMapper::Distance(sans, sans), 0);
    EXPECT_EQ(ZKPanoseMapper::Distance(sans, Panose({2, 0, 6, 3})), 0); // "any" everywhere else
    // Only the third digit, the weight, differs: 6 against 8 and then 6 against 9. The distance
    // must grow with that gap.
    const int heavier = ZKPanoseMapper::Distance(sans, Panose({2, 11, 8, 3, 2, 2, 2, 2, 2, 4}));
    const int heavierStill = ZKPanoseMapper::Distance(sans, Panose({2, 11, 9, 3, 2, 2, 2, 2, 2, 4}));
    EXPECT_GT(heavier, 0);
    EXPECT_GT(heavierStill, heavier);
    // The seven digits left out are "any" and cost nothing, so only the 8 against 6 remains and
    // the result equals the earlier one exactly.
    EXPECT_EQ(ZKPanoseMapper::Distance(Panose({2, 11, 8}), sans), heavier); // either way round
    // Nine digits that are each 253 apart, 255 against 2, within family 2 must still cost less
    // than a change of family from 2 to 5 with the other nine digits equal.
    const int farInFamily = ZKPanoseMapper::Distance(Panose({2, 255, 255, 255, 255, 255, 255, 255, 255, 255}),
                                                     Panose({2, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_GT(ZKPanoseMapper::Distance(sans, Panose({5, 11, 6, 3, 2, 2, 2, 2, 2, 4})), farInFamily);
}

// ---- Font map ----

TEST_F(FontServicesTest, FontMapKeepsInstalledFacesAndReplacesMissingOnes) {
    Kernel::CPtr<ZKFontMap> map(new ZKFontMap);
    EXPECT_TRUE(map->IsInstalled(LogFont(u"Linux Libertine O", -20)));
    EXPECT_FALSE(map->IsInstalled(LogFont(u"Times New Roman", -20)));

    const PANOSE none{};
    LOGFONTW out{};
    const LOGFONTW installed = LogFont(u"DejaVu Serif", -20, FW_BOLD);
    // False says that no replacement was needed. The request is then copied out whole, and the
    // digits passed along have no effect on it.
    EXPECT_FALSE(map->GetClosestInstalled(out, installed, Panose({2, 11})));
    EXPECT_EQ(0, std::memcmp(&out, &installed, sizeof(LOGFONTW)));

    struct Case {
        const char* what;
        PANOSE panose;
        BYTE pitchAndFamily;
        std::u16string_view expected;
    };
    // Without digits, the pitch and family bits decide. With digits, those come first: a serif's
    // digits give Liberation Serif even with FIXED_PITCH, and a sans's digits give Vantri Kern
    // Fixture even with FF_ROMAN.
    const Case cases[] = {
        {"no PANOSE, roman", none, VARIABLE_PITCH | FF_ROMAN, u"Liberation Serif"},
        {"no PANOSE, fixed pitch", none, FIXED_PITCH, u"DejaVu Sans Mono"},
        {"a serif's digits", Panose({2, 2, 6, 3, 5, 4, 5, 2, 3, 4}), FIXED_PITCH, u"Liberation Serif"},
        {"near a serif", Panose({2, 2, 6, 3, 5, 4, 5, 2, 2, 4}), 0, u"Liberation Serif"},
        {"a sans's digits", Panose({2, 11, 6, 3, 2, 2, 2, 2, 2, 4}), VARIABLE_PITCH | FF_ROMAN,
         u"Vantri Kern Fixture"},
        {"a monospace", Panose({2, 11, 6, 9, 3, 8, 4, 2, 2, 4}), 0, u"DejaVu Sans Mono"},
    };
    for (const Case& c : cases) {
        LOGFONTW missing = LogFont(u"No Such Face", -20);
        missing.lfPitchAndFamily = c.pitchAndFamily;
        // The name takes 12 characters and its terminator stands at index 12, so index 20 is
        // leftover space that no reader of the name would see.
        missing.lfFaceName[20] = u'z'; // beyond the terminator: cleared in the answer
        EXPECT_TRUE(map->GetClosestInstalled(out, missing, c.panose)) << c.what;
        EXPECT_EQ(FaceName(out), c.expected) << c.what;
        EXPECT_EQ(out.lfFaceName[20], 0) << c.what;
        // Only the face is replaced; the height and the pitch and family bits stay as requested.
        EXPECT_EQ(out.lfHeight, -20);
        EXPECT_EQ(out.lfPitchAndFamily, c.pitchAndFamily);
    }

    // A chosen substitute wins while it is installed; the answer may replace the request.
    map->SetMapping(ZKMappedFont(u"no such FACE", u"Linux Libertine O"));
    LOGFONTW inPlace = LogFont(u"No Such Face", -20);
    // The same structure is request and answer, so the request must not be overwritten before it
    // has been used. The mapping is found despite its different case and goes ahead of the digits.
    EXPECT_TRUE(map->GetClosestInstalled(inPlace, inPlace, Panose({2, 11, 6, 9})));
    EXPECT_EQ(FaceName(inPlace), u"Linux Libertine O");
    // The same face in another case replaces the earlier mapping, which is why one entry is left.
    // Its substitute is not installed, so the next request falls back to the ordinary choice.
    map->SetMapping(ZKMappedFont(u"No Such Face", u"Not Installed Either"));
    EXPECT_EQ(map->GetMappings().size(), 1u);
    EXPECT_TRUE(map->GetClosestInstalled(out, LogFont(u"No Such Face", -20), none));
    EXPECT_EQ(FaceName(out), u"DejaVu Sans");
    EXPECT_TRUE(map->RemoveMapping(u"NO SUCH FACE"));
    // The call before has already removed the mapping, whichever case its name was given in.
    EXPECT_FALSE(map->RemoveMapping(u"No Such Face"));
}

TEST(FontMapInstallationTest, UpdateInstallationReadsTheFacesAgain) {
    FixedFaceParams serif;
    serif.family = u"Fixed Serif";
    serif.metrics.panose = Panose({2, 2, 6, 3, 5, 4, 5, 2, 3, 4});
    FixedFaceParams sans;
    sans.family = u"Fixed Sans";
    sans.metrics.panose = Panose({2, 11, 6, 3, 2, 2, 2, 2, 2, 4});
    ScopedFontBackend first(std::make_shared<FixedFontBackend>(std::vector<FixedFaceParams>{serif}));
    Kernel::CPtr<ZKFontMap> map(new ZKFontMap);
    LOGFONTW out{};
    const LOGFONTW asked = LogFont(u"Missing", -20);
    // The digits asked for are those of a sans face, but the serif is the only one installed and
    // so the closest there is.
    EXPECT_TRUE(map->GetClosestInstalled(out, asked, sans.metrics.panose));
    EXPECT_EQ(FaceName(out), u"Fixed Serif");
    EXPECT_FALSE(map->IsInstalled(u"Fixed Sans"));

    ScopedFontBackend second(std::make_shared<FixedFontBackend>(std::vector<FixedFaceParams>{serif, sans}));
    EXPECT_FALSE(map->IsInstalled(u"Fixed Sans")); // still what it read
    map->UpdateInstallation();
    EXPECT_TRUE(map->IsInstalled(u"Fixed Sans"));
    // The same request as before now finds a face with exactly its digits.
    EXPECT_TRUE(map->GetClosestInstalled(out, asked, sans.metrics.panose));
    EXPECT_EQ(FaceName(out), u"Fixed Sans");
}

// The archive form, written by hand from the documented layout.
const Bytes kClassRecord = {0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00, 'Z', 'K', 'F', 'o', 'n', 't', 'M', 'a', 'p'};
// The class record fills the first 15 bytes, which puts the schema byte at index 15 and the count
// at 16 to 19; the damage tests rely on these positions. A string starts with FF FE FF and its
// length in characters, not bytes, so the 3 of "Foo" is followed by 6 bytes.
const Bytes kFontMapArchive = {
    0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00, 'Z', 'K', 'F', 'o', 'n', 't', 'M', 'a', 'p', // new class, schema 1
    0x01,                                                                           // schema byte
    0x02, 0x00, 0x00, 0x00,                                                         // two mappings
    0xFF, 0xFE, 0xFF, 0x03, 'F', 0, 'o', 0, 'o', 0,                                 // "Foo"
    0xFF, 0xFE, 0xFF, 0x03, 'B', 0, 'a', 0, 'r', 0,                                 // "Bar"
    0x02, 0x0B, 0x06, 0x03, 0x02, 0x02, 0x02, 0x02, 0x02, 0x04,                     // PANOSE
    0xFF, 0xFE, 0xFF, 0x01, 0xE9, 0x00,                                             // "é"
    0xFF, 0xFE, 0xFF, 0x00,                                                         // ""
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

// The counterpart of kFontMapArchive in memory, entry for entry and in the same order. A change to
// one of the two needs the same change in the other.
Kernel::CPtr<ZKFontMap> MapWithTwoMappings() {
    Kernel::CPtr<ZKFontMap> map(new ZKFontMap);
    map->SetMapping(ZKMappedFont(u"Foo", u"Bar", Panose({2, 11, 6, 3, 2, 2, 2, 2, 2, 4})));
    map->SetMapping(ZKMappedFont(u"\u00E9", u""));
    return map;
}

// Writes through an object pointer, so the archive puts the class record in front of the object's
// own bytes.
Bytes Store(const CObject* object) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << object;
        // The archive buffers what it is given. Closing it passes the rest on to the file, so this
        // has to happen before the file's data are read.
        ar.Close();
    }
    const auto data = file.GetData();
    return Bytes(data.begin(), data.end());
}

// Takes its own copy of the bytes, because the memory file works directly on a writable buffer.
// That buffer has to last as long as the archive reads from it.
Kernel::CPtr<ZKFontMap> Load(Bytes bytes) {
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load);
    ZKFontMap* map = nullptr;
    ar >> map;
    // The archive creates the object, and the smart pointer takes it over just as it takes a map
    // from new.
    return Kernel::CPtr<ZKFontMap>(map);
}

class FontMapFormTest : public ::testing::Test {};

TEST_F(FontMapFormTest, ArchiveFormIsFrozen) {
    // Writer and reader are each checked against the handwritten bytes. A round trip alone would
    // still pass if both changed in the same way.
    EXPECT_EQ(Store(MapWithTwoMappings()), kFontMapArchive);
    const Kernel::CPtr<ZKFontMap> loaded = Load(kFontMapArchive);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetMappings(), MapWithTwoMappings()->GetMappings());
    // An empty map is the class record, the schema byte 1 and a four-byte count of 0.
    Bytes empty = kClassRecord;
    empty.insert(empty.end(), {0x01, 0, 0, 0, 0});
    EXPECT_EQ(Store(Kernel::CPtr<ZKFontMap>(new ZKFontMap)), empty);
}

TEST_F(FontMapFormTest, DamagedArchivesThrow) {
    Bytes badSchema = kFontMapArchive;
    // Index 15 is the schema byte, right behind the class record.
    badSchema[15] = 0x02;
    try {
        Load(badSchema);
        ADD_FAILURE() << "accepted schema 2";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
        EXPECT_EQ(e.m_strFileName, CString(u"Unknown schema"));
    }
    // Keeps 15 + 1 + 4 = 20 bytes, which ends the data right after the count. With the count set
    // to 0xFFFFFFFF, loading must stop with the same cause as for the full form without its last
    // byte.
    Bytes huge(kFontMapArchive.begin(), kFontMapArchive.begin() + 20);
    huge[16] = huge[17] = huge[18] = huge[19] = 0xFF; // a count the data cannot hold
    for (const Bytes& damaged : {huge, Bytes(kFontMapArchive.begin(), kFontMapArchive.end() - 1)}) {
        try {
            Load(damaged);
            ADD_FAILURE() << "accepted " << damaged.size() << " bytes";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        }
    }
    // Repeated faces keep the last mapping; empty faces are dropped.
    Bytes repeated = kClassRecord;
    repeated.insert(repeated.end(), {0x01, 3, 0, 0, 0});
    const Bytes entries[] = {{0xFF, 0xFE, 0xFF, 0x01, 'a', 0, 0xFF, 0xFE, 0xFF, 0x01, '1', 0},
                             {0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x01, '2', 0},
                             {0xFF, 0xFE, 0xFF, 0x01, 'A', 0, 0xFF, 0xFE, 0xFF, 0x01, '3', 0}};
    for (const Bytes& entry : entries) {
        repeated.insert(repeated.end(), entry.begin(), entry.end());
        // The ten PANOSE digits that close each entry, all 0 here.
        repeated.insert(repeated.end(), 10, 0);
    }
    const auto mappings = Load(repeated)->GetMappings();
    // Of the three entries, the second has no face and is dropped. The first and third name the
    // same face when case is ignored, so "3" replaces "1", and the spelling "A" replaces "a".
    ASSERT_EQ(mappings.size(), 1u);
    EXPECT_EQ(mappings[0].GetFace(), CString(u"A"));
    EXPECT_EQ(mappings[0].GetInstalledFace(), CString(u"3"));
}

TEST_F(FontMapFormTest, PropertyFormIsFrozen) {
    Kernel::CClassPropertyNode root(u"fontMap");
    ASSERT_TRUE(MapWithTwoMappings()->GetProperties(&root));
    // The map puts nothing on the root itself; its entries are items below the one child.
    EXPECT_EQ(root.GetValueCount(), 0);
    ASSERT_EQ(root.GetChildCount(), 1);
    IClassProperty* list = root.GetChild(u"mappings");
    ASSERT_NE(list, nullptr);
    std::vector<IClassProperty*> items;
    list->GetChildren(items, IClassProperty::ITEM_TAG);
    ASSERT_EQ(items.size(), 2u);
    // Values are read by index, so their order is checked as part of the form along with their
    // names.
    EXPECT_EQ(items[0]->GetValueName(0), CString(u"face"));
    EXPECT_EQ(items[0]->GetValue(0).AsString(), CString(u"Foo"));
    EXPECT_EQ(items[0]->GetValueName(1), CString(u"installedFace"));
    EXPECT_EQ(items[0]->GetValue(1).AsString(), CString(u"Bar"));
    IClassProperty* panose = items[0]->GetChild(u"panose");
    ASSERT_NE(panose, nullptr);
    const char16_t* names[] = {u"FamilyType", u"SerifStyle",      u"Weight",   u"Proportion", u"Contrast",
                               u"StrokeVariation", u"ArmStyle", u"Letterform", u"Midline",  u"XHeight"};
    const int digits[] = {2, 11, 6, 3, 2, 2, 2, 2, 2, 4};
    ASSERT_EQ(panose->GetValueCount(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(panose->GetValueName(i), CString(names[i]));
        EXPECT_EQ(panose->GetValue(i).AsInt(), digits[i]);
    }
    EXPECT_EQ(items[1]->GetValue(0).AsString(), CString(u"\u00E9"));

    Kernel::CPtr<ZKFontMap> read(new ZKFontMap);
    // Reads back from the very tree that was written above, which closes the round trip.
    ASSERT_TRUE(read->SetProperties(&root));
    EXPECT_EQ(read->GetMappings(), MapWithTwoMappings()->GetMappings());

    // An empty map writes nothing unless every value is asked for.
    Kernel::CClassPropertyNode empty(u"fontMap");
    EXPECT_TRUE(Kernel::CPtr<ZKFontMap>(new ZKFontMap)->GetProperties(&empty));
    EXPECT_EQ(empty.GetChildCount(), 0);
    // The same node is used again, now asking for every value, and the child appears although
    // there is nothing to list.
    empty.SetWantsAllValues(true);
    EXPECT_TRUE(Kernel::CPtr<ZKFontMap>(new ZKFontMap)->GetProperties(&empty));
    EXPECT_NE(empty.GetChild(u"mappings"), nullptr);
    // Without the child and without reset-missing, the mappings stay.
    Kernel::CClassPropertyNode bare(u"fontMap");
    bare.SetResetMissing(false);
    EXPECT_TRUE(read->SetProperties(&bare));
    EXPECT_EQ(read->GetMappings().size(), 2u);
    // With reset-missing on, a child that is absent counts as an empty list, so the two mappings
    // are cleared.
    bare.SetResetMissing(true);
    EXPECT_TRUE(read->SetProperties(&bare));
    EXPECT_TRUE(read->GetMappings().empty());
}

// ---- Listeners ----

class Listener : public ZKFontListener {
public:
    Listener(std::vector<int>& log, int id, bool throws = false) : m_log(log), m_id(id), m_throws(throws) {}
    void OnFontsUpdated() override {
        // Logged before the throw, so a listener that fails still shows up as told.
        m_log.push_back(m_id);
        if (m_throws)
            throw std::runtime_error("listener");
    }

private:
    std::vector<int>& m_log;
    int m_id;
    bool m_throws;
};

TEST(FontListenerTest, EveryLiveListenerIsToldInOrder) {
    ScopedFontBackend fixed(std::make_shared<FixedFontBackend>());
    std::vector<int> log;
    // Constructing a listener is enough for it to be told; the test makes no call to register it.
    Listener first(log, 1);
    // Held by pointer so that it can be destroyed in the middle of the test while the others live
    // on.
    auto second = std::make_unique<Listener>(log, 2);
    Listener third(log, 3, true);
    Listener fourth(log, 4);
    // The third listener throws, yet the fourth must be in the log: the exception may reach the
    // caller only after the remaining listeners have been told.
    EXPECT_THROW(ZKFontListener::NotifyFontsUpdated(), std::runtime_error);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4}));
    // A destroyed listener must drop out of the notifications without disturbing the order of the
    // others.
    second.reset();
    log.clear();
    EXPECT_THROW(ZKFontListener::NotifyFontsUpdated(), std::runtime_error);
    EXPECT_EQ(log, (std::vector<int>{1, 3, 4}));
}

} // namespace
