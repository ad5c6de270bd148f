// The synthetic backend's exact numbers, and the GDI layer's failures and handles, which the
// synthetic backend shows without depending on installed fonts.
#include "FontTestUtil.h"

#include "win/FixedFontBackend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Platform;
using namespace FontTest;

namespace {

// Installs the synthetic backend with its default face for the whole test. Tests that need other
// faces open a second scope inside, and contexts created after that use the inner backend.
class FixedFontTest : public ::testing::Test {
protected:
    ScopedFontBackend m_scope{std::make_shared<FixedFontBackend>()};
};

// A height of -20 makes the em 20 pixels, so with 1000 units to the em one unit is 0.02 pixel. The
// 500-unit advance gives 10.
TEST_F(FixedFontTest, DefaultFaceMeasuresTheDocumentedNumbers) {
    const FontDc font(LogFont(u"Anything", -20));
    const TEXTMETRICW tm = font.TextMetrics();
    EXPECT_EQ(tm.tmAscent, 16);
    EXPECT_EQ(tm.tmDescent, 4);
    EXPECT_EQ(tm.tmHeight, 20);
    EXPECT_EQ(tm.tmInternalLeading, 0);
    EXPECT_EQ(tm.tmExternalLeading, 0);
    EXPECT_EQ(tm.tmAveCharWidth, 10);
    EXPECT_EQ(tm.tmMaxCharWidth, 10);
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET);
    EXPECT_EQ(tm.tmPitchAndFamily, FF_MODERN | TMPF_VECTOR | TMPF_TRUETYPE); // fixed pitch: bit clear

    // The outline spans 50 to 450 units across and 700 up. At 0.02 pixel per unit that is 1 to 9,
    // a box 8 wide with its origin at 1, and 14 high.
    const GLYPHMETRICS x = font.Glyph('x');
    EXPECT_EQ(x.gmBlackBoxX, 8u);
    EXPECT_EQ(x.gmBlackBoxY, 14u);
    EXPECT_EQ(x.gmptGlyphOrigin.x, 1);
    EXPECT_EQ(x.gmptGlyphOrigin.y, 14);
    EXPECT_EQ(x.gmCellIncX, 10);
    const ABC abc = font.Abc(u'\u00E9');
    // The three parts add up to the advance: 1 + 8 + 1 = 10.
    EXPECT_EQ(abc.abcA, 1);
    EXPECT_EQ(abc.abcB, 8u);
    EXPECT_EQ(abc.abcC, 1);
    // Blank characters, including the wide ones, still report a box of 1 by 1, not 0, and keep the
    // full advance.
    for (const WCHAR blank : {u' ', u'\u00A0', u'\u2003', u'\u3000'}) {
        const GLYPHMETRICS gm = font.Glyph(blank);
        EXPECT_EQ(gm.gmBlackBoxX, 1u) << int(blank);
        EXPECT_EQ(gm.gmBlackBoxY, 1u);
        EXPECT_EQ(gm.gmCellIncX, 10);
    }

    // A null buffer asks for the size needed. It may exceed the structure, so the check is "at
    // least"; the second call then takes just the structure.
    const std::vector<BYTE> buffer(GetOutlineTextMetricsW(font.dc(), 0, nullptr));
    ASSERT_GE(buffer.size(), sizeof(OUTLINETEXTMETRICW));
    OUTLINETEXTMETRICW otm{};
    ASSERT_NE(GetOutlineTextMetricsW(font.dc(), sizeof(otm), &otm), 0u);
    EXPECT_EQ(otm.otmsUnderscorePosition, -2);
    EXPECT_EQ(otm.otmsUnderscoreSize, 1);
    EXPECT_EQ(otm.otmsStrikeoutPosition, 6);
    EXPECT_EQ(otm.otmsStrikeoutSize, 1u);
    EXPECT_EQ(otm.otmptSubscriptSize.y, 12);
    EXPECT_EQ(otm.otmptSubscriptOffset.y, 2);
    EXPECT_EQ(otm.otmptSuperscriptOffset.y, 8);
    EXPECT_EQ(otm.otmsCapEmHeight, 14u);
    EXPECT_EQ(otm.otmsXHeight, 10u);
    EXPECT_EQ(otm.otmEMSquare, 1000u);
}

