// The engine's own ligature and fraction lookups on lines of real fonts: which a run gets beside
// its font's own, what they join, and the built-up fraction's sizes. Glyph ids are the fonts' own
// (fontTools reads the same): Liberation Sans has no liga but fi 2277, fl 2278, IJ 244, ij 245
// (no ff, ffi, ffl) and the fraction slash 2046; DejaVu Sans Mono Oblique has no fraction slash,
// and U+00BD is its glyph 127; DejaVu Sans has liga in latn's default system (f+i 5042, no IJ)
// and a system ESP without it.
#include "opentype/GsubTestUtil.h"

#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/OsFontMetrics.h"
#include "attributes/OsFontMetricsManager.h"
#include "model/ModelFixture.h"
#include "opentype/GsrFraction.h"
#include "opentype/GsubLineFixture.h"
#include "opentype/GsrLookups.h"
#include "opentype/VantriGsrLookups.h"
#include "support/ComposedLines.h"

#include <gtest/gtest.h>

#include <thread>

namespace GsubTest {

using namespace Vantri;

namespace {

constexpr const char16_t* c_liberation = u"Liberation Sans";
constexpr const char16_t* c_mono = u"DejaVu Sans Mono";
constexpr const char16_t* c_dejaVu = u"DejaVu Sans";
constexpr int c_spanish = 1034;
constexpr int c_english = 1033;

// A line of one run, as composition expands it.
struct CRun {
    const char16_t* face;
    const char* text;
    bool ligatures = false;
    bool fractions = false;
    bool autoFeatures = false;
    int language = 0;
    int weight = 400;
    bool italic = false;
};

class VantriGsrLookupsTest : public GsubLineFixture {
protected:
    CLinePart* Line(const CRun& run) {
        const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
        delta->Add(GlyphInt::Weight, run.weight);
        delta->Add(GlyphBool::IsItalic, run.italic);
        delta->Add(GlyphInt::LanguageCode, run.language);
        delta->Add(GlyphBool::IsLigatures, run.ligatures);
        delta->Add(GlyphBool::IsFractions, run.fractions);
        delta->Add(GlyphBool::IsAutoOpenTypeFeatures, run.autoFeatures);
        return LineOf(run.text, CString(run.face), delta.get());
    }

    // The metrics of the face the set is drawn in.
    static Kernel::CValuePtr<COsFontMetrics> MetricsOf(const CGlyphAtts& atts) {
        LOGFONTW lf{};
        atts.FillLogFontMapped(&lf);
        return COsFontMetricsManager::Instance().Get(lf);
    }

    // The set's choice: the font's lookups first, then the engine's where the font has none.
    static Kernel::CPtr<CGsrLookups> ChooseLookups(const CGlyphAtts& atts) {
        const Kernel::CValuePtr<COsFontMetrics> metrics = MetricsOf(atts);
        const Kernel::CPtr<CGsrLookups> lookups = new CGsrLookups();
        const CGlyphAttsFlat& values = atts.GetCache();
        if (CGlyphSubstitutionRules::NeedsLookups(values))
            metrics->GetOpenTypeRules()->GetLookups(*lookups, values);
        if (CVantriGsrLookups::NeedsLookups(values))
            metrics->GetVantriGsrLookups()->GetLookups(*lookups, values);
        lookups->OnComplete();
        return lookups;
    }

    static std::string Indexes(const CGsrLookups& lookups) {
        std::string text;
        for (const auto& lookup : lookups.GetLookups())
            text += (text.empty() ? "" : " ") + std::to_string(lookup->GetIndex());
        return text;
    }

    // Each lookup in order offered every state of the line once.
    static void Apply(CLinePart* line, const CGsrLookups& lookups) {
        for (const auto& lookup : lookups.GetLookups())
            OfferEveryState(line, *lookup, lookup->GetFeature());
    }
    void ApplyChosen(CLinePart* line) { Apply(line, *ChooseLookups(*line->GetState(0).GetAtts())); }

