// The GDI stand-in over FreeType and fontconfig, checked against the fonts' own tables read here
// with FreeType directly, and against the fixture fonts' source (tests/data/fonts/make_fixtures.py).
#include "FontTestUtil.h"

#include "win/FontBackend.h"
#include "win/FreeTypeBackend.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace Platform;
using namespace FontTest;

namespace {

// The macro is a string literal that the compiler joins to the path, so the build must define it
// as the test data directory.
const std::string kConfig = VANTRI_TEST_DATA "/fonts.conf";
const std::string kKernFixture = VANTRI_TEST_DATA "/fonts/VantriKernFixture.ttf";
// These are system font files, so the tests need the DejaVu, Liberation and Linux Libertine fonts
// installed at these paths. The backend is asked for fonts by name, while FontFile opens them here
// by path.
const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kLiberationSerif = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
const std::string kLiberationSerifBold = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf";
const std::string kLibertine = "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf";

// The first letter sits in the lowest byte, as GetFontData expects. FreeType's TTAG_ constants put
// it in the highest byte, so the two forms cannot be swapped.
constexpr DWORD kGsub = 0x42555347; // "GSUB" in memory order
constexpr DWORD kKern = 0x6E72656B; // "kern"

// v × num / den, rounded half up, in exact integers: the rounding rule of the model.
long Round(long v, long num, long den) {
    // Adding den to the doubled product and dividing by 2 × den gives floor(x + 1/2) without
    // fractions. den must be positive.
    const long a = 2 * v * num + den;
    const long b = 2 * den;
    // C++ division cuts toward zero, so negative values need their floor built by hand. For -120 ×
    // 20 / 1000 = -2.4, a is -3800 and b is 2000, which gives -(5799 / 2000) = -2. An exact -1.5
    // becomes -1, since halves go up.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// One font file's tables, read by FreeType here and not by the code under test.
class FontFile {
public:
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed open
    // is recorded and ok() lets the test stop.
    explicit FontFile(const std::string& path) {
        EXPECT_EQ(FT_Init_FreeType(&m_library), 0);
        EXPECT_EQ(FT_New_Face(m_library, path.c_str(), 0, &m_face), 0) << path;
    }
    // The face belongs to the library, so it is released first. A face that never opened is
    // skipped.
    ~FontFile() {
        if (m_face)
            FT_Done_Face(m_face);
        FT_Done_FreeType(m_library);
    }
    // A copy would hold the same FreeType handles and release them a second time.
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    bool ok() const { return m_face != nullptr; }
    long UnitsPerEm() const { return Head().Units_Per_EM; }
    // FreeType owns the tables returned here and frees them with the face, so these references
    // must not outlive the FontFile.
    const TT_OS2& Os2() const { return Sfnt<TT_OS2>(FT_SFNT_OS2); }
    const TT_HoriHeader& Hhea() const { return Sfnt<TT_HoriHeader>(FT_SFNT_HHEA); }
    const TT_Header& Head() const { return Sfnt<TT_Header>(FT_SFNT_HEAD); }
    const TT_Postscript& Post() const { return Sfnt<TT_Postscript>(FT_SFNT_POST); }
    long NumGlyphs() const { return m_face->num_glyphs; }
    // Returns 0, the .notdef glyph, for a character the font does not map.
    FT_UInt GlyphOf(char32_t ch) const { return FT_Get_Char_Index(m_face, ch); }

    // FreeType answers a zero length with the table's size, so the first call measures and the
    // second one fills. An absent table gives an empty vector.
    std::vector<BYTE> Table(FT_ULong tag) const {
        FT_ULong length = 0;
        if (FT_Load_Sfnt_Table(m_face, tag, 0, nullptr, &length) != 0)
            return {};
        std::vector<BYTE> bytes(length);
        EXPECT_EQ(FT_Load_Sfnt_Table(m_face, tag, 0, bytes.data(), &length), 0);
        return bytes;
    }

    // NO_SCALE keeps the advance in font units, so callers scale it with Round. Each load
    // overwrites the face's single glyph slot, so the value is read at once.
    long Advance(char32_t ch) const {
        EXPECT_EQ(FT_Load_Glyph(m_face, GlyphOf(ch), FT_LOAD_NO_SCALE), 0);
        return m_face->glyph->metrics.horiAdvance;
    }

    // UNSCALED gives font units, negative where the pair moves closer together.
    long Kerning(FT_UInt left, FT_UInt right) const {
        FT_Vector v{};
        EXPECT_EQ(FT_Get_Kerning(m_face, left, right, FT_KERNING_UNSCALED, &v), 0);
        return v.x;
    }

private:
    // FreeType returns an untyped pointer, so nothing checks that the tag and the struct belong
    // together; each accessor above has to pair them correctly.
    template <typename Table>
    const Table& Sfnt(FT_Sfnt_Tag tag) const {
        const auto* table = static_cast<const Table*>(FT_Get_Sfnt_Table(m_face, tag));
        EXPECT_NE(table, nullptr);
        return *table;
    }

    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

// Asks for the size first, because the names stored behind the struct make it vary by font. The
// buffer never gets smaller than the struct, so Otm can read it even when the size comes back as
// 0.
std::vector<BYTE> OutlineBuffer(HDC dc) {
    const UINT size = GetOutlineTextMetricsW(dc, 0, nullptr);
    std::vector<BYTE> buffer(std::max<UINT>(size, sizeof(OUTLINETEXTMETRICW)));
    EXPECT_EQ(GetOutlineTextMetricsW(dc, size, reinterpret_cast<OUTLINETEXTMETRICW*>(buffer.data())), size);
    return buffer;
}

// The reference points into the buffer, so the vector has to stay alive while it is used.
const OUTLINETEXTMETRICW& Otm(const std::vector<BYTE>& buffer) {
    return *reinterpret_cast<const OUTLINETEXTMETRICW*>(buffer.data());
}

// The offset counts bytes from the start of the struct. Units are copied out with memcpy because
// an offset need not be aligned for char16_t, and the loop ends at a null or before an incomplete
// last unit.
std::u16string NameAt(const std::vector<BYTE>& buffer, DWORD offset) {
    std::u16string name;
    for (std::size_t i = offset; i + 1 < buffer.size(); i += 2) {
        char16_t ch;
        std::memcpy(&ch, buffer.data() + i, 2);
        if (ch == 0)
            break;
        name.push_back(ch);
    }
    return name;
}

std::u16string TextFace(HDC dc) {
    WCHAR name[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, name);
    return name;
}

// One backend serves the whole suite and is built before the first fixture object. That order
// matters, because m_scope takes s_backend while the object is being constructed, ahead of SetUp.
// Tests therefore share the backend, while each has its own scope object.
class GdiFontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_backend = std::make_shared<FreeTypeBackend>(kConfig); }
    static void TearDownTestSuite() { s_backend.reset(); }

    // A fatal failure here skips the test body, so a bad configuration is reported as such and not
    // as wrong metrics.
    void SetUp() override { ASSERT_TRUE(s_backend->IsValid()) << kConfig; }

    static std::shared_ptr<FreeTypeBackend> s_backend;
    ScopedFontBackend m_scope{s_backend};
};

std::shared_ptr<FreeTypeBackend> GdiFontTest::s_backend;

// A font as requested, the family that must answer, and the file whose tables hold the expected
// numbers. The two names differ where the configuration substitutes a font, as with Times New
// Roman.
struct TableCase {
    std::u16string_view asked;
    std::u16string_view family;
    const std::string* file;
};

const TableCase kTableCases[] = {
    {u"DejaVu Sans", u"DejaVu Sans", &kDejaVuSans},
    {u"Times New Roman", u"Liberation Serif", &kLiberationSerif},
    {u"Linux Libertine O", u"Linux Libertine O", &kLibertine},
    {u"Vantri Kern Fixture", u"Vantri Kern Fixture", &kKernFixture},
};

// Rebuilds each field from the font's own tables at three em sizes and requires exact equality, so
// the order of scaling and rounding matters as much as the source field.
TEST_F(GdiFontTest, TextMetricsFollowTheWindowsMetricsOfTheTables) {
    for (const TableCase& c : kTableCases) {
        const FontFile file(*c.file);
        ASSERT_TRUE(file.ok());
        const TT_OS2& os2 = file.Os2();
        const TT_HoriHeader& hhea = file.Hhea();
        const long upem = file.UnitsPerEm();
        for (const long em : {13L, 20L, 37L}) {
            SCOPED_TRACE(::testing::Message() << *c.file << " em " << em);
            // A negative height asks for an em of that many pixels, which makes the scale em /
            // upem.
            const FontDc font(LogFont(c.asked, -em));
            EXPECT_EQ(TextFace(font.dc()), c.family);
            const TEXTMETRICW tm = font.TextMetrics();
            EXPECT_EQ(tm.tmAscent, Round(os2.usWinAscent, em, upem));
            EXPECT_EQ(tm.tmDescent, Round(os2.usWinDescent, em, upem));
            // Height is the sum of the two rounded parts, not a rounded sum: parts of 11.5 and 3.5
            // would give 12 + 4 = 16, although they add up to 15.
            EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
            EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - em);
            // The line gap counts only as far as it exceeds what the Windows cell already adds
            // over the hhea height. Descender is negative below the baseline, so subtracting it
            // adds. With a cell of 1200, an hhea height of 1000 and a gap of 250, 50 units remain;
            // a negative result becomes 0.
            const long gap = hhea.Line_Gap - ((os2.usWinAscent + os2.usWinDescent) - (hhea.Ascender - hhea.Descender));
            EXPECT_EQ(tm.tmExternalLeading, Round(std::max(0L, gap), em, upem));
            EXPECT_EQ(tm.tmAveCharWidth, Round(os2.xAvgCharWidth, em, upem));
            EXPECT_EQ(tm.tmMaxCharWidth, Round(hhea.advance_Width_Max, em, upem));
            EXPECT_EQ(tm.tmWeight, os2.usWeightClass);
            EXPECT_EQ(tm.tmItalic, 0);
        }
    }
}