TEST_F(FixedFontTest, AdvancesKerningAndTablesAreTheTestsOwn) {
    FixedFaceParams params;
    params.family = u"Narrow";
    params.advances = {{u'i', 250}};
    params.kerning = {{u'T', u'o', -100}, {u'A', u'V', -50}};
    params.tables = {{0x47535542, {1, 2, 3, 4, 5}}};
    // Replaces the fixture's backend, so the context must be created after this line to see the
    // Narrow face.
    ScopedFontBackend scope(std::make_shared<FixedFontBackend>(std::vector<FixedFaceParams>{params}));
    const FontDc font(LogFont(u"Narrow", -40));
    // At 40 pixels to the em, 250 units give 10, and 'm', which has no advance of its own, falls
    // back to 500 units, which give 20.
    EXPECT_EQ(font.Width('i'), 10);
    EXPECT_EQ(font.Width('m'), 20);
    KERNINGPAIR pairs[2] = {};
    ASSERT_EQ(GetKerningPairsW(font.dc(), 2, pairs), 2u);
    EXPECT_EQ(pairs[0].wFirst, 'T');
    // Kerning scales the same way: -100 units become -4 pixels and -50 become -2.
    EXPECT_EQ(pairs[0].iKernAmount, -4);
    EXPECT_EQ(pairs[1].iKernAmount, -2);
    // GetFontData takes the table tag with its bytes in reverse order, so 0x47535542 in the
    // parameters is asked for as 0x42555347. With no buffer the call returns the table's length.
    EXPECT_EQ(GetFontData(font.dc(), 0x42555347, 0, nullptr, 0), 5u);
    BYTE bytes[2] = {};
    // Offset 3 in the five bytes leaves 4 and 5, so the second byte read is 5.
    EXPECT_EQ(GetFontData(font.dc(), 0x42555347, 3, bytes, 2), 2u);
    EXPECT_EQ(bytes[1], 5);
    EXPECT_EQ(GetFontData(font.dc(), 0x534F504F, 0, nullptr, 0), GDI_ERROR); // no "OPOS"
}

TEST_F(FixedFontTest, FacesAreChosenByNameWeightAndItalic) {
    FixedFaceParams regular;
    regular.family = u"Pair";
    FixedFaceParams bold = regular;
    bold.style = u"Bold";
    bold.metrics.weightClass = 700;
    bold.advance = 600;
    FixedFaceParams other;
    other.family = u"Other";
    other.advance = 300;
    // The order matters: an unknown family falls back to the first face in the list. The three
    // advances, 300, 500 and 600, differ so that the width alone tells which face was chosen.
    ScopedFontBackend scope(std::make_shared<FixedFontBackend>(std::vector<FixedFaceParams>{other, regular, bold}));
    // The name matches regardless of case: 500 units at 10 pixels give 5.
    EXPECT_EQ(FontDc(LogFont(u"pair", -10)).Width('a'), 5);
    EXPECT_EQ(FontDc(LogFont(u"Pair", -10, FW_BOLD)).Width('a'), 6); // its own bold: not emboldened
    EXPECT_EQ(FontDc(LogFont(u"Unknown", -10)).Width('a'), 3);      // the first face
    // This family has no bold face, so 300 units give 3 and the synthetic emboldening adds 1.
    EXPECT_EQ(FontDc(LogFont(u"Other", -10, FW_BOLD)).Width('a'), 4); // synthetic: one pixel more
}

TEST_F(FixedFontTest, SyntheticItalicSlantsBoxesNotAdvances) {
    const FontDc font(LogFont(u"", -20, FW_NORMAL, true));
    const GLYPHMETRICS gm = font.Glyph('x'); // 50..450 leaning to 450 + 700 tan 12° = 598.8
    // In pixels the leaning box runs from 1 to 11.98, rounded out to 12, so it is 11 wide. The
    // advance stays at 10.
    EXPECT_EQ(gm.gmptGlyphOrigin.x, 1);
    EXPECT_EQ(gm.gmBlackBoxX, 11u);
    EXPECT_EQ(gm.gmCellIncX, 10);
    OUTLINETEXTMETRICW otm{};
    GetOutlineTextMetricsW(font.dc(), sizeof(otm), &otm);
    // The angle is in tenths of a degree, negative for a lean to the right.
    EXPECT_EQ(otm.otmItalicAngle, -120);
    EXPECT_NE(otm.otmTextMetrics.tmItalic, 0);
}

