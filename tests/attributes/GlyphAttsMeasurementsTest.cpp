/*
 * Checks the numbers that a glyph attribute set reports: ascent, widths, underscore and strikeout,
 * kerning, synthetic small capitals and super- or subscripts, and bounding boxes. A test fills a
 * delta, builds a probe from it, gives the probe a style sheet, makes it immutable and only then
 * asks for measurements. The fixed faces have proportions simple enough to work out by hand, so
 * expected values are plain literals. The last fixture measures a real outline font instead and
 * derives its expectations from the metrics font itself, undoing the scale.
 */
#include "BareStyleSheets.h"
#include "attributes/GlyphAtts.h"
#include "attributes/OsFontMetricsManager.h"
#include "win/Arithmetic.h"
#include "win/FixedFontBackend.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace Vantri {
using Platform::FixedFaceParams;
using Platform::FixedFontBackend;
using Platform::ScopedFontBackend;
} // namespace Vantri

namespace {

using namespace Vantri;
using Platform::FixedFaceParams;
using Platform::FixedFontBackend;
using Platform::ScopedFontBackend;

const CStyleSheet* Sheet() { return SharedAttsTest::BareSheet(2); }

// Packs four letters with the first in the lowest byte, so "smcp" becomes 0x70636D73. The array
// reference of size 5 accepts just four characters and their terminating null, and the BYTE casts
// keep a negative char from spreading its sign into the higher bytes.
constexpr DWORD Tag(const char (&t)[5]) {
    return DWORD(BYTE(t[0])) | DWORD(BYTE(t[1])) << 8 | DWORD(BYTE(t[2])) << 16 | DWORD(BYTE(t[3])) << 24;
}

// A set measured on its own, outside the pool, with the features its font is said to have.
class CProbe : public CGlyphAtts {
public:
    explicit CProbe(CGlyphAttsDelta* delta, std::set<DWORD> features = {})
        : CGlyphAtts(delta), m_features(std::move(features)) {}
    using CGlyphAtts::GetAppliedSuperSubType;
    using CGlyphAtts::GetScale;
    using CGlyphAtts::IsApplyCaps;
    // The feature list alone decides the answer, so a test can switch between a font's own glyphs
    // and synthetic ones without another font. While the base constructor runs, virtual calls do
    // not reach this override and m_features does not exist yet, so the features can influence
    // only what is worked out after construction.
    bool LookupsContain(DWORD tag) const override { return m_features.contains(tag); }

private:
    std::set<DWORD> m_features;
};

FixedFaceParams Face(const char16_t* family) {
    FixedFaceParams face;
    face.family = family;
    // The pair is ordered: A before V is pulled together, V before A has no entry. The amount
    // grows with the height, and -100 comes out as -20 at height 200.
    face.kerning = {{U'A', U'V', -100}};
    return face;
}

// Supplies two faces that differ in name and format only, so a differing result between them comes
// from the outline or bitmap path. The backend is a member and therefore lives through the whole
// test body.
class MeasurementsTest : public SharedAttsTest::BareSheetTest {
protected:
    MeasurementsTest()
        : m_backend(std::make_shared<FixedFontBackend>(std::vector<FixedFaceParams>{Face(u"Vantri Fixed"), Bitmap()})) {}

    static FixedFaceParams Bitmap() {
        FixedFaceParams face = Face(u"Vantri Fixed Bitmap");
        face.format = Platform::FaceFormat::Bitmap;
        return face;
    }

    // Height and RelWidth 1 in the fixed face, plus the given ints; made immutable at once.
    Kernel::CPtr<CProbe> Measure(std::initializer_list<std::pair<GlyphInt::Type, int>> ints,
                                 std::set<DWORD> features = {}, const CString& face = u"Vantri Fixed",
                                 double precision = 0) {
        const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
        delta->Add(GlyphString::FontFace, face);
        delta->Add(GlyphFloat::RelWidth, 1.0);
        delta->Add(GlyphFloat::TargetPrecision, precision);
        for (const auto& [type, value] : ints)
            delta->Add(type, value);
        Kernel::CPtr<CProbe> probe = new CProbe(delta.get(), std::move(features));
        // The sheet has to be in place before the set is made immutable, since this is the last
        // point at which the probe is still being set up.
        probe->SetStyleSheet(Sheet());
        probe->MakeImmutable();
        return probe;
    }

