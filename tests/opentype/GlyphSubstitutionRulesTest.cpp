// Choosing a run's lookups from a font's rule set, ordering them, and the host's questions about
// a font's features. The real cases use "Vantri Gsub Variations" (tests/data/opentype/fonts):
// smcp is lookup 0 in every default system and lookups 0 and 1 in latn/ENG, rand is lookup 2 (a
// alternates a.alt1-3, e alternates e.alt1-2), falt lookup 3, ss08 lookup 4; each listed by
// DFLT/dflt, latn/dflt and latn/ENG.
#include "opentype/GsubTestUtil.h"

#include "attributes/GlyphAttsFlat.h"
#include "attributes/OpenTypeAtt.h"
#include "common/Font.h"
#include "opentype/GsrLookups.h"

#include <gtest/gtest.h>

namespace GsubTest {

using namespace Vantri;

namespace {

using OpenTypeFeature::MakeTag;

// Checks the way from a rule set and a set of character values to the lookups that a run gets.
// Rules come either from RulesWith, which adds stub lookups by hand, or from Read, which parses a
// real font; FlatOf, SetFeature and InLanguage supply the values. GetLookups then fills a
// CGsrLookups, and OnComplete must run before the result is read, since the order and the dropping
// of repeats are tested on the completed collection. The helpers write that collection as text, by
// feature or by index, to compare with one string.
ULONG Tag(const char (&text)[5]) { return ULONG(DWORD(MakeTag(text))); }

TEST(GlyphSubstitutionRulesTest, LanguageCodesMatchTheirTags) {
    struct CRow {
        int language;
        ULONG tag;
        bool matches;
    };
    // Several codes may share one tag, as 1031, 2055 and 0x1000001 share DEU, so each row asks
    // whether a pair matches and does not look up one from the other. Three-letter tags carry a
    // trailing space because a tag has four characters.
    const CRow rows[] = {
        {0, 0, true},
        {1033, 0, false},                  // a language never names the default system
        {0, Tag("ENG "), false},
        {1030, Tag("DAN "), true},
        {1031, Tag("DEU "), true},
        {2055, Tag("DEU "), true},
        {0x1000001, Tag("DEU "), true},    // German before the reform
        {3079, Tag("DEU "), false},        // Austrian German is not listed
        {1032, Tag("ELL "), true},
        {1033, Tag("ENG "), true},
        {2057, Tag("ENG "), true},
        {3081, Tag("ENG "), true},
        {4105, Tag("ENG "), true},
        {1034, Tag("ESP "), true},
        {2058, Tag("ESP "), true},
        {1035, Tag("FIN "), true},
        {1036, Tag("FRA "), true},
        {3084, Tag("FRA "), true},
        {4108, Tag("FRA "), true},
        {1040, Tag("ITA "), true},
        {2064, Tag("ITA "), true},
        {1044, Tag("NOR "), true},
        {2068, Tag("NOR "), true},
        {1043, Tag("NLD "), false},        // Dutch has no row
        {1033, Tag("DEU "), false},
        {1033, Tag("eng "), false},        // tags compare exactly
    };
    for (const CRow& row : rows)
        EXPECT_EQ(MatchesLanguageTag(LanguageCode::Type(row.language), row.tag), row.matches)
            << row.language << " " << TagText(OpenTypeFeature::Type(int(row.tag)));
}

// A subtable that offers one alternate and covers nothing: enough to make a feature available.
class CStubSubtable : public CGsrBase {
public:
    // The coverage is set here because PrepareCoverage does nothing in this stub.
    CStubSubtable() { m_firstGlyphs = CGsrCoverage::GetEmpty(); }
    void PrepareCoverage(const ZKTrueTypeUnicodeCMap&) override {}
    bool Apply(CLinePart*, iterator, iterator&, iterator, OpenTypeFeature::Type) const override { return false; }
    bool ApplyToGlyphIds(int&, const WORD*, const WORD*, const WORD*&) const override { return false; }
};

// Takes index and feature separately, so that a test can give two features the same index or add
// lookups out of order.
Kernel::CPtr<CGsrLookup> LookupOf(ULONG index, const char (&feature)[5]) {
    return Kernel::CPtr<CGsrLookup>(new CGsrLookup(index, MakeTag(feature), new CStubSubtable()));
}

// Default systems only, one lookup per feature, numbered in the order given.
CGlyphSubstitutionRules RulesWith(std::initializer_list<const char*> features) {
    CGlyphSubstitutionRules rules;
    ULONG index = 0;
    // Indexes count up from 0 in the order of the list. As completing sorts by index, the chosen
    // features come out in the order in which the font offers them, falt excepted.
    for (const char* feature : features) {
        const OpenTypeFeature::Type tag = MakeTag(feature[0], feature[1], feature[2], feature[3]);
        // Language system 0 is the default one, which is what FlatOf asks for with language code
        // 0.
        rules.AddLookups(MakeTag("latn"), OpenTypeFeature::Type(0), tag,
                         {Kernel::CPtr<CGsrLookup>(new CGsrLookup(index++, tag, new CStubSubtable()))});
    }
    return rules;
}

struct CValues {
    bool smallCaps = false;
    bool allCaps = false;
    bool ligatures = false;
    bool fractions = false;
    SuperSub::Type superSub = SuperSub::None;
};

// Sets each value explicitly, also the ones that are off. Automatic features are on unless the
// caller says otherwise, and no OpenType settings are present until SetFeature adds them.
CGlyphAttsFlat FlatOf(const CValues& values, bool autoFeatures = true) {
    CGlyphAttsFlat flat;
    flat.Set(GlyphBool::IsSmallCaps, values.smallCaps);
    flat.Set(GlyphBool::IsAllCaps, values.allCaps);
    flat.Set(GlyphBool::IsLigatures, values.ligatures);
    flat.Set(GlyphBool::IsFractions, values.fractions);
    flat.Set(GlyphBool::IsAutoOpenTypeFeatures, autoFeatures);
    flat.Set(GlyphInt::SuperSubType, int(values.superSub));
    flat.Set(GlyphInt::LanguageCode, 0);
    return flat;
}

// Each call makes a new attribute that holds this one feature. A test that needs two features at
// once must build the attribute itself, as FaltComesAfterALaterIndex does.
void SetFeature(CGlyphAttsFlat& flat, const char (&feature)[5], int value) {
    Kernel::CPtr<COpenTypeAtt> settings(new COpenTypeAtt());
    settings->SetValue(MakeTag(feature), value);
    flat.Set(GlyphAtt::OpenType, Kernel::CValuePtr<CAtt>(settings->GetImmutable()));
}

// The features of the completed collection, in its order.
std::string ChosenFeatures(const CGlyphSubstitutionRules& rules, const CGlyphAttsFlat& flat) {
    const Kernel::CPtr<CGsrLookups> lookups(new CGsrLookups());
    rules.GetLookups(*lookups, flat);
    // Reading the lookups before this call would show them as they were added, not in their final
    // order.
    lookups->OnComplete();
    std::string text;
    for (const auto& lookup : lookups->GetLookups())
        text += (text.empty() ? "" : " ") + TagText(lookup->GetFeature());
    return text;
}

TEST(GlyphSubstitutionRulesTest, AutomaticFeaturesFollowTheCharacterValues) {
    struct CRow {
        const char* name;
        std::initializer_list<const char*> fontFeatures;
        CValues values;
        const char* chosen;
    };
    // The font lists also offer features that must stay out: liga and kern for plain text, dlig
    // when ligatures are on, numr for fractions. With small and all capitals together, case gives
    // way to the small capital features, so case, smcp, c2sc and c2pc yield "smcp c2sc". In the
    // last row c2sc is missing, yet c2pc stays out because smcp is present.
    const CRow rows[] = {
        {"plain text gets the unconditional ones", {"calt", "liga", "ccmp", "kern"}, {}, "calt ccmp"},
        {"ligatures add liga clig rlig", {"calt", "liga", "clig", "rlig", "dlig"}, {.ligatures = true}, "calt liga clig rlig"},
        {"fractions", {"frac", "numr"}, {.fractions = true}, "frac"},
        {"subscript", {"subs", "sups"}, {.superSub = SuperSub::Subscript}, "subs"},
        {"superscript", {"subs", "sups"}, {.superSub = SuperSub::Superscript}, "sups"},
        {"small caps prefer smcp", {"smcp", "pcap"}, {.smallCaps = true}, "smcp"},
        {"pcap stands in for a missing smcp", {"pcap"}, {.smallCaps = true}, "pcap"},
        {"all caps alone is case", {"case", "smcp", "c2sc"}, {.allCaps = true}, "case"},
        {"all small caps", {"case", "smcp", "c2sc", "c2pc"}, {.smallCaps = true, .allCaps = true}, "smcp c2sc"},
        {"c2pc stands in for c2sc and smcp", {"case", "c2pc", "pcap"}, {.smallCaps = true, .allCaps = true}, "c2pc pcap"},
        {"c2pc not while smcp is there", {"c2pc", "smcp"}, {.smallCaps = true, .allCaps = true}, "smcp"},
    };
    for (const CRow& row : rows) {
        const CGlyphSubstitutionRules rules = RulesWith(row.fontFeatures);
        EXPECT_EQ(ChosenFeatures(rules, FlatOf(row.values)), row.chosen) << row.name;
        // The same values must choose nothing once automatic features are off, as these sets have
        // no settings that could switch a feature on.
        EXPECT_EQ(ChosenFeatures(rules, FlatOf(row.values, false)), "") << row.name << ", automatic features off";
    }
}

TEST(GlyphSubstitutionRulesTest, SettingsSwitchFeaturesOnButNeverOff) {
    const CGlyphSubstitutionRules rules = RulesWith({"calt", "ss03", "liga"});
    CGlyphAttsFlat flat = FlatOf({}, false);
    // Asked of the values alone, without a rule set: with neither automatic features nor settings
    // there is nothing to look for in any font.
    EXPECT_FALSE(CGlyphSubstitutionRules::NeedsLookups(flat));
    SetFeature(flat, "ss03", 1);
    EXPECT_TRUE(CGlyphSubstitutionRules::NeedsLookups(flat));
    EXPECT_EQ(ChosenFeatures(rules, flat), "ss03");

    CGlyphAttsFlat automatic = FlatOf({});
    EXPECT_TRUE(CGlyphSubstitutionRules::NeedsLookups(automatic));
    // A setting of 0 does not take away what automatic features chose, so calt stays.
    SetFeature(automatic, "calt", 0);
    EXPECT_EQ(ChosenFeatures(rules, automatic), "calt");
}

TEST(GlyphSubstitutionRulesTest, CompletingOrdersByIndexFaltLastAndDropsRepeats) {
    const Kernel::CPtr<CGsrLookups> lookups(new CGsrLookups());
    // 0x10000 is 65536, just above the 16-bit indexes that a GSUB table can hold, so _lig and _fra
    // sort behind the font's own lookups; falt still goes behind them, in index order among its
    // own kind. The list's references end with the loop, so the collection must hold its own.
    for (const Kernel::CPtr<CGsrLookup>& lookup :
         {LookupOf(0x10000, "_lig"), LookupOf(2, "falt"), LookupOf(7, "liga"), LookupOf(4, "dnom"),
          LookupOf(4, "subs"), LookupOf(0x10001, "_fra"), LookupOf(1, "falt"), LookupOf(0, "calt")})
        lookups->AddLookup(lookup.get());
    lookups->OnComplete();
    std::string order;
    for (const auto& lookup : lookups->GetLookups())
        order += (order.empty() ? "" : " ") + TagText(lookup->GetFeature()) + std::to_string(lookup->GetIndex());
    // Of the two lookups 4, the one added first stays.
    EXPECT_EQ(order, "calt0 dnom4 liga7 _lig65536 _fra65537 falt1 falt2");
    // The lookup added for subs was dropped as a repeat of index 4, but the collection must still
    // answer that it contains the feature.
    EXPECT_TRUE(lookups->Contains(MakeTag("subs")));
    EXPECT_TRUE(lookups->Contains(MakeTag("dnom")));
    EXPECT_FALSE(lookups->Contains(MakeTag("smcp")));
}

// Googletest makes a new fixture object for each test, so the font is read and parsed anew every
// time and no test sees another's rules.
class VariationsRulesTest : public ::testing::Test {
protected:
    static CGlyphSubstitutionRules Read() {
        const LOGFONTW font = FontOf(u"Vantri Gsub Variations");
        CGlyphSubstitutionRules rules(font);
        const Platform::ZKFontDC context(font);
        // A fatal ASSERT needs a function that returns void, so this one, which returns the rules,
        // can only use EXPECT and carries on after a failure.
        EXPECT_TRUE(context.IsValid());
        // Must exist before the parser runs, so that reports made while parsing are counted; the
        // font is expected to cause none.
        Platform::RecordingAssertHandler handler;
        COpenTypeGSubParser parser(&rules, context.GetDC(), CString(u"Vantri Gsub Variations"));
        parser.Parse();
        EXPECT_EQ(handler.GetCount(), 0u);
        return rules;
    }