// Covers the fields that TEXTMETRICW lacks. Here the typographic values come from OS/2, the Mac
// values from hhea and the underline from post, so a mix-up between tables shows wherever their
// numbers differ.
TEST_F(GdiFontTest, OutlineMetricsFollowTheTypoPostAndOs2Tables) {
    for (const TableCase& c : kTableCases) {
        const FontFile file(*c.file);
        ASSERT_TRUE(file.ok());
        const TT_OS2& os2 = file.Os2();
        const TT_Postscript& post = file.Post();
        const long upem = file.UnitsPerEm();
        for (const long em : {13L, 37L}) {
            SCOPED_TRACE(::testing::Message() << *c.file << " em " << em);
            const FontDc font(LogFont(c.asked, -em));
            const std::vector<BYTE> buffer = OutlineBuffer(font.dc());
            const OUTLINETEXTMETRICW& otm = Otm(buffer);
            const auto scaled = [&](long v) { return Round(v, em, upem); };
            // The stated size covers the names behind the struct as well, so it equals the whole
            // buffer.
            EXPECT_EQ(otm.otmSize, buffer.size());
            EXPECT_EQ(otm.otmEMSquare, UINT(upem));
            const TEXTMETRICW tm = font.TextMetrics();
            // Compared byte for byte, so the embedded copy must match GetTextMetrics in every
            // field.
            EXPECT_EQ(0, std::memcmp(&otm.otmTextMetrics, &tm, sizeof(TEXTMETRICW)));
            EXPECT_EQ(otm.otmAscent, scaled(os2.sTypoAscender));
            // Keeps the table's sign, negative below the baseline, unlike tmDescent, which is a
            // positive distance.
            EXPECT_EQ(otm.otmDescent, scaled(os2.sTypoDescender));
            EXPECT_EQ(otm.otmLineGap, UINT(scaled(os2.sTypoLineGap)));
            EXPECT_EQ(otm.otmMacAscent, scaled(file.Hhea().Ascender));
            EXPECT_EQ(otm.otmMacDescent, scaled(file.Hhea().Descender));
            EXPECT_EQ(otm.otmsUnderscorePosition, scaled(post.underlinePosition));
            // A line is never thinner than one pixel: 30 units of 1000 at 13 pixels is 0.39, which
            // rounds to 0 and is raised to 1.
            EXPECT_EQ(otm.otmsUnderscoreSize, std::max(1L, scaled(post.underlineThickness)));
            EXPECT_EQ(otm.otmsStrikeoutPosition, scaled(os2.yStrikeoutPosition));
            EXPECT_EQ(otm.otmsStrikeoutSize, UINT(std::max(1L, scaled(os2.yStrikeoutSize))));
            EXPECT_EQ(otm.otmptSubscriptSize.x, scaled(os2.ySubscriptXSize));
            EXPECT_EQ(otm.otmptSubscriptSize.y, scaled(os2.ySubscriptYSize));
            EXPECT_EQ(otm.otmptSubscriptOffset.y, scaled(os2.ySubscriptYOffset));
            EXPECT_EQ(otm.otmptSuperscriptSize.y, scaled(os2.ySuperscriptYSize));
            EXPECT_EQ(otm.otmptSuperscriptOffset.x, scaled(os2.ySuperscriptXOffset));
            EXPECT_EQ(otm.otmptSuperscriptOffset.y, scaled(os2.ySuperscriptYOffset));
            EXPECT_EQ(otm.otmItalicAngle, 0);
            EXPECT_EQ(otm.otmsCharSlopeRise, file.Hhea().caret_Slope_Rise);
            EXPECT_EQ(otm.otmsCharSlopeRun, file.Hhea().caret_Slope_Run);
            EXPECT_EQ(otm.otmfsSelection, os2.fsSelection);
            EXPECT_EQ(0, std::memcmp(&otm.otmPanoseNumber, os2.panose, sizeof(PANOSE)));
            EXPECT_EQ(otm.otmrcFontBox.top, scaled(file.Head().yMax));
            EXPECT_EQ(otm.otmrcFontBox.left, scaled(file.Head().xMin));
            // otmpFamilyName holds a byte offset into the buffer rather than a usable pointer, so
            // NameAt adds it to the start.
            EXPECT_EQ(NameAt(buffer, otm.otmpFamilyName), c.family);
        }
    }
}

