// A character set's lookups come from its font's rule set, made once per metrics object, and
// decide whether the engine's own small capitals stand back. "Vantri Gsub Variations" has smcp
// (lookup 0; lookups 0 and 1 in latn/ENG), rand (lookup 2, on with automatic features) and ss08
// (lookup 4), no c2sc.
#include "attributes/BareStyleSheets.h"
#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/OpenTypeAtt.h"
#include "attributes/OsFontMetrics.h"
#include "attributes/OsFontMetricsManager.h"
#include "opentype/GlyphSubstitutionRules.h"
#include "opentype/GsrLookups.h"
#include "opentype/GsubTestUtil.h"

#include <gtest/gtest.h>

#include <thread>

namespace GsubTest {

using namespace Vantri;

namespace {

using OpenTypeFeature::MakeTag;

// Builds character sets from a few values and checks which lookups they end up with, which rule
// set they hand out and how their small capitals are scaled. Measure turns a CSet into a frozen
// CGlyphAtts, and Indexes writes its lookups as text, so that an expectation reads like "0 1 2".
// The last test goes past the sets and asks one metrics object for its rules from several threads
// at once.
class GlyphAttsLookupsTest : public SharedAttsTest::BareSheetTest {
protected:
    struct CSet {
        bool smallCaps = false;
        bool autoFeatures = false;
        int language = 0;
        const char* setting = nullptr;
    };

    // The setting is read as four characters without a length check, so it must be a full tag such
    // as ss08; null leaves the OpenType attribute out of the delta.
    static Kernel::CPtr<CGlyphAtts> Measure(const CSet& set) {
        const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
        delta->Add(GlyphString::FontFace, CString(u"Vantri Gsub Variations"));
        delta->Add(GlyphFloat::RelWidth, 1.0);
        delta->Add(GlyphInt::Height, 20);
        delta->Add(GlyphInt::LanguageCode, set.language);
        delta->Add(GlyphBool::IsSmallCaps, set.smallCaps);
        delta->Add(GlyphBool::IsAutoOpenTypeFeatures, set.autoFeatures);
        if (set.setting != nullptr) {
            const Kernel::CPtr<COpenTypeAtt> settings(new COpenTypeAtt());
            settings->SetValue(MakeTag(set.setting[0], set.setting[1], set.setting[2], set.setting[3]), 1);
            delta->Add(GlyphAtt::OpenType, settings.get());
        }
        Kernel::CPtr<CGlyphAtts> atts(new CGlyphAtts(delta.get()));
        atts->SetStyleSheet(SharedAttsTest::BareSheet(1));
        atts->MakeImmutable();
        return atts;
    }

    // Dereferences the collection unchecked, so a caller must first know that it is not null.
    static std::string Indexes(const CGlyphAtts& atts) {
        std::string text;
        for (const auto& lookup : atts.GetGsrLookups()->GetLookups())
            text += (text.empty() ? "" : " ") + std::to_string(lookup->GetIndex());
        return text;
    }
};

TEST_F(GlyphAttsLookupsTest, TheFontsSmallCapitalsReplaceTheEnginesOwn) {
    struct CRow {
        const char* name;
        CSet set;
        const char* indexes;
        // Serves two checks: 1.0 also means that the set must contain smcp, while 0.8 goes with a
        // set that has no smcp lookup.
        double smallCapsScale;
    };
    const CRow rows[] = {
        {"no OpenType: synthetic small capitals", {.smallCaps = true}, "", 0.8},
        {"automatic features take smcp and rand", {.smallCaps = true, .autoFeatures = true}, "0 2", 1.0},
        {"in English, ENG's two smcp lookups", {.smallCaps = true, .autoFeatures = true, .language = 1033}, "0 1 2", 1.0},
        {"a stylistic set alone", {.smallCaps = true, .setting = "ss08"}, "4", 0.8},
    };
    for (const CRow& row : rows) {
        const Kernel::CPtr<CGlyphAtts> atts = Measure(row.set);
        // Even the first row, which chooses no lookup, expects an empty collection and not null.
        // The assertion also ends the test before Indexes would dereference a null.
        ASSERT_NE(atts->GetGsrLookups(), nullptr) << row.name;
        EXPECT_EQ(Indexes(*atts), row.indexes) << row.name;
        EXPECT_EQ(atts->LookupsContain(DWORD(MakeTag("smcp"))), row.smallCapsScale == 1.0) << row.name;
        EXPECT_DOUBLE_EQ(atts->GetSmallCapsScale(), row.smallCapsScale) << row.name;
    }
}

TEST_F(GlyphAttsLookupsTest, ASetHandsOutItsFontsRules) {
    const Kernel::CPtr<CGlyphAtts> atts = Measure({});
    const CGlyphSubstitutionRules* rules = atts->GetOpenTypeRules();
    ASSERT_NE(rules, nullptr);
    // The two sets differ in automatic features but name the same font at the same height, so the
    // same rule set is expected, compared by address.
    EXPECT_EQ(Measure({.autoFeatures = true})->GetOpenTypeRules(), rules);
    EXPECT_TRUE(rules->IsAvailable(LanguageCode::Type(0), MakeTag("ss08")));
    EXPECT_FALSE(rules->IsAvailable(LanguageCode::Type(0), MakeTag("c2sc")));
}

TEST_F(GlyphAttsLookupsTest, AFontsRulesAreMadeOnceForAllThreads) {
    // A size no other test asks for, so the metrics object is fresh.
    const Kernel::CValuePtr<COsFontMetrics> metrics =
        COsFontMetricsManager::Instance().Get(FontOf(u"Vantri Gsub Variations", -173));
    ASSERT_TRUE(metrics);
    const CGlyphSubstitutionRules* seen[4] = {};
    std::vector<std::thread> threads;
    // The lambda's reference is bound to the array element, so it stays valid after the iteration
    // ends. Each thread writes only its own slot and needs no lock.
    for (auto& each : seen)
        threads.emplace_back([&metrics, &each] { each = metrics->GetOpenTypeRules(); });
    // The slots may be read only after the joins, which put the threads' writes before the checks
    // below.
    for (std::thread& thread : threads)
        thread.join();
    // Without this check, four nulls would pass the comparison below.
    ASSERT_NE(seen[0], nullptr);
    EXPECT_FALSE(seen[0]->empty());
    for (const CGlyphSubstitutionRules* each : seen)
        EXPECT_EQ(each, seen[0]);
    EXPECT_EQ(metrics->GetOpenTypeRules(), seen[0]);
}

} // namespace
} // namespace GsubTest