    ScopedFontBackend m_backend;
};

// The scale is the metrics font's height divided by the real height. With precision 0 it stays 1
// up to 375 and then becomes 375 / height. A precision of 2 asks for 1 / 2, which holds as long as
// the result fits: 740 gives 370 units, but 760 would give 380, so the limit wins with 375 / 760.
TEST_F(MeasurementsTest, ScaleKeepsMetricsFontsAtMost375Units) {
    struct Case {
        int height;
        double precision;
        double scale;
    };
    for (const Case& c : {Case{374, 0, 1.0}, Case{375, 0, 1.0}, Case{376, 0, 375.0 / 376}, Case{750, 0, 0.5},
                          Case{740, 2, 0.5}, Case{760, 2, 375.0 / 760}}) {
        const auto probe = Measure({{GlyphInt::Height, c.height}}, {}, u"Vantri Fixed", c.precision);
        EXPECT_DOUBLE_EQ(probe->GetScale(), c.scale) << c.height << " " << c.precision;
    }
}

// Positions count downwards from the baseline, so the strikeout is negative and the underscore
// positive. They are 1 minus the font's own upward value: 1 - 60 = -59 and 1 - (-20) = 21. The
// letter A splits its advance of 100 into 10 before the black box, 80 for the box and 10 after it.
TEST_F(MeasurementsTest, OutlineAndTextMetricsAtHeight200) {
    const auto probe = Measure({{GlyphInt::Height, 200}, {GlyphInt::Advance, 30}});
    EXPECT_EQ(probe->GetAscent(), 160);
    EXPECT_EQ(probe->GetDescent(), 40);
    EXPECT_EQ(probe->GetAverageWidth(), 100);
    EXPECT_EQ(probe->GetEffectiveWidth(), 100);
    EXPECT_EQ(probe->GetStrikeoutSize(), 10);
    EXPECT_EQ(probe->GetStrikeoutPosition(), -59);
    EXPECT_EQ(probe->GetUnderscoreSize(), 10);
    EXPECT_EQ(probe->GetUnderscorePosition(), 21);
    EXPECT_EQ(probe->GetIdealLeading(), 200);
    EXPECT_EQ(probe->GetTotalAdvance(), 30);
    const CCharAtts a = probe->GetCharAtts(u'A');
    EXPECT_EQ(a.a, 10);
    EXPECT_EQ(a.b, 80u);
    EXPECT_EQ(a.c, 10);
    // The black box's top plus one, as the font layer records it.
    EXPECT_EQ(a.ascent, 141);
    // Tab and no-break space take the width of the ordinary space. The Cyrillic letter gets the
    // same 100 units as the other glyphs of the fixed face.
    EXPECT_EQ(probe->GetCharAtts(u'\t').GetAdvance(), probe->GetCharAtts(u' ').GetAdvance());
    EXPECT_EQ(probe->GetCharAtts(0x00A0).GetAdvance(), probe->GetCharAtts(u' ').GetAdvance());
    EXPECT_EQ(probe->GetCharAtts(0x0416).GetAdvance(), 100);

    // A bitmap face takes the lines from the text metrics: the underscore sits one unit above the
    // bottom of the descent, the strikeout a third of the ascent above the baseline, by integer
    // division. At height 19 the underscore's thickness falls to 0.
    const auto bitmap = Measure({{GlyphInt::Height, 200}}, {}, u"Vantri Fixed Bitmap");
    EXPECT_EQ(bitmap->GetUnderscoreSize(), 1);
    EXPECT_EQ(bitmap->GetStrikeoutSize(), 1);
    EXPECT_EQ(bitmap->GetUnderscorePosition(), bitmap->GetDescent() - 1);
    EXPECT_EQ(bitmap->GetStrikeoutPosition(), -(bitmap->GetAscent() / 3));
    EXPECT_EQ(Measure({{GlyphInt::Height, 19}}, {}, u"Vantri Fixed Bitmap")->GetUnderscoreSize(), 0);
}

// Type 1 lowers the text and type 2 raises it, with negative offsets pointing up. The outline face
// shrinks to 60 percent, 200 to 120, and the bitmap face to 65 percent, 200 to 130. When the font
// has the matching feature, "subs" for type 1 or "sups" for type 2, nothing is shrunk or moved,
// because the font's own glyphs already do both.
TEST_F(MeasurementsTest, SyntheticSuperAndSubscript) {
    struct Case {
        const char16_t* face;
        int type;
        std::set<DWORD> features;
        int height;
        int width;
        int offset;
    };
    const Case cases[] = {
        {u"Vantri Fixed", 0, {}, 200, 100, 0},
        {u"Vantri Fixed", 1, {}, 120, 60, 12},
        {u"Vantri Fixed", 2, {}, 120, 60, -48},
        {u"Vantri Fixed", 2, {Tag("sups")}, 200, 100, 0},
        {u"Vantri Fixed", 1, {Tag("subs")}, 200, 100, 0},
        {u"Vantri Fixed Bitmap", 1, {}, 130, 65, 33},
        {u"Vantri Fixed Bitmap", 2, {}, 130, 65, -65},
    };
    for (const Case& c : cases) {
        const auto probe = Measure({{GlyphInt::Height, 200}, {GlyphInt::SuperSubType, c.type}}, c.features, c.face);
        EXPECT_EQ(probe->GetEffectiveHeight(), c.height) << c.type;
        EXPECT_EQ(probe->GetEffectiveWidth(), c.width) << c.type;
        EXPECT_EQ(probe->GetTotalAdvance(), c.offset) << c.type;
    }
}

// Small capitals are synthesized at 0.8 unless the font can supply them. Lower-case letters need
// "smcp"; with all capitals set as well, the font must have both "smcp" and "c2sc", since one of
// them alone still leaves the synthetic path in use. All capitals without small capitals are
// applied at full size, scale 1.
TEST_F(MeasurementsTest, CapitalDecisionsFollowTheFontsFeatures) {
    struct Case {
        bool allCaps;
        bool smallCaps;
        std::set<DWORD> features;
        bool applyCaps;
        double smallCapsScale;
    };
    const DWORD smcp = Tag("smcp");
    const DWORD c2sc = Tag("c2sc");
    const Case cases[] = {
        {false, false, {}, false, 1.0},           {true, false, {}, true, 1.0},
        {false, true, {}, true, 0.8},             {false, true, {smcp}, false, 1.0},
        {true, true, {}, true, 0.8},              {true, true, {smcp}, true, 0.8},
        {true, true, {smcp, c2sc}, false, 1.0},   {true, true, {c2sc}, true, 0.8},
    };
    for (const Case& c : cases) {
        const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
        delta->Add(GlyphBool::IsAllCaps, c.allCaps);
        delta->Add(GlyphBool::IsSmallCaps, c.smallCaps);
        const Kernel::CPtr<CProbe> probe = new CProbe(delta.get(), c.features);
        probe->SetStyleSheet(Sheet());
        probe->MakeImmutable();
        EXPECT_EQ(probe->IsApplyCaps(), c.applyCaps) << c.allCaps << c.smallCaps << c.features.size();
        EXPECT_DOUBLE_EQ(probe->GetSmallCapsScale(), c.smallCapsScale) << c.allCaps << c.smallCaps;
    }
    // A feature cancels only the type it belongs to: "subs" leaves type 2 in force. Type 3 is
    // outside the known kinds and counts as 0. The height is 0 here, so the decision does not
    // depend on having any measurements.
    for (const auto& [type, features, applied] :
         {std::tuple{0, std::set<DWORD>{}, 0}, std::tuple{1, std::set<DWORD>{}, 1}, std::tuple{1, std::set{Tag("subs")}, 0},
          std::tuple{2, std::set<DWORD>{}, 2}, std::tuple{2, std::set{Tag("sups")}, 0}, std::tuple{2, std::set{Tag("subs")}, 2},
          std::tuple{3, std::set<DWORD>{}, 0}}) {
        const auto probe = Measure({{GlyphInt::Height, 0}, {GlyphInt::SuperSubType, type}}, features);
        EXPECT_EQ(probe->GetAppliedSuperSubType(), applied) << type;
    }
}

// No features are given, so the small capitals are synthetic, and a lower-case letter must be
// looked up as its capital both for its widths and for its kerning pair. The minimum kerning
// height of 1 matters: with 0 kerning is off, and the last comparison would hold trivially as 0
// against 0.
TEST_F(MeasurementsTest, SmallCapitalsMeasureAsCapitals) {
    const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
    delta->Add(GlyphString::FontFace, u"Vantri Fixed");
    delta->Add(GlyphFloat::RelWidth, 1.0);
    delta->Add(GlyphInt::Height, 200);
    delta->Add(GlyphInt::MinKerningHeight, 1);
    delta->Add(GlyphBool::IsSmallCaps, true);
    const Kernel::CPtr<CProbe> probe = new CProbe(delta.get());
    probe->SetStyleSheet(Sheet());
    probe->MakeImmutable();
    EXPECT_EQ(probe->GetCharAtts(u'a'), probe->GetCharAtts(u'A'));
    EXPECT_TRUE(probe->CanKern(u'a'));
    EXPECT_EQ(probe->GetKern(u'a', probe.get(), u'v'), probe->GetKern(u'A', probe.get(), u'V'));
}

// These spaces are computed from the em rather than read from the font, and their whole width is
// put in c while a, b and the ascent stay 0. Fractions are truncated, not rounded: a sixth of 1000
// is 166.67 and gives 166, and four eighteenths is 222.2 and gives 222.
TEST_F(MeasurementsTest, TypographicSpacesAtEm1000) {
    const auto probe = Measure({{GlyphInt::Height, 1000}});
    struct Case {
        WCHAR c;
        int width;
    };
    for (const Case& c : {Case{0x2002, 500}, Case{0x2003, 1000}, Case{0x2004, 333}, Case{0x2005, 250}, Case{0x2006, 166},
                          Case{0x2009, 200}, Case{0x200A, 100}, Case{0x200B, 0}, Case{0x205F, 222}}) {
        const CCharAtts record = probe->GetCharAtts(c.c);
        EXPECT_EQ(record.c, c.width) << std::hex << int(c.c);
        EXPECT_EQ(record.a, 0);
        EXPECT_EQ(record.b, 0u);
        EXPECT_EQ(record.ascent, 0);
    }
    // Two spaces borrow from other characters instead: the figure space is as wide as the digit 0,
    // so that it lines up with numbers, and the narrow no-break space is half the no-break space.
    const CCharAtts figure = probe->GetCharAtts(0x2007);
    EXPECT_EQ(figure.GetAdvance(), probe->GetCharAtts(u'0').GetAdvance());
    EXPECT_EQ(figure.a, 0);
    EXPECT_EQ(figure.ascent, 0);
    EXPECT_EQ(probe->GetCharAtts(0x202F).c, probe->GetCharAtts(0x00A0).c / 2);
}

// The letter space is added to each advance, 100 + 15 = 115 and 100 - 95 = 5. The lower limit
// differs by kind: at -1000 a glyph keeps 1 unit, while the computed spaces go down to 0. The
// zero-width space has no width of its own, so it shows a positive letter space unchanged and
// nothing otherwise.
TEST_F(MeasurementsTest, LetterSpacingNeverLeavesLessThanOneUnit) {
    for (const auto& [space, advance, enSpace] :
         {std::tuple{0, 100, 100}, std::tuple{15, 115, 115}, std::tuple{-95, 5, 5}, std::tuple{-1000, 1, 0}}) {
        const auto probe = Measure({{GlyphInt::Height, 200}, {GlyphInt::AbsLetterSpace, space}});
        EXPECT_EQ(probe->GetCharAtts(u'A').GetAdvance(), advance) << space;
        EXPECT_EQ(probe->GetCharAtts(0x2002).c, enSpace) << space;
        EXPECT_EQ(probe->GetCharAtts(0x200B).c, space < 1 ? 0 : space) << space;
    }
}

// Kerning needs a minimum above 0 and a height that reaches it: at height 200 a minimum of 200
// still kerns and 201 does not. A minimum of 0 turns kerning off instead of allowing it at each
// size.
TEST_F(MeasurementsTest, KerningFollowsMinKerningHeight) {
    for (const auto& [minimum, kerns] : {std::pair{0, false}, std::pair{100, true}, std::pair{200, true}, std::pair{201, false}}) {
        const auto probe = Measure({{GlyphInt::Height, 200}, {GlyphInt::MinKerningHeight, minimum}});
        EXPECT_EQ(probe->CanKern(), kerns) << minimum;
        EXPECT_EQ(probe->GetKern(u'A', probe.get(), u'V'), kerns ? -20 : 0) << minimum;
        EXPECT_EQ(probe->GetKern(u'V', probe.get(), u'A'), 0);
    }
    const auto kerning = Measure({{GlyphInt::Height, 200}, {GlyphInt::MinKerningHeight, 1}});
    const auto otherFace = Measure({{GlyphInt::Height, 200}, {GlyphInt::MinKerningHeight, 1}}, {}, u"Vantri Fixed Bitmap");
    // Both faces hold the same A-V pair, yet there is no kerning across them, because the two
    // letters come from different fonts.
    EXPECT_EQ(kerning->GetKern(u'A', otherFace.get(), u'V'), 0);
}

TEST_F(MeasurementsTest, BoundingBoxTurnedByNinetyDegrees) {
    const auto probe = Measure({{GlyphInt::Height, 200}, {GlyphInt::Orientation, 900}});
    EXPECT_TRUE(probe->HasBBoxLogic());
    // Starting with the limits reversed makes the box empty, so the first glyph added sets all
    // four sides. Starting from zeros would pull the origin into the result.
    CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    // Orientation is in tenths of a degree. With y pointing down, the quarter turn takes (x, y) to
    // (y, -x): the corners (10, -141) and (90, 0) become (-141, -10) and (0, -90). Moving them by
    // (1000, 500) gives the left 859, top 410, right 1000 and bottom 490.
    probe->AddBBox(&box, CPoint(1000, 500), CRect(0, 0, 0, 0), u'A', nullptr, 0);
    // The glyph box (10, -141)-(90, 0) turned a quarter anticlockwise about the origin.
    EXPECT_EQ(box, CRect(859, 410, 1000, 490));

    const auto upright = Measure({{GlyphInt::Height, 200}});
    EXPECT_FALSE(upright->HasBBoxLogic());
    CRect straight(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    upright->AddBBox(&straight, CPoint(1000, 500), CRect(0, 0, 0, 0), u'A', nullptr, 0);
    EXPECT_EQ(straight, CRect(1010, 359, 1090, 500));
}

TEST_F(MeasurementsTest, NoHeightMeasuresNothing) {
    const auto probe = Measure({{GlyphInt::Height, 0}});
    EXPECT_EQ(probe->GetAscent(), 0);
    EXPECT_EQ(probe->GetCharAtts(u'A').GetAdvance(), 0);
}

// The magnitude of INT_MIN does not fit in an int, so a plain negation would overflow; the height
// is held at INT_MAX instead.
TEST_F(MeasurementsTest, TheLowestHeightMeasuresAsTheHighestCellHeight) {
    const auto probe = Measure({{GlyphInt::Height, INT_MIN}});
    LOGFONTW lf;
    probe->FillLogFont(&lf, false);
    EXPECT_EQ(lf.lfHeight, INT_MAX);
}

// The largest size at a precision that scales every measurement back up: each stays within
// 2^29 units, so a glyph's widths and the letter space add up without leaving an int.
TEST_F(MeasurementsTest, HugeScalesStayWithinBounds) {
    const auto probe = Measure({{GlyphInt::Height, INT_MAX}, {GlyphInt::AbsLetterSpace, INT_MAX}}, {}, u"Vantri Fixed",
                               2.8e78);
    const CCharAtts a = probe->GetCharAtts(u'a');
    EXPECT_LE(a.a, 1 << 29);
    EXPECT_LE(a.ascent, 1 << 29);
    // An int sum that wrapped round would come out negative, so it is enough to ask that the
    // advances are not below 0.
    EXPECT_GE(a.GetAdvance(), 0);
    EXPECT_GE(probe->GetAverageWidth(), 0);
    EXPECT_GE(probe->GetCharAtts(u' ').GetAdvance(), 0);
}

} // namespace

namespace {

// Has no fixed backend of its own, which lets the tests reach an installed font.
class RealFontMeasurementsTest : public SharedAttsTest::BareSheetTest {};

// A real outline font: every measurement is the metrics font's value divided by the scale, and
// the metrics font of a large size is made 375 units tall.
TEST_F(RealFontMeasurementsTest, LargeSizesAreMeasuredOnA375UnitFontAndScaledBack) {
    for (const auto& [height, metricsHeight] : {std::pair{200, 200}, std::pair{1000, 375}}) {
        const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
        delta->Add(GlyphString::FontFace, u"Liberation Sans");
        delta->Add(GlyphFloat::RelWidth, 1.0);
        delta->Add(GlyphInt::Height, height);
        const Kernel::CPtr<CProbe> probe = new CProbe(delta.get());
        probe->SetStyleSheet(Sheet());
        probe->MakeImmutable();
        const double scale = double(metricsHeight) / height;
        EXPECT_DOUBLE_EQ(probe->GetScale(), scale);

        // Starting from the probe's own LOGFONTW keeps the face and the other settings the same,
        // so only the size differs. The negative height asks for the em height instead of the cell
        // height, and a width of 0 leaves the proportions to the font.
        LOGFONTW lf = probe->GetCache().GetLogFont();
        lf.lfHeight = -metricsHeight;
        lf.lfWidth = 0;
        const auto metrics = COsFontMetricsManager::Instance().Get(lf);
        ASSERT_TRUE(metrics);
        ASSERT_TRUE(metrics->GotOtm());
        const TEXTMETRICW& tm = metrics->GetTextMetricsW();
        const OUTLINETEXTMETRICW& otm = metrics->GetOutlineTextMetricsW();
        // Dividing by the scale brings the value back to the real size: at height 1000 the scale
        // is 0.375, so 300 measured units become 800. Halves are rounded up, and the same helper
        // is used here because another rounding could differ by one unit.
        EXPECT_EQ(probe->GetAscent(), RoundHalfUpToInt(tm.tmAscent / scale)) << height;
        EXPECT_EQ(probe->GetDescent(), RoundHalfUpToInt(tm.tmDescent / scale)) << height;
        EXPECT_EQ(probe->GetAverageWidth(), RoundHalfUpToInt(tm.tmAveCharWidth / scale)) << height;
        EXPECT_EQ(probe->GetUnderscorePosition(), RoundHalfUpToInt((1.0 - otm.otmsUnderscorePosition) / scale));
        EXPECT_EQ(probe->GetStrikeoutPosition(), RoundHalfUpToInt((1.0 - otm.otmsStrikeoutPosition) / scale));
        const CCharAtts* source = metrics->GetCharAtts(u'H');
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(probe->GetCharAtts(u'H').b, UINT(RoundHalfUpToInt(source->b / scale))) << height;
    }
}

} // namespace