// Asking for the bare struct must copy just that much.
TEST_F(GdiFontTest, OutlineMetricsCopyNoMoreThanAskedAndNeedTheirNames) {
    const FontDc font(LogFont(u"DejaVu Sans", -20));
    const UINT size = GetOutlineTextMetricsW(font.dc(), 0, nullptr);
    EXPECT_GT(size, sizeof(OUTLINETEXTMETRICW));
    // The 0xAB fill marks untouched bytes, so the first byte behind the struct reveals a copy that
    // went too far.
    std::vector<BYTE> buffer(size + 8, 0xAB);
    auto* otm = reinterpret_cast<OUTLINETEXTMETRICW*>(buffer.data());
    EXPECT_EQ(GetOutlineTextMetricsW(font.dc(), sizeof(OUTLINETEXTMETRICW), otm), sizeof(OUTLINETEXTMETRICW));
    EXPECT_EQ(buffer[sizeof(OUTLINETEXTMETRICW)], 0xAB);
    // otmSize still gives the full size, so a caller can tell that the names were left out.
    EXPECT_EQ(Otm(buffer).otmSize, size);
}

// A positive height h is ascent plus descent, so the scale is h / cell and the em becomes upem × h
// / cell. A negative one sets the em itself, and the cell then comes out taller than h.
TEST_F(GdiFontTest, PositiveHeightIsTheCellNegativeTheEm) {
    const FontFile file(kLiberationSerif);
    const long upem = file.UnitsPerEm();
    const long cell = file.Os2().usWinAscent + file.Os2().usWinDescent;
    for (const long h : {12L, 30L, 45L}) {
        SCOPED_TRACE(h);
        const TEXTMETRICW byCell = FontDc(LogFont(u"Times New Roman", h)).TextMetrics();
        EXPECT_EQ(byCell.tmHeight, h);
        EXPECT_EQ(byCell.tmAscent, Round(file.Os2().usWinAscent, h, cell));
        EXPECT_EQ(byCell.tmInternalLeading, h - Round(upem, h, cell));
        const TEXTMETRICW byEm = FontDc(LogFont(u"Times New Roman", -h)).TextMetrics();
        EXPECT_EQ(byEm.tmHeight - byEm.tmInternalLeading, h);
        EXPECT_GT(byEm.tmHeight, h);
    }
    // Height 0 selects a default, which must equal an em of 16 in every field.
    const TEXTMETRICW byDefault = FontDc(LogFont(u"Times New Roman", 0)).TextMetrics();
    const TEXTMETRICW sixteen = FontDc(LogFont(u"Times New Roman", -16)).TextMetrics();
    EXPECT_EQ(0, std::memcmp(&byDefault, &sixteen, sizeof(TEXTMETRICW)));
}

