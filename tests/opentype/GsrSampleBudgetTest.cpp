// Sample counting through contexts is bounded as an application is: a table whose records fan out
// at every level would otherwise count for as long as records^depth, and a deep chain is cut at
// the same nesting. Counts worked by hand: each nested lookup asked takes one step of 16,384 (a
// position of an array of fewer than 512 ids); a lookup reached through n contexts is asked while
// n <= 16.
#include "opentype/GsubTestUtil.h"

#include "opentype/GsrApplyBudget.h"

#include <gtest/gtest.h>

namespace GsubTest {

using namespace Vantri;

namespace {

using Platform::RecordingAssertHandler;

// Lookups 0 to depth - 1 are contexts at glyph 0 with `fan` records each naming the next; the
// last is a single substitution of glyph 0, which counts one each time it is asked.
Bytes Nested(int depth, int fan) {
    CGsub gsub;
    gsub.scripts = {{"DFLT", {{"", {0}}}}};
    gsub.features = {{"calt", {0}}};
    for (int k = 0; k < depth; ++k)
        gsub.lookups.push_back(Lookup(5, {Context3({Coverage1({0})}, std::vector<CRecord>(fan, CRecord{0, k + 1}))}));
    gsub.lookups.push_back(Lookup(1, {Single1(Coverage1({0}), 1)}));
    return Build(gsub);
}

// A full subtree below lookup k costs fan x (1 + the subtree below k + 1) steps; the count is
// what the leaves asked before step 16,385 gave.
//   3 x 64: a first-level record costs 1 + 64 x 65 = 4161; three of them (12,483 steps) count
//     3 x 4096, the fourth's 3900 steps left hold 60 second-level records of 64: 16,128.
//   3 x 16: 16 + 256 + 4096 = 4368 steps, within the budget: 16^3 = 4096.
//   16 x 4: a record at level k costs 1 + c(k + 1), c(15) = 4, c(k) = 4 (1 + c(k + 1)); the walk
//     ends 9 levels down after 2 subtrees of 4^6, then 3 each of 4^5, 4^4, 4^3, 4^2, 2 of 4 and
//     one leaf: 8192 + 3072 + 768 + 192 + 48 + 8 + 1 = 12,281.
TEST(GsrSampleBudgetTest, CountingStopsAtTheBudget) {
    struct CRow {
        int depth;
        int fan;
        int count;
        bool reported;
    };
    const CRow rows[] = {
        {16, 1, 1, false}, {17, 1, 0, true}, {3, 16, 4096, false}, {3, 64, 16128, true}, {16, 4, 12281, true},
    };
    for (const CRow& row : rows) {
        const CParsed parsed = ParseBytes(Nested(row.depth, row.fan));
        ASSERT_TRUE(parsed.reports.empty()) << row.depth << " x " << row.fan;
        const Kernel::CPtr<CGsrLookup> lookup = parsed.rules.GetRecords().at(0).lookups.at(0);
        const WORD ids[] = {0};
        const WORD* at = ids;
        int counter = 0;
        RecordingAssertHandler handler;
        EXPECT_TRUE(lookup->ApplyToGlyphIds(counter, ids, ids + 1, at));
        EXPECT_EQ(counter, row.count) << row.depth << " x " << row.fan;
        EXPECT_EQ(handler.GetCount(), row.reported ? 1u : 0u) << row.depth << " x " << row.fan;
        EXPECT_EQ(handler.HasReport(c_gsrLookupOverrun), row.reported);
        // The budget is the outermost call's: the next starts afresh.
        counter = 0;
        at = ids;
        lookup->ApplyToGlyphIds(counter, ids, ids + 1, at);
        EXPECT_EQ(counter, row.count) << row.depth << " x " << row.fan;
    }
}

// Unbounded, each position of the samples would ask 4^16 lookups. Without a character map every
// character is glyph 0, so each position counts 12,281: the longest sample wins, the earlier of
// two of equal length.
TEST(GsrSampleBudgetTest, AHostileFontsSampleIsFound) {
    const CParsed parsed = ParseBytes(Nested(16, 4));
    RecordingAssertHandler handler;
    EXPECT_EQ(parsed.rules.GetSample(LanguageCode::Type(0), OpenTypeFeature::MakeTag("calt"), 100),
              CString(u"Bright vixens jump; dozy fowl quack."));
    EXPECT_TRUE(handler.HasReport(c_gsrLookupOverrun));
}

} // namespace
} // namespace GsubTest
