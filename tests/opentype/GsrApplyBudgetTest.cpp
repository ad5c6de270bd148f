// What one application may cost: contexts that fan out through many records, or nest deeper than
// the budget allows, stop with one report instead of running without end.
#include "opentype/GsrMatchFixture.h"

#include "opentype/GsrApplyBudget.h"

namespace GsubTest {

using namespace Vantri;

namespace {

using GsrApplyBudgetTest = GsrMatchFixture;
using Platform::RecordingAssertHandler;

// Lookup 0 names lookup 1 `records` times, which names lookup 2 as often: alternates of a that,
// without settings, keep it. Every record matches again, so unbounded one glyph would apply
// records^2 lookups.
TEST_F(GsrApplyBudgetTest, AFanOutOfRecordsStopsAtTheBudget) {
    const int records = 1000;
    const std::vector<CRecord> toNext(records, CRecord{0, 1});
    const std::vector<CRecord> toSingle(records, CRecord{0, 2});
    CGsub gsub;
    gsub.scripts = {{"DFLT", {{"", {0}}}}};
    gsub.features = {{"calt", {0}}};
    gsub.lookups = {Lookup(5, {Context3({Coverage1({G(u'a')})}, toNext)}),
                    Lookup(5, {Context3({Coverage1({G(u'a')})}, toSingle)}),
                    Lookup(3, {Alternate(Coverage1({G(u'a')}), {{1000, 1001}})})};
    const Kernel::CPtr<CGsrLookup> lookup = LookupOf(Build(gsub));
    ASSERT_NE(lookup, nullptr);
    CLinePart* line = Line(u"a");
    RecordingAssertHandler handler;
    Run(line, *lookup, "calt");
    const auto reports = handler.GetReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(handler.HasReport(c_gsrLookupOverrun));
    EXPECT_EQ(Render(*line), "a\xC2\xB6");
}

// Twenty contexts, each applying the next, read fine but apply deeper than the budget's nesting.
TEST_F(GsrApplyBudgetTest, NestingBeyondTheBudgetStops) {
    CGsub gsub;
    gsub.scripts = {{"DFLT", {{"", {0}}}}};
    gsub.features = {{"calt", {0}}};
    const int depth = 20;
    for (int k = 0; k < depth; ++k)
        gsub.lookups.push_back(Lookup(5, {Context3({Coverage1({G(u'a')})}, {{0, k + 1}})}));
    gsub.lookups.push_back(Lookup(1, {Single1(Coverage1({G(u'a')}), 1000)}));
    const Kernel::CPtr<CGsrLookup> lookup = LookupOf(Build(gsub));
    ASSERT_NE(lookup, nullptr);
    CLinePart* line = Line(u"a");
    RecordingAssertHandler handler;
    Run(line, *lookup, "calt");
    EXPECT_EQ(handler.GetCount(), 1u);
    EXPECT_TRUE(handler.HasReport(c_gsrLookupOverrun));
    EXPECT_EQ(Render(*line), "a\xC2\xB6");
    // Within the budget the same chain substitutes.
    gsub.lookups.erase(gsub.lookups.begin() + 2, gsub.lookups.end() - 1);
    gsub.lookups[1] = Lookup(5, {Context3({Coverage1({G(u'a')})}, {{0, 2}})});
    line = Line(u"a");
    Run(line, *LookupOf(Build(gsub)), "calt");
    EXPECT_EQ(Render(*line), "[#1066]{a}\xC2\xB6");
}

} // namespace
} // namespace GsubTest