// A requested width replaces the horizontal scale alone: 22 / 550 = 0.04 pixels per unit across,
// against 20 / 1000 = 0.02 down. Ascent and height therefore stay as they were.
TEST_F(GdiFontTest, WidthScalesHorizontallyToTheAverageWidth) {
    const TEXTMETRICW natural = FontDc(LogFont(u"Vantri Kern Fixture", -20)).TextMetrics();
    const FontDc wide(LogFont(u"Vantri Kern Fixture", -20, FW_NORMAL, false, 22));
    const TEXTMETRICW tm = wide.TextMetrics();
    EXPECT_EQ(natural.tmAveCharWidth, 11); // 550 of 1000 at 20
    EXPECT_EQ(tm.tmAveCharWidth, 22);
    EXPECT_EQ(tm.tmAscent, natural.tmAscent);
    EXPECT_EQ(tm.tmHeight, natural.tmHeight);
    EXPECT_EQ(wide.Width('B'), 23); // 580 × 22 / 550 = 23.2
    const GLYPHMETRICS b = wide.Glyph('B');
    EXPECT_EQ(b.gmptGlyphOrigin.x, 3);  // 80 × 0.04 = 3.2
    // The box runs over whole pixels: 3.2 goes down to 3 and 20.8 up to 21, which leaves 18
    // columns.
    EXPECT_EQ(b.gmBlackBoxX, 18u);      // to 520 × 0.04 = 20.8
    EXPECT_EQ(b.gmBlackBoxY, 14u);      // vertical unchanged
    EXPECT_EQ(FontDc(LogFont(u"DejaVu Sans", -20, FW_NORMAL, false, 19)).TextMetrics().tmAveCharWidth, 19);
}

// From the fixture's source: outlines in units of 1000 to the em, measured at 20.
struct GlyphCase {
    WCHAR ch;
    UINT boxX;
    UINT boxY;
    // Left edge of the box, rounded down, so ink left of the pen gives a negative value.
    LONG originX;
    // Top edge above the baseline, rounded up. For C, -20..720 scales to -0.4..14.4, which widens
    // to -1..15: origin 15 and height 16.
    LONG originY;
    SHORT advance;
};

const GlyphCase kFixtureGlyphs[] = {
    {u' ', 1, 1, 0, 0, 5},     // empty: GDI's 1 x 1 box; advance 250
    {u'A', 12, 14, 0, 14, 12}, // 10..590 x 0..700, advance 600
    {u'B', 10, 14, 1, 14, 12}, // 80..520, advance 580 (11.6)
    {u'C', 10, 16, 1, 15, 12}, // 50..550 x -20..720
    {u'V', 14, 14, -1, 14, 12}, // -20..620: ink beyond both sides
    {u'W', 16, 14, 0, 14, 16}, // 0..800, advance 800
    {u'\u4E00', 8, 14, 1, 14, 10}, // not in the font: the default glyph (.notdef 50..450)
};

// Checks three ways of measuring a glyph against the same table row: GetGlyphOutline, the ABC
// widths and the plain character width.
TEST_F(GdiFontTest, GlyphMetricsAreThePixelBoxAroundTheOutline) {
    const FontDc font(LogFont(u"Vantri Kern Fixture", -20));
    for (const GlyphCase& c : kFixtureGlyphs) {
        SCOPED_TRACE(int(c.ch));
        DWORD result = 0;
        const GLYPHMETRICS gm = font.Glyph(c.ch, GGO_METRICS, &result);
        EXPECT_NE(result, GDI_ERROR);
        EXPECT_EQ(gm.gmBlackBoxX, c.boxX);
        EXPECT_EQ(gm.gmBlackBoxY, c.boxY);
        EXPECT_EQ(gm.gmptGlyphOrigin.x, c.originX);
        EXPECT_EQ(gm.gmptGlyphOrigin.y, c.originY);
        EXPECT_EQ(gm.gmCellIncX, c.advance);
        EXPECT_EQ(gm.gmCellIncY, 0);
        const ABC abc = font.Abc(c.ch);
        EXPECT_EQ(abc.abcA, c.originX);
        EXPECT_EQ(abc.abcB, c.boxX);
        // abcC is what remains of the advance after the ink, so the three parts always add up to
        // it. For V that is -1 + 14 + C = 12, hence C = -1. abcB is unsigned, and the cast keeps
        // the sum signed.
        EXPECT_EQ(abc.abcA + LONG(abc.abcB) + abc.abcC, c.advance);
        EXPECT_EQ(font.Width(c.ch), c.advance);
    }
}

// At 37 pixels most advances are not whole numbers, so this compares the rounding with FreeType's
// unscaled advance on a large font. The space stands for glyphs without ink.
TEST_F(GdiFontTest, RealFontsKeepTheirAdvancesAndAbcSums) {
    const FontFile file(kDejaVuSans);
    const FontDc font(LogFont(u"DejaVu Sans", -37));
    for (const WCHAR ch : {u' ', u'A', u'g', u'j', u'\u00C5', u'\u0416'}) {
        SCOPED_TRACE(int(ch));
        const long advance = Round(file.Advance(ch), 37, file.UnitsPerEm());
        const ABC abc = font.Abc(ch);
        EXPECT_EQ(font.Width(ch), advance);
        EXPECT_EQ(abc.abcA + LONG(abc.abcB) + abc.abcC, advance);
        EXPECT_EQ(font.Glyph(ch).gmCellIncX, advance);
        // By glyph index the same glyph measures the same.
        const GLYPHMETRICS byChar = font.Glyph(ch);
        // With GGO_GLYPH_INDEX the character argument is taken as a glyph number, so the map is
        // skipped.
        const GLYPHMETRICS byIndex = font.Glyph(file.GlyphOf(ch), GGO_METRICS | GGO_GLYPH_INDEX);
        EXPECT_EQ(0, std::memcmp(&byChar, &byIndex, sizeof(GLYPHMETRICS)));
    }
    const GLYPHMETRICS space = font.Glyph(u' ');
    EXPECT_EQ(space.gmBlackBoxX, 1u);
    EXPECT_EQ(space.gmBlackBoxY, 1u);
}

// Indices run from 0 to the glyph count minus one, so the last one must succeed and the count
// itself must fail. One TrueType and one PostScript font are tried.
TEST_F(GdiFontTest, GlyphIndexBeyondTheFontFails) {
    for (const std::string* path : {&kKernFixture, &kLibertine}) {
        const FontFile file(*path);
        const FontDc font(LogFont(path == &kLibertine ? u"Linux Libertine O" : u"Vantri Kern Fixture", -20));
        EXPECT_EQ(GetFontGlyphCount(font.dc()), UINT(file.NumGlyphs()));
        DWORD result = 0;
        font.Glyph(UINT(file.NumGlyphs() - 1), GGO_METRICS | GGO_GLYPH_INDEX, &result);
        EXPECT_NE(result, GDI_ERROR);
        font.Glyph(UINT(file.NumGlyphs()), GGO_METRICS | GGO_GLYPH_INDEX, &result);
        EXPECT_EQ(result, GDI_ERROR);
    }
}