    // The glyph ids shown: every state but the replaced ones and the paragraph end; with the
    // sizes, "id:height,weight,advance".
    static std::string Shown(const CLinePart& line, bool sizes = false) {
        std::string text;
        for (const CLayGlyphState& state : line) {
            if (state.IsParagraphEnd() || state.Get(GlyphBool::IsLaySubstituted))
                continue;
            text += (text.empty() ? "" : " ") + std::to_string(state.GetGlyphIndex());
            if (sizes) {
                const CGlyphAtts* atts = state.GetAtts();
                text += ":" + std::to_string(atts->Get(GlyphInt::Height)) + "," +
                        std::to_string(atts->Get(GlyphInt::Weight)) + "," +
                        std::to_string(atts->Get(GlyphInt::Advance));
            }
        }
        return text;
    }

};

const std::string c_ligatureIndex = std::to_string(CVantriGsrLookups::c_ligatureIndex);
const std::string c_fractionIndex = std::to_string(CVantriGsrLookups::c_fractionIndex);

// The font's own ligatures and fractions stand in for the engine's, in the run's language.
TEST_F(VantriGsrLookupsTest, TheEnginesLookupsOnlyWhereTheFontHasNone) {
    struct CRow {
        const char* name;
        CRun run;
        bool ligatures;  // the engine's
        bool fractions;
    };
    const CRow rows[] = {
        {"neither asked", {.face = c_liberation, .text = "x"}, false, false},
        {"ligatures asked", {.face = c_liberation, .text = "x", .ligatures = true}, true, false},
        {"fractions asked", {.face = c_liberation, .text = "x", .fractions = true}, false, true},
        {"both, with automatic features",
         {.face = c_liberation, .text = "x", .ligatures = true, .fractions = true, .autoFeatures = true}, true, true},
        {"Libertine's liga and frac",
         {.face = u"Linux Libertine O", .text = "x", .ligatures = true, .fractions = true, .autoFeatures = true},
         false, false},
        {"DejaVu in English: its liga",
         {.face = c_dejaVu, .text = "x", .ligatures = true, .autoFeatures = true, .language = c_english}, false, false},
        {"DejaVu in Spanish: no liga there",
         {.face = c_dejaVu, .text = "x", .ligatures = true, .autoFeatures = true, .language = c_spanish}, true, false},
    };
    for (const CRow& row : rows) {
        const Kernel::CPtr<CGsrLookups> lookups = ChooseLookups(*Line(row.run)->GetState(0).GetAtts());
        const std::string indexes = " " + Indexes(*lookups) + " ";
        EXPECT_EQ(indexes.find(" " + c_ligatureIndex + " ") != std::string::npos, row.ligatures) << row.name;
        EXPECT_EQ(indexes.find(" " + c_fractionIndex + " ") != std::string::npos, row.fractions) << row.name;
    }
}

// Longer ligatures first, each only where the font has every glyph: Liberation Sans has fi but
// neither ff nor ffi, so ffi is f and the ligature fi.
TEST_F(VantriGsrLookupsTest, LigaturesFromTheFontsPresentationForms) {
    struct CRow {
        const char* name;
        CRun run;
        const char* shown;
    };
    const CRow rows[] = {
        {"fi fl IJ ij", {.face = c_liberation, .text = "fi fl IJ ij", .ligatures = true}, "2277 3 2278 3 244 3 245"},
        {"ffi without ff and ffi", {.face = c_liberation, .text = "ffi", .ligatures = true}, "73 2277"},
        {"not asked", {.face = c_liberation, .text = "fi", .fractions = true}, "73 76"},
        {"Spanish DejaVu: the engine's, with IJ",
         {.face = c_dejaVu, .text = "ffi IJ", .ligatures = true, .autoFeatures = true, .language = c_spanish},
         "5044 3 244"},
        {"English DejaVu: the font's, without IJ",
         {.face = c_dejaVu, .text = "ffi IJ", .ligatures = true, .autoFeatures = true, .language = c_english},
         "5044 3 44 45"},
    };
    for (const CRow& row : rows) {
        CLinePart* line = Line(row.run);
        ApplyChosen(line);
        EXPECT_EQ(Shown(*line), row.shown) << row.name;
    }
}

// At height 20 and advance 0: both parts at height 10, weight at least 700; the numerator's
// advance 0 - 20 / 3 = -6. Liberation Sans: 1 is 20, 2 21, 3 22, 6 25, / 18, space 3. The slash
// becomes the fraction slash (2046) and keeps its own set.
TEST_F(VantriGsrLookupsTest, BuiltUpFractions) {
    struct CRow {
        const char* name;
        CRun run;
        const char* shown;
    };
    const CRow rows[] = {
        {"3/16", {.face = c_liberation, .text = "3/16", .fractions = true},
         "22:10,700,-6 2046:20,400,0 20:10,700,0 25:10,700,0"},
        {"typed fraction slash", {.face = c_liberation, .text = "3\xE2\x81\x84" "1", .fractions = true},
         "22:10,700,-6 2046:20,400,0 20:10,700,0"},
        {"division slash", {.face = c_liberation, .text = "1\xE2\x88\x95" "2", .fractions = true},
         "20:10,700,-6 2046:20,400,0 21:10,700,0"},
        {"weight 800 stays", {.face = c_liberation, .text = "1/2", .fractions = true, .weight = 800},
         "20:10,800,-6 2046:20,800,0 21:10,800,0"},
        {"only a space before", {.face = c_liberation, .text = " /2", .fractions = true},
         "3:20,400,0 18:20,400,0 21:20,400,0"},
        {"nothing behind", {.face = c_liberation, .text = "1/", .fractions = true}, "20:20,400,0 18:20,400,0"},
        {"a space behind", {.face = c_liberation, .text = "1/ 2", .fractions = true},
         "20:20,400,0 18:20,400,0 3:20,400,0 21:20,400,0"},
        {"parts end at spaces", {.face = c_liberation, .text = "a 1/2 b", .fractions = true},
         "68:20,400,0 3:20,400,0 20:10,700,-6 2046:20,400,0 21:10,700,0 3:20,400,0 69:20,400,0"},
        // The first denominator is passed before the second slash is tried, whose numerator
        // then is that 2 (behind the first fraction slash).
        {"1/2/3", {.face = c_liberation, .text = "1/2/3", .fractions = true},
         "20:10,700,-6 2046:20,400,0 21:10,700,-6 2046:20,400,0 22:10,700,0"},
    };
    for (const CRow& row : rows) {
        CLinePart* line = Line(row.run);
        ApplyChosen(line);
        EXPECT_EQ(Shown(*line, true), row.shown) << row.name;
    }
}

// A line re-expanded keeps its display sets but loses its substitutes; the fraction takes its
// sizes from the slash, so applying it again changes nothing.
TEST_F(VantriGsrLookupsTest, AFractionIsNotShrunkTwice) {
    CLinePart* line = Line({.face = c_liberation, .text = "3/16", .fractions = true});
    const Kernel::CPtr<CGsrLookups> lookups = ChooseLookups(*line->GetState(0).GetAtts());
    Apply(line, *lookups);
    const std::string once = Shown(*line, true);
    ASSERT_EQ(once, "22:10,700,-6 2046:20,400,0 20:10,700,0 25:10,700,0");
    const Kernel::CPtr<CGlyphAttsDelta> kept = CGlyphAttsDelta::Make();
    kept->Add(GlyphBool::IsLaySubstituted, false);
    line->Apply(line->begin(), line->end(), kept.get());
    for (int i = line->size() - 1; i >= 0; --i) {
        if (!line->GetState(i).IsLogical())
            line->Delete(line->begin() + i, line->begin() + i + 1);
    }
    ASSERT_EQ(Shown(*line, true), "22:10,700,-6 18:20,400,0 20:10,700,0 25:10,700,0");
    Apply(line, *lookups);
    EXPECT_EQ(Shown(*line, true), once);
}

// Without the fraction slash, the nine common fractions the font has precomposed.
TEST_F(VantriGsrLookupsTest, PrecomposedFractionsWithoutTheFractionSlash) {
    const struct {
        const char* text;
        const char* shown;
    } rows[] = {
        {"1/2", "127"},
        {"1/4 3/4", "126 3 128"},
        {"1/5", "20 18 24"},
    };
    for (const auto& row : rows) {
        CLinePart* line = Line({.face = c_mono, .text = row.text, .fractions = true, .italic = true});
        EXPECT_NE(MetricsOf(*line->GetState(0).GetAtts())->GetTextMetricsW().tmItalic, 0);
        ApplyChosen(line);
        EXPECT_EQ(Shown(*line), row.shown) << row.text;
    }
}

TEST_F(VantriGsrLookupsTest, AFontsOwnLookupsAreMadeOnceForAllThreads) {
    // A size no other test asks for, so the metrics object is fresh.
    const Kernel::CValuePtr<COsFontMetrics> metrics = COsFontMetricsManager::Instance().Get(FontOf(c_liberation, -171));
    ASSERT_TRUE(metrics);
    const CVantriGsrLookups* seen[4] = {};
    std::vector<std::thread> threads;
    for (auto& each : seen)
        threads.emplace_back([&metrics, &each] { each = metrics->GetVantriGsrLookups(); });
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_NE(seen[0], nullptr);
    for (const CVantriGsrLookups* each : seen)
        EXPECT_EQ(each, seen[0]);
    EXPECT_NE(seen[0]->GetLigatureLookup(), nullptr);
    EXPECT_EQ(seen[0]->GetLigatureLookup()->GetFeature(), OpenTypeFeature::VantriLigatures);
    ASSERT_NE(seen[0]->GetFractionLookup(), nullptr);
    EXPECT_EQ(seen[0]->GetFractionLookup()->GetFeature(), OpenTypeFeature::VantriFractions);
}

TEST(GsrFractionTest, TakesNoPartInSampleCounting) {
    const ZKTrueTypeUnicodeCMap map(FontOf(c_liberation));
    const Kernel::CPtr<CGsrFraction> fraction = new CGsrFraction(&map);
    ASSERT_TRUE(fraction->GetFirstGlyphCoverage()->IsCovered(2046));
    EXPECT_TRUE(fraction->GetFirstGlyphCoverage()->IsCovered(18));
    Platform::RecordingAssertHandler handler;
    const WORD ids[] = {20, 18, 21};
    const WORD* at = ids + 1;
    int counter = 0;
    EXPECT_FALSE(fraction->ApplyToGlyphIds(counter, ids, ids + 3, at));
    EXPECT_EQ(counter, 0);
    EXPECT_TRUE(handler.HasReport(c_gsrFractionNoGlyphIds));
}

} // namespace
} // namespace GsubTest