    // Automatic features are off, so only lookups of the named feature can appear. The language
    // replaces the 0 that FlatOf has set.
    static CGlyphAttsFlat InLanguage(int language, const char (&feature)[5]) {
        CGlyphAttsFlat flat = FlatOf({}, false);
        flat.Set(GlyphInt::LanguageCode, language);
        SetFeature(flat, feature, 1);
        return flat;
    }

    // Writes indexes where ChosenFeatures writes tags, because the two smcp lookups of ENG differ
    // only in their index.
    static std::string Indexes(const CGlyphSubstitutionRules& rules, const CGlyphAttsFlat& flat) {
        const Kernel::CPtr<CGsrLookups> lookups(new CGsrLookups());
        rules.GetLookups(*lookups, flat);
        lookups->OnComplete();
        std::string text;
        for (const auto& lookup : lookups->GetLookups())
            text += (text.empty() ? "" : " ") + std::to_string(lookup->GetIndex());
        return text;
    }

    const CGlyphSubstitutionRules m_rules = Read();
};

TEST_F(VariationsRulesTest, TheLanguageChoosesItsSystemOrTheDefaultOnes) {
    // A language that the font has a system for is its own effective language. Both 1033 and 2057
    // match the one ENG system, while 1043 and 3079 match none and fall back to None, which stands
    // for the default systems.
    EXPECT_EQ(m_rules.GetEffectiveLanguage(LanguageCode::Type(1033)), LanguageCode::Type(1033));
    EXPECT_EQ(m_rules.GetEffectiveLanguage(LanguageCode::Type(2057)), LanguageCode::Type(2057));
    EXPECT_EQ(m_rules.GetEffectiveLanguage(LanguageCode::Type(1043)), LanguageCode::None);
    EXPECT_EQ(m_rules.GetEffectiveLanguage(LanguageCode::Type(3079)), LanguageCode::None);
    // ENG's smcp has lookups 0 and 1, the default systems' only 0 (listed twice, kept once).
    EXPECT_EQ(Indexes(m_rules, InLanguage(1033, "smcp")), "0 1");
    EXPECT_EQ(Indexes(m_rules, InLanguage(1043, "smcp")), "0");
    EXPECT_EQ(Indexes(m_rules, InLanguage(3079, "smcp")), "0");
}

TEST_F(VariationsRulesTest, FeaturesOfALanguageInFirstRecordOrder) {
    std::string features;
    // Dutch uses the default systems. Both DFLT and latn list the four features, yet each appears
    // once, and not in lookup order, which would put smcp with its lookup 0 first.
    for (OpenTypeFeature::Type feature : m_rules.GetFeatures(LanguageCode::Type(1043)))
        features += TagText(feature) + " ";
    EXPECT_EQ(features, "falt rand smcp ss08 ");
}

TEST_F(VariationsRulesTest, FaltComesAfterALaterIndex) {
    CGlyphAttsFlat flat = InLanguage(0, "ss08");
    Kernel::CPtr<COpenTypeAtt> settings(new COpenTypeAtt());
    settings->SetValue(MakeTag("ss08"), 1);
    settings->SetValue(MakeTag("falt"), 1);
    // Replaces the setting made by InLanguage, which is why ss08 is set again above.
    flat.Set(GlyphAtt::OpenType, Kernel::CValuePtr<CAtt>(settings->GetImmutable()));
    // By index alone this would be "3 4".
    EXPECT_EQ(Indexes(m_rules, flat), "4 3");
}

TEST_F(VariationsRulesTest, AlternatesCountAndAvailability) {
    const LanguageCode::Type english = LanguageCode::Type(1033);
    // The count is 3 although e offers only two alternates.
    EXPECT_EQ(m_rules.GetAlternatesCount(english, MakeTag("rand")), 3);  // a: a.alt1-3
    EXPECT_EQ(m_rules.GetAlternatesCount(english, MakeTag("smcp")), 1);
    // A feature that the font lacks counts 0, while one with a plain substitution, such as smcp
    // above, counts 1.
    EXPECT_EQ(m_rules.GetAlternatesCount(english, MakeTag("liga")), 0);
    EXPECT_TRUE(m_rules.IsAvailable(english, MakeTag("ss08")));
    EXPECT_FALSE(m_rules.IsAvailable(english, MakeTag("liga")));
}

TEST_F(VariationsRulesTest, SamplesDescribeCheapRulesAndShowCostlyOnes) {
    const OpenTypeFeature::Type rand = MakeTag("rand");
    // rand covers a and e: cost 2, below 64 / 2, so its description.
    EXPECT_EQ(std::u16string(m_rules.GetSample(LanguageCode::None, rand, 64).GetString()), u"a e");
    // At this limit both questions get the same answer, the description of the covered characters.
    EXPECT_EQ(std::u16string(m_rules.GetAffects(LanguageCode::None, rand, 64).GetString()), u"a e");
    // With 4, 4 / 2 is not above 2: the samples score a and e, once each in texts 125-127, none
    // in 129, and twice in "vixens" and "quack" (lower-case only).
    EXPECT_EQ(std::u16string(m_rules.GetSample(LanguageCode::None, rand, 4).GetString()),
              u"Bright vixens jump; dozy fowl quack.");
    // A missing feature gives an empty string and not one of the sample texts.
    EXPECT_TRUE(m_rules.GetSample(LanguageCode::None, MakeTag("liga"), 64).IsEmpty());
}

// These functions are static and take no arguments, so their texts do not depend on a font or its
// rules.
TEST(GlyphSubstitutionRulesTest, DefaultSamples) {
    EXPECT_EQ(std::u16string(CGlyphSubstitutionRules::GetDefaultSampleLigatures().GetString()),
              u"Fi fi ffi g G oe st ij 0 123");
    EXPECT_EQ(std::u16string(CGlyphSubstitutionRules::GetDefaultSampleCase().GetString()),
              u"Abc def GHI (JKL) [MNO] 123");
    EXPECT_EQ(std::u16string(CGlyphSubstitutionRules::GetDefaultSampleNumeric().GetString()),
              u"1 2 (3) 1/2 456/7890 abc DEF");
}

} // namespace
} // namespace GsubTest