// Anything but a metrics request with an identity matrix is refused, be it a scaling matrix, no
// matrix or a bitmap format. The unhinted flag may be added to the metrics request.
TEST_F(GdiFontTest, GlyphOutlineAnswersMetricsOnlyWithTheIdentity) {
    const FontDc font(LogFont(u"DejaVu Sans", -20));
    GLYPHMETRICS gm{};
    MAT2 scaled = IdentityMat2();
    // value is the whole-number part of the fixed-point entry, so this doubles the horizontal
    // scale.
    scaled.eM11.value = 2;
    EXPECT_EQ(GetGlyphOutlineW(font.dc(), 'A', GGO_METRICS, &gm, 0, nullptr, &scaled), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineW(font.dc(), 'A', GGO_METRICS, &gm, 0, nullptr, nullptr), GDI_ERROR);
    const MAT2 identity = IdentityMat2();
    EXPECT_EQ(GetGlyphOutlineW(font.dc(), 'A', GGO_BITMAP, &gm, 0, nullptr, &identity), GDI_ERROR);
    EXPECT_NE(GetGlyphOutlineW(font.dc(), 'A', GGO_METRICS | GGO_UNHINTED, &gm, 0, nullptr, &identity), GDI_ERROR);
}

// From the fixture's source: A-V -120, V-A -80, A-W -40 of 1000, stored sorted by glyph
// (A V W), and a vertical subtable B-C that horizontal kerning leaves out.
struct KernCase {
    LONG em;
    LONG width;
    INT av, aw, va;
};

// Amounts round to the nearest pixel, and the width case uses the horizontal scale: -120 × 22 /
// 550 = -4.8 gives -5, where the plain scale of 20 / 1000 gives -2.
const KernCase kKernCases[] = {
    {20, 0, -2, -1, -2},  // -2.4, -0.8, -1.6
    {50, 0, -6, -2, -4},
    {20, 22, -5, -2, -3}, // horizontal scale 22/550: -4.8, -1.6, -3.2
};

// The pairs arrive as characters, not glyph numbers, in the stored order A-V, A-W, V-A. The count
// of 3 also proves that the vertical B-C pair was left out.
TEST_F(GdiFontTest, KerningPairsComeFromTheKernTableScaled) {
    for (const KernCase& c : kKernCases) {
        SCOPED_TRACE(::testing::Message() << c.em << " " << c.width);
        const FontDc font(LogFont(u"Vantri Kern Fixture", -c.em, FW_NORMAL, false, c.width));
        ASSERT_EQ(GetKerningPairsW(font.dc(), 0, nullptr), 3u);
        // One slot more than needed, so the result must be the number of pairs written and not the
        // capacity.
        KERNINGPAIR pairs[4] = {};
        ASSERT_EQ(GetKerningPairsW(font.dc(), 4, pairs), 3u);
        EXPECT_EQ(pairs[0].wFirst, 'A');
        EXPECT_EQ(pairs[0].wSecond, 'V');
        EXPECT_EQ(pairs[0].iKernAmount, c.av);
        EXPECT_EQ(pairs[1].wFirst, 'A');
        EXPECT_EQ(pairs[1].wSecond, 'W');
        EXPECT_EQ(pairs[1].iKernAmount, c.aw);
        EXPECT_EQ(pairs[2].wFirst, 'V');
        EXPECT_EQ(pairs[2].wSecond, 'A');
        EXPECT_EQ(pairs[2].iKernAmount, c.va);
    }
    const FontDc font(LogFont(u"Vantri Kern Fixture", -20));
    // With too little room the first pairs are copied and the return value is the number copied,
    // not the total.
    KERNINGPAIR two[2] = {};
    EXPECT_EQ(GetKerningPairsW(font.dc(), 2, two), 2u);
    EXPECT_EQ(two[1].wSecond, 'W');
}

TEST_F(GdiFontTest, KerningPairsOfARealFontAgreeWithFreeType) {
    const FontFile file(kDejaVuSans);
    const long upem = file.UnitsPerEm();
    // An em equal to the units per em makes the scale 1, so no rounding can hide a difference from
    // FreeType's unscaled kerning.
    const FontDc font(LogFont(u"DejaVu Sans", -upem)); // one pixel per font unit
    const DWORD count = GetKerningPairsW(font.dc(), 0, nullptr);
    // Without a lower limit, an empty list would pass the loop below unnoticed.
    ASSERT_GT(count, 100u);
    std::vector<KERNINGPAIR> pairs(count);
    ASSERT_EQ(GetKerningPairsW(font.dc(), count, pairs.data()), count);
    for (const KERNINGPAIR& p : pairs)
        ASSERT_EQ(p.iKernAmount, file.Kerning(file.GlyphOf(p.wFirst), file.GlyphOf(p.wSecond)))
            << p.wFirst << " " << p.wSecond;
    EXPECT_EQ(GetKerningPairsW(FontDc(LogFont(u"Linux Libertine O", -20)).dc(), 0, nullptr), 0u); // no 'kern'
}

