// Coverages and class definitions: indexes by bisection and by rank, the bitmap, unions, and classes
// where ranges overlap or leave glyphs out.
#include "opentype/GsubTestUtil.h"

#include "opentype/GsrClassDef.h"
#include "opentype/GsrCoverage.h"
#include "opentype/GsrSingle.h"

#include <gtest/gtest.h>

namespace GsubTest {

using namespace Vantri;

namespace {

Kernel::CPtr<CGsrCoverage> CoverageOf(std::initializer_list<CRange> ranges) {
    Kernel::CPtr<CGsrCoverage> coverage = new CGsrCoverage();
    for (const CRange& range : ranges)
        coverage->AddRange(range.first, range.last, range.value);
    coverage->BuildBitmap();
    return coverage;
}

// {10-12} from index 0 and {20} from index 3: four glyphs over a span of eleven, one bitmap word.
TEST(GsrCoverageTest, FindsIndexesAndTestsTheBitmap) {
    const auto coverage = CoverageOf({{20, 20, 3}, {10, 12, 0}});
    EXPECT_EQ(coverage->GetGlyphCount(), 4u);
    EXPECT_EQ(coverage->GetBitmapBase(), 10);
    EXPECT_EQ(coverage->GetBitmapWords(), 1);
    const std::pair<int, int> indexes[] = {{9, -1}, {10, 0}, {11, 1}, {12, 2}, {13, -1}, {15, -1}, {19, -1}, {20, 3}, {21, -1}, {-1, -1}, {65535, -1}};
    for (const auto& [glyph, index] : indexes) {
        EXPECT_EQ(coverage->Find(glyph), index) << glyph;
        EXPECT_EQ(coverage->IsCovered(glyph), index >= 0) << glyph;
    }
    EXPECT_EQ(coverage->GetGlyph(3), 20);
    EXPECT_EQ(coverage->GetGlyph(4), -1);
}

// {30-33} from 0, {62-70} from 4, {100} from 13, numbered in glyph order: the bitmap from 30 has
// 62 as bit 32, the first of its second word, and 100 as bit 70, in its third.
TEST(GsrCoverageTest, IndexesCountTheGlyphsAcrossBitmapWords) {
    const auto coverage = CoverageOf({{30, 33, 0}, {62, 70, 4}, {100, 100, 13}});
    EXPECT_EQ(coverage->GetBitmapWords(), 3);  // (100 - 30 + 32) / 32
    const std::pair<int, int> indexes[] = {{29, -1}, {30, 0}, {33, 3}, {34, -1}, {61, -1}, {62, 4}, {63, 5},
                                           {70, 12}, {71, -1}, {99, -1}, {100, 13}, {101, -1}, {-1, -1}};
    for (const auto& [glyph, index] : indexes)
        EXPECT_EQ(coverage->Find(glyph), index) << glyph;
    // A range added after the bitmap is found at once, as are the others.
    coverage->AddRange(40, 41, 14);
    EXPECT_EQ(coverage->Find(41), 15);
    EXPECT_EQ(coverage->Find(62), 4);
    EXPECT_EQ(coverage->Find(100), 13);
}

TEST(GsrCoverageTest, TheBitmapSpansTheLastGlyph) {
    const auto coverage = CoverageOf({{0, 0, 0}, {65535, 65535, 1}});
    EXPECT_EQ(coverage->GetBitmapWords(), 2048);  // (65535 - 0 + 32) / 32
    EXPECT_TRUE(coverage->IsCovered(65535));
    EXPECT_FALSE(coverage->IsCovered(65536));
    EXPECT_FALSE(CGsrCoverage::GetEmpty()->IsCovered(0));
    // Before BuildBitmap nothing is covered, whatever Find says.
    Kernel::CPtr<CGsrCoverage> unbuilt = new CGsrCoverage();
    unbuilt->AddRange(5, 5, 0);
    EXPECT_EQ(unbuilt->Find(5), 0);
    EXPECT_FALSE(unbuilt->IsCovered(5));
}

// As the table lists them: glyph i of an unsorted list has index i; ranges keep their own start.
TEST(GsrCoverageTest, TheReaderKeepsTheTablesIndexes) {
    const Bytes table = BuildSimple({{"liga", Lookup(1, {Single1(Coverage1({20, 10, 15}), 1),
                                                           Single1(Coverage2({{30, 31, 5}, {40, 40, 0}}), 1)})}});
    const CParsed parsed = ParseBytes(table);
    ASSERT_EQ(parsed.rules.GetRecords().size(), 1u);
    const auto& subtables = parsed.rules.GetRecords()[0].lookups[0]->GetSubtables();
    const CGsrCoverage* listed = dynamic_cast<const CGsrSingle&>(*subtables[0]).GetCoverage();
    EXPECT_EQ(listed->Find(20), 0);
    EXPECT_EQ(listed->Find(10), 1);
    EXPECT_EQ(listed->Find(15), 2);
    const CGsrCoverage* gapped = dynamic_cast<const CGsrSingle&>(*subtables[1]).GetCoverage();
    EXPECT_EQ(gapped->Find(30), 5);
    EXPECT_EQ(gapped->Find(31), 6);
    EXPECT_EQ(gapped->Find(40), 0);
    // Only index 0 lies in the list of three substitutes: 40 -> 41.
    const auto& substitutes = dynamic_cast<const CGsrSingle&>(*subtables[1]).GetSubstitutes();
    ASSERT_EQ(substitutes.size(), 3u);
    EXPECT_EQ(substitutes[0]->GetGlyphIndex(nullptr), 41);
    EXPECT_FALSE(substitutes[1]);
    // The lookup's first glyphs are both coverages.
    const CGsrCoverage* first = parsed.rules.GetRecords()[0].lookups[0]->GetFirstGlyphCoverage();
    for (int glyph : {10, 15, 20, 30, 31, 40})
        EXPECT_TRUE(first->IsCovered(glyph)) << glyph;
    for (int glyph : {11, 32, 39})
        EXPECT_FALSE(first->IsCovered(glyph)) << glyph;
}

TEST(GsrCoverageTest, AUnionMergesOrAnswersOneOfBoth) {
    const auto a = CoverageOf({{10, 12, 0}, {30, 30, 3}});
    const auto b = CoverageOf({{13, 14, 0}, {20, 20, 2}, {29, 31, 3}});
    Kernel::CPtr<CGsrCoverage> empty = new CGsrCoverage();
    EXPECT_EQ(CGsrCoverage::Union(a, nullptr), a);
    EXPECT_EQ(CGsrCoverage::Union(nullptr, a), a);
    EXPECT_EQ(CGsrCoverage::Union(a, empty), a);
    EXPECT_EQ(CGsrCoverage::Union(empty, a), a);
    EXPECT_EQ(CGsrCoverage::Union(a, a), a);
    const auto joined = CGsrCoverage::Union(a, b);
    EXPECT_NE(joined, a);
    EXPECT_NE(joined, b);
    using R = CGsrCoverage::CRange;
    EXPECT_EQ(joined->GetRanges(), (std::vector<R>{{10, 14, 0, 4}, {20, 20, 5, 5}, {29, 31, 6, 8}}));
    EXPECT_EQ(joined->GetGlyphCount(), 9u);
    for (int glyph = 9; glyph <= 32; ++glyph)
        EXPECT_EQ(joined->IsCovered(glyph), a->IsCovered(glyph) || b->IsCovered(glyph)) << glyph;
    // Neither operand changed.
    EXPECT_EQ(a->GetRanges().size(), 2u);
    EXPECT_EQ(b->GetRanges().size(), 3u);
}

TEST(GsrCoverageTest, TheFirstRangeHoldingAGlyphGivesItsClass) {
    CGsrClassDef classes;
    classes.AddRange(10, 20, 1);
    classes.AddRange(15, 25, 2);
    classes.AddRange(12, 12, 3);
    classes.AddRange(30, 29, 4);
    classes.Seal();
    EXPECT_EQ(classes.GetMaxClass(), 4);
    const std::pair<int, int> expected[] = {{9, 0}, {10, 1}, {12, 1}, {15, 1}, {20, 1}, {21, 2}, {25, 2}, {26, 0}, {29, 0}, {30, 0}};
    for (const auto& [glyph, value] : expected)
        EXPECT_EQ(classes.GetClass(glyph), value) << glyph;
    EXPECT_EQ(classes.GetFirstGlyphOf(2), 15);
    EXPECT_EQ(classes.GetFirstGlyphOf(7), -1);
    EXPECT_EQ(CGsrClassDef().GetClass(10), 0);
}

} // namespace
} // namespace GsubTest