TEST_F(FixedFontTest, FacesWithoutOutlinesFailTheOutlineCalls) {
    FixedFaceParams params;
    params.format = FaceFormat::Bitmap;
    // Kerning and a table are supplied on purpose, so the failures below come from the bitmap
    // format and not from missing data.
    params.kerning = {{u'A', u'V', -100}};
    params.tables = {{0x47535542, {1, 2, 3, 4}}};
    ScopedFontBackend scope(std::make_shared<FixedFontBackend>(std::vector<FixedFaceParams>{params}));
    const FontDc font(LogFont(u"", -20));
    EXPECT_EQ(GetOutlineTextMetricsW(font.dc(), 0, nullptr), 0u);
    ABC abc{};
    EXPECT_FALSE(GetCharABCWidthsW(font.dc(), 'A', 'A', &abc));
    EXPECT_FALSE(GetCharABCWidthsA(font.dc(), 'A', 'A', &abc));
    DWORD result = 0;
    font.Glyph('A', GGO_METRICS, &result);
    EXPECT_EQ(result, GDI_ERROR);
    EXPECT_EQ(GetFontData(font.dc(), 0x42555347, 0, nullptr, 0), GDI_ERROR);
    EXPECT_EQ(GetKerningPairsW(font.dc(), 0, nullptr), 0u);
    // Widths and text metrics need no outline and keep working, but the vector and TrueType bits
    // are clear.
    EXPECT_EQ(font.Width('A'), 10);
    const TEXTMETRICW tm = font.TextMetrics();
    EXPECT_EQ(tm.tmHeight, 20);
    EXPECT_EQ(tm.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE), 0);
}

TEST_F(FixedFontTest, HandlesAreCheckedAndSelectionAnswersThePrevious) {
    // The address of the test object is no handle the layer issued, so it must be refused.
    EXPECT_EQ(CreateCompatibleDC(reinterpret_cast<HDC>(this)), nullptr);
    const HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    TEXTMETRICW tm{};
    EXPECT_TRUE(GetTextMetricsW(dc, &tm)); // the default font of a new context
    EXPECT_EQ(tm.tmHeight, 16);

    LOGFONTW lf = LogFont(u"Vantri Fixed", -30);
    const HFONT font = CreateFontIndirectW(&lf);
    // The previous font is kept to put back later. Selecting the same font again answers that font
    // itself.
    const HGDIOBJ stock = SelectObject(dc, font);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(SelectObject(dc, font), font);
    LOGFONTW copy{};
    EXPECT_EQ(GetObjectW(font, sizeof(copy), &copy), int(sizeof(LOGFONTW)));
    // The description comes back byte for byte, including the zeros after the face name.
    EXPECT_EQ(0, std::memcmp(&copy, &lf, sizeof(lf)));

    // A deleted font stays in the context that selected it until it is replaced there.
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_FALSE(DeleteObject(font));
    EXPECT_EQ(GetObjectW(font, sizeof(copy), &copy), 0);
    // A deleted handle cannot be selected again, and the failed call leaves the selection alone,
    // so the height is still 30.
    EXPECT_EQ(SelectObject(dc, font), nullptr);
    EXPECT_TRUE(GetTextMetricsW(dc, &tm));
    EXPECT_EQ(tm.tmHeight, 30);
    EXPECT_NE(SelectObject(dc, stock), nullptr);
    EXPECT_TRUE(GetTextMetricsW(dc, &tm));
    EXPECT_EQ(tm.tmHeight, 16);

    EXPECT_TRUE(DeleteDC(dc));
    // A deleted context is refused by each of the calls that follow, as is a null one.
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_FALSE(GetTextMetricsW(dc, &tm));
    EXPECT_EQ(GetFontData(dc, 0, 0, nullptr, 0), GDI_ERROR);
    EXPECT_FALSE(GetTextMetricsW(nullptr, &tm));
    EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
}

TEST_F(FixedFontTest, ContextsKeepTheirFaceWhenTheBackendChanges) {
    // Created before the backend is replaced, this context keeps an ascent of 16. A new one uses
    // the tall face, where 1600 units at 0.02 pixel give 32.
    const FontDc font(LogFont(u"", -20));
    FixedFaceParams tall;
    tall.metrics.winAscent = 1600;
    ScopedFontBackend scope(std::make_shared<FixedFontBackend>(std::vector<FixedFaceParams>{tall}));
    EXPECT_EQ(font.TextMetrics().tmAscent, 16);
    EXPECT_EQ(FontDc(LogFont(u"", -20)).TextMetrics().tmAscent, 32);
}

} // namespace