// Compares raw table bytes with those FreeType loads, then tries the offsets around the table's
// end.
TEST_F(GdiFontTest, FontDataReadsRawTables) {
    const std::pair<std::u16string_view, const std::string*> fonts[] = {{u"DejaVu Sans", &kDejaVuSans},
                                                                         {u"Linux Libertine O", &kLibertine}};
    for (const auto& [face, path] : fonts) {
        SCOPED_TRACE(*path);
        const FontFile file(*path);
        const std::vector<BYTE> gsub = file.Table(TTAG_GSUB);
        // Keeps the partial read valid: offset 4 plus 6 bytes needs 10, and the size - 2 below
        // must not wrap.
        ASSERT_GT(gsub.size(), 10u);
        const FontDc font(LogFont(face, -20));
        EXPECT_EQ(GetFontData(font.dc(), kGsub, 0, nullptr, 0), gsub.size());
        std::vector<BYTE> bytes(gsub.size());
        EXPECT_EQ(GetFontData(font.dc(), kGsub, 0, bytes.data(), DWORD(bytes.size())), gsub.size());
        EXPECT_EQ(bytes, gsub);
        BYTE part[6] = {};
        EXPECT_EQ(GetFontData(font.dc(), kGsub, 4, part, sizeof(part)), sizeof(part));
        EXPECT_EQ(0, std::memcmp(part, gsub.data() + 4, sizeof(part)));
        // A request running past the end is cut to what is left, here 2 of 100 bytes.
        EXPECT_EQ(GetFontData(font.dc(), kGsub, DWORD(gsub.size()) - 2, bytes.data(), 100), 2u);
        // An offset exactly at the end is valid and leaves 0 bytes; one more is an error.
        EXPECT_EQ(GetFontData(font.dc(), kGsub, DWORD(gsub.size()), nullptr, 0), 0u);
        EXPECT_EQ(GetFontData(font.dc(), kGsub, DWORD(gsub.size()) + 1, nullptr, 0), GDI_ERROR);
        // Table tag 0 addresses the whole font file instead of one table.
        EXPECT_EQ(GetFontData(font.dc(), 0, 0, nullptr, 0), std::filesystem::file_size(*path));
    }
    const FontDc libertine(LogFont(u"Linux Libertine O", -20));
    // A missing table is an error, which keeps it apart from a table with nothing left to read.
    EXPECT_EQ(GetFontData(libertine.dc(), kKern, 0, nullptr, 0), GDI_ERROR);
}

// A symbol font maps its glyphs in the private range from U+F000 up. The wide calls take those
// code points as they are, while the narrow calls must add the range to each byte.
TEST_F(GdiFontTest, SymbolOnlyFontReportsTheSymbolCharacterSet) {
    const FontDc symbol(LogFont(u"Vantri Symbol Fixture", -20));
    // Stops the test if another font was substituted, since the numbers below belong to this
    // fixture.
    ASSERT_EQ(TextFace(symbol.dc()), u"Vantri Symbol Fixture");
    EXPECT_EQ(symbol.TextMetrics().tmCharSet, SYMBOL_CHARSET);
    ASSERT_TRUE(GetSelectedFace(symbol.dc()));
    EXPECT_TRUE(GetSelectedFace(symbol.dc())->IsSymbol());
    EXPECT_EQ(GetSelectedFace(symbol.dc())->CharMap().front().ch, 0xF020u);
    TEXTMETRICA narrow{};
    ASSERT_TRUE(GetTextMetricsA(symbol.dc(), &narrow));
    EXPECT_EQ(narrow.tmCharSet, SYMBOL_CHARSET);
    EXPECT_EQ(narrow.tmFirstChar, 0x20); // U+F020 through the symbol code page
    EXPECT_EQ(narrow.tmLastChar, 0xFF);

    // The map holds U+F041 (the diamond, glyph 3), not 'A'; the ANSI calls reach it through 42.
    const WCHAR text[] = {u'\uF041', u'A'};
    WORD glyphs[2] = {};
    EXPECT_EQ(GetGlyphIndicesW(symbol.dc(), text, 2, glyphs, GGI_MARK_NONEXISTING_GLYPHS), 2u);
    EXPECT_EQ(glyphs[0], 3);
    EXPECT_EQ(glyphs[1], 0xFFFF);
    // Starts at a value that is no expected glyph, so an entry left unwritten cannot pass.
    WCHAR placed[2] = {0xFFFF, 0xFFFF};
    GCP_RESULTSA results{};
    results.lStructSize = sizeof(results);
    results.lpGlyphs = placed;
    results.nGlyphs = 2;
    // The bytes 0x41 and 0x20 become U+F041 and U+F020, which are glyphs 3 and 1.
    EXPECT_NE(GetCharacterPlacementA(symbol.dc(), "A ", 2, 0, &results, 0), 0u);
    EXPECT_EQ(placed[0], 3);
    EXPECT_EQ(placed[1], 1);
    INT width = 0;
    EXPECT_TRUE(GetCharWidthA(symbol.dc(), 'A', 'A', &width));
    EXPECT_EQ(width, 16); // 800 of 1000
    GLYPHMETRICS gm{};
    const MAT2 identity = IdentityMat2();
    EXPECT_NE(GetGlyphOutlineA(symbol.dc(), 'A', GGO_METRICS, &gm, 0, nullptr, &identity), GDI_ERROR);
    // At 20 pixels the outline spans -2..14, so the box has 16 rows.
    EXPECT_EQ(gm.gmBlackBoxY, 16u); // -100..700
}

// The requested character set comes back when the face covers it; otherwise the result is ANSI, as
// for Shift-JIS on DejaVu Sans. Asking for the default set gives ANSI too.
TEST_F(GdiFontTest, CharacterSetIsTheOneAskedWhenTheFaceHasIt) {
    struct Case {
        std::u16string_view face;
        BYTE asked;
        BYTE expected;
    };
    const Case cases[] = {
        {u"DejaVu Sans", DEFAULT_CHARSET, ANSI_CHARSET},
        {u"DejaVu Sans", RUSSIAN_CHARSET, RUSSIAN_CHARSET},
        {u"DejaVu Sans", SHIFTJIS_CHARSET, ANSI_CHARSET},
        {u"Vantri Kern Fixture", GREEK_CHARSET, ANSI_CHARSET},
    };
    for (const Case& c : cases) {
        LOGFONTW lf = LogFont(c.face, -20);
        lf.lfCharSet = c.asked;
        EXPECT_EQ(FontDc(lf).TextMetrics().tmCharSet, c.expected) << int(c.asked);
    }
}

// The high four bits name the family and the low ones describe pitch and outline technology.
TEST_F(GdiFontTest, PitchAndFamilyBits) {
    struct Case {
        std::u16string_view face;
        BYTE family;
        bool variable;
        bool trueType;
    };
    const Case cases[] = {
        {u"DejaVu Sans", FF_SWISS, true, true},
        {u"DejaVu Sans Mono", FF_MODERN, false, true},
        {u"Times New Roman", FF_ROMAN, true, true},
        {u"Linux Libertine O", FF_ROMAN, true, false}, // PostScript outlines
    };
    for (const Case& c : cases) {
        const BYTE bits = FontDc(LogFont(c.face, -20)).TextMetrics().tmPitchAndFamily;
        SCOPED_TRACE(int(bits));
        EXPECT_EQ(bits & 0xF0, c.family);
        // Despite its name, this bit is set for variable pitch and clear for fixed pitch, as
        // Windows defines it.
        EXPECT_EQ((bits & TMPF_FIXED_PITCH) != 0, c.variable);
        EXPECT_EQ((bits & TMPF_TRUETYPE) != 0, c.trueType);
        EXPECT_NE(bits & TMPF_VECTOR, 0);
    }
}

// Known Windows names go to their configured substitutes with the asked weight and slant. For an
// unknown name the pitch and family bits choose: roman gives the serif face and fixed pitch the
// monospaced one. The style is checked too, because the regular and bold faces share a family
// name.
TEST_F(GdiFontTest, FacesMatchThroughAliasesStylesAndFamilies) {
    struct Case {
        std::u16string_view face;
        LONG weight;
        bool italic;
        BYTE pitchAndFamily;
        std::u16string_view family;
        std::u16string_view style;
    };
    const Case cases[] = {
        {u"Arial", FW_NORMAL, false, 0, u"Liberation Sans", u"Regular"},
        {u"Courier New", FW_NORMAL, false, 0, u"Liberation Mono", u"Regular"},
        {u"Times New Roman", FW_BOLD, false, 0, u"Liberation Serif", u"Bold"},
        {u"Times New Roman", FW_NORMAL, true, 0, u"Liberation Serif", u"Italic"},
        {u"No Such Face", FW_NORMAL, false, VARIABLE_PITCH | FF_ROMAN, u"Liberation Serif", u"Regular"},
        {u"No Such Face", FW_NORMAL, false, FIXED_PITCH, u"DejaVu Sans Mono", u"Book"},
        {u"", FW_NORMAL, false, 0, u"DejaVu Sans", u"Book"},
    };
    for (const Case& c : cases) {
        // Narrowing each unit to char keeps the text readable because the names in this table are
        // plain ASCII.
        SCOPED_TRACE(std::string(c.face.begin(), c.face.end()));
        LOGFONTW lf = LogFont(c.face, -20, c.weight, c.italic);
        lf.lfPitchAndFamily = c.pitchAndFamily;
        const FontDc font(lf);
        EXPECT_EQ(TextFace(font.dc()), c.family);
        const std::vector<BYTE> buffer = OutlineBuffer(font.dc());
        EXPECT_EQ(NameAt(buffer, Otm(buffer).otmpStyleName), c.style);
    }
}

// The fixture has no bold or italic face, so both are made from the regular one. Bold adds one
// pixel to the ink and to the advance, while italic slants the outline and leaves the advance
// alone.
TEST_F(GdiFontTest, MissingBoldAndItalicAreSynthesised) {
    const FontDc regular(LogFont(u"Vantri Kern Fixture", -20));
    const FontDc bold(LogFont(u"Vantri Kern Fixture", -20, FW_BOLD));
    EXPECT_EQ(bold.TextMetrics().tmWeight, FW_BOLD);
    EXPECT_EQ(bold.TextMetrics().tmAveCharWidth, regular.TextMetrics().tmAveCharWidth + 1);
    EXPECT_EQ(bold.Width('B'), regular.Width('B') + 1);
    EXPECT_EQ(bold.Glyph('B').gmBlackBoxX, regular.Glyph('B').gmBlackBoxX + 1);
    // Bit 0x20 of the selection flags means bold. The temporary buffer lives until the end of the
    // full expression, so reading through Otm is valid here.
    EXPECT_EQ(Otm(OutlineBuffer(bold.dc())).otmfsSelection & 0x20, 0x20u);

    const FontDc italic(LogFont(u"Vantri Kern Fixture", -20, FW_NORMAL, true));
    // The angle is in tenths of a degree, negative for a lean to the right: -120 is 12 degrees.
    EXPECT_EQ(Otm(OutlineBuffer(italic.dc())).otmItalicAngle, -120);
    EXPECT_EQ(italic.Width('B'), regular.Width('B'));
    const GLYPHMETRICS slanted = italic.Glyph('B'); // 80..520 leaning to 520 + 700 tan 12° = 669
    EXPECT_EQ(slanted.gmptGlyphOrigin.x, 1);
    // 80..669 at 0.02 pixels per unit is 1.6..13.38, which widens to 1..14 and gives 13 columns.
    EXPECT_EQ(slanted.gmBlackBoxX, 13u);
    EXPECT_EQ(slanted.gmBlackBoxY, 14u);

    // A family with a bold face uses it as it is.
    const FontFile boldFile(kLiberationSerifBold);
    const FontDc realBold(LogFont(u"Times New Roman", -40, FW_BOLD));
    // The weight comes from the bold file itself, and the advance has no extra pixel, so nothing
    // was thickened on top of it.
    EXPECT_EQ(realBold.TextMetrics().tmWeight, boldFile.Os2().usWeightClass);
    EXPECT_EQ(realBold.Width('B'), Round(boldFile.Advance('B'), 40, boldFile.UnitsPerEm()));
}

// The fixture maps just the space, A to C, V and W. That sets the first and last characters and
// gives three runs of 1 + 3 + 2 = 6 characters.
TEST_F(GdiFontTest, NarrowTextMetricsAndUnicodeRanges) {
    const FontDc font(LogFont(u"Vantri Kern Fixture", -20));
    TEXTMETRICA narrow{};
    ASSERT_TRUE(GetTextMetricsA(font.dc(), &narrow));
    EXPECT_EQ(narrow.tmFirstChar, 0x20);
    EXPECT_EQ(narrow.tmLastChar, 'W');
    EXPECT_EQ(narrow.tmDefaultChar, 0);
    EXPECT_EQ(narrow.tmBreakChar, 0x20);
    EXPECT_EQ(narrow.tmCharSet, ANSI_CHARSET);
    EXPECT_EQ(narrow.tmHeight, font.TextMetrics().tmHeight);

    // A null pointer asks for the size in bytes, which is the header plus one WCRANGE for each
    // run.
    const DWORD size = GetFontUnicodeRanges(font.dc(), nullptr);
    ASSERT_EQ(size, offsetof(GLYPHSET, ranges) + 3 * sizeof(WCRANGE));
    std::vector<BYTE> buffer(size);
    auto* set = reinterpret_cast<GLYPHSET*>(buffer.data());
    EXPECT_EQ(GetFontUnicodeRanges(font.dc(), set), size);
    EXPECT_EQ(set->cGlyphsSupported, 6u);
    ASSERT_EQ(set->cRanges, 3u);
    const WCRANGE expected[] = {{0x20, 1}, {0x41, 3}, {0x56, 2}};
    for (int i = 0; i < 3; ++i) {
        WCRANGE range;
        // Read through byte offsets because the Windows layout declares ranges with one element,
        // while the others follow it in the buffer.
        std::memcpy(&range, buffer.data() + offsetof(GLYPHSET, ranges) + i * sizeof(WCRANGE), sizeof(range));
        EXPECT_EQ(range.wcLow, expected[i].wcLow);
        EXPECT_EQ(range.cGlyphs, expected[i].cGlyphs);
    }
}

// A, B and C advance 12 pixels each, so the extent is 36 and the carets stand at 0, 12 and 24.
TEST_F(GdiFontTest, CharacterPlacementGivesGlyphsAdvancesAndFit) {
    const FontDc font(LogFont(u"Vantri Kern Fixture", -20));
    WCHAR glyphs[3] = {};
    INT dx[3] = {};
    INT carets[3] = {};
    GCP_RESULTSA results{};
    results.lStructSize = sizeof(results);
    results.lpGlyphs = glyphs;
    results.lpDx = dx;
    results.lpCaretPos = carets;
    results.nGlyphs = 3;
    const DWORD extent = GetCharacterPlacementA(font.dc(), "ABC", 3, 0, &results, 0);
    // The low word carries the width and the high word the height.
    EXPECT_EQ(LOWORD(extent), 36);
    EXPECT_EQ(HIWORD(extent), font.TextMetrics().tmHeight);
    EXPECT_EQ(glyphs[0], 2); // .notdef space A B C ...
    EXPECT_EQ(glyphs[2], 4);
    EXPECT_EQ(dx[1], 12);
    EXPECT_EQ(carets[2], 24);
    EXPECT_EQ(results.nMaxFit, 3);
    // nGlyphs is the array capacity on the way in and the glyph count on the way out, so it is set
    // again before the structure is reused.
    results.nGlyphs = 3;
    // Within 25 pixels two glyphs fit at 24, as the third would reach 36. The extent, nMaxFit and
    // nGlyphs all describe the shortened text.
    EXPECT_EQ(LOWORD(GetCharacterPlacementA(font.dc(), "ABC", 3, 25, &results, GCP_MAXEXTENT)), 24);
    EXPECT_EQ(results.nMaxFit, 2);
    EXPECT_EQ(results.nGlyphs, 2u);
}

// Four threads create fonts and measure them at the same time, and their results must match those
// taken earlier on one thread. Odd rounds ask for bold to mix other faces into the load; their
// metrics are not compared.
TEST_F(GdiFontTest, MeasuringFromManyThreadsAgrees) {
    const std::u16string_view faces[] = {u"DejaVu Sans", u"Times New Roman", u"Linux Libertine O"};
    std::vector<TEXTMETRICW> expected;
    for (const auto face : faces)
        expected.push_back(FontDc(LogFont(face, -23)).TextMetrics());
    std::vector<std::thread> threads;
    // Each thread counts in its own element, so no lock is needed, and the vector keeps its size
    // while they run.
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round)
                for (std::size_t f = 0; f < std::size(faces); ++f) {
                    const FontDc font(LogFont(faces[f], -23, round % 2 ? FW_BOLD : FW_NORMAL));
                    const TEXTMETRICW tm = font.TextMetrics();
                    font.Abc(u'a' + round);
                    if (round % 2 == 0 && std::memcmp(&tm, &expected[f], sizeof(tm)) != 0)
                        ++mismatches[t];
                }
        });
    // All threads are joined before the counts are read and before the locals they capture by
    // reference go away.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

// The process default reads fontconfig's own configuration, so FONTCONFIG_FILE decides.
TEST(FreeTypeBackendConfig, DefaultConfigurationHonoursFontconfigFile) {
    // The last argument 0 keeps a value that is already set. If that names another configuration,
    // the test is skipped, since the fixture fonts might not be listed there.
    setenv("FONTCONFIG_FILE", kConfig.c_str(), 0);
    if (kConfig != std::getenv("FONTCONFIG_FILE"))
        GTEST_SKIP() << "FONTCONFIG_FILE names another configuration";
    FreeTypeBackend backend;
    ASSERT_TRUE(backend.IsValid());
    const auto face = backend.Match(LogFont(u"Vantri Kern Fixture", -20));
    ASSERT_TRUE(face);
    EXPECT_EQ(face->Names().family, u"Vantri Kern Fixture");
    // The list must hold the second fixture font as well, which shows that the configuration's
    // fonts can be enumerated and not just matched by name.
    const auto installed = backend.InstalledFaces();
    EXPECT_TRUE(std::any_of(installed.begin(), installed.end(),
                            [](const InstalledFace& f) { return f.family == u"Vantri Symbol Fixture"; }));
}

} // namespace
