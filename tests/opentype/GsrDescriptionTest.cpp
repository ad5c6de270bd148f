// What the substitution kinds tell about themselves: descriptions within a length, costs, the
// largest alternate set, and their property texts (for inspection only: never read back).
#include "opentype/GsubTestUtil.h"

#include "attributes/PropertyHelpers.h"
#include "kernel/ClassProperty.h"
#include "opentype/GsrContextualCoverage.h"
#include "opentype/GsrContextualGlyphIndex.h"
#include "opentype/GsrLigature.h"
#include "opentype/GsrSingle.h"
#include "win/FixedFontBackend.h"

#include <gtest/gtest.h>

namespace GsubTest {

using namespace Vantri;

namespace {

using Platform::RecordingAssertHandler;

constexpr int G(char16_t c) { return int(c) - 0x1F; }

class GsrDescriptionTest : public testing::Test {
protected:
    // The first subtable of the lookup, glyphs made through the fixed face's map; lookup 1, which
    // records may name, is a single substitution.
    Kernel::CPtr<CGsrBase> SubtableOf(const Node& lookup) {
        CGsub gsub;
        gsub.scripts = {{"DFLT", {{"", {0}}}}};
        gsub.features = {{"liga", {0}}};
        gsub.lookups = {lookup, Lookup(1, {Single1(Coverage1({10}), 1)})};
        const CParsed parsed = ParseBytes(Build(gsub), m_map);
        for (const auto& report : parsed.reports)
            ADD_FAILURE() << report.message.ToUtf8() << " " << report.file << " " << report.line;
        return parsed.rules.GetRecords().at(0).lookups.at(0)->GetSubtables().at(0);
    }

    Platform::ScopedFontBackend m_backend{std::make_shared<Platform::FixedFontBackend>()};
    ZKTrueTypeUnicodeCMap m_map{FontOf(u"Vantri Fixed")};
};

TEST_F(GsrDescriptionTest, DescriptionsStopBeforeTheMaximum) {
    const auto single = SubtableOf(Lookup(1, {Single1(Coverage1({G(u'a'), G(u'b'), G(u'c')}), 1)}));
    EXPECT_EQ(single->Describe(m_map, 100), CString(u"a b c"));
    EXPECT_EQ(single->Describe(m_map, 5), CString(u"a b"));  // a third would make 3 + 2 = 5
    const int f = G(u'f');
    const auto ligature = SubtableOf(Lookup(4, {Ligature(Coverage1({f}), {{{900, {f, G(u'i')}}, {901, {G(u'l')}}}})}));
    EXPECT_EQ(ligature->Describe(m_map, 100), CString(u"ffi fl"));
    EXPECT_EQ(ligature->Describe(m_map, 6), CString(u"ffi"));  // 3 + 2 + 1 = 6
    const auto glyphs = SubtableOf(Lookup(6, {Chain1(Coverage1({G(u'a')}), {{CRule{{G(u'x')}, {G(u'b')}, {G(u'c')}, {{0, 1}}}}})}));
    EXPECT_EQ(glyphs->Describe(m_map, 100), CString(u"xabc"));
    // Backtrack lists in reading order, then input and lookahead; character k of each, counted round.
    const auto coverages = SubtableOf(Lookup(6, {Chain3({Coverage1({G(u'x'), G(u'y')})}, {Coverage1({G(u'a')})},
                                                        {Coverage1({G(u'c'), G(u'd'), G(u'e')})}, {{0, 1}})}));
    EXPECT_EQ(coverages->Describe(m_map, 100), CString(u"xac yad xae"));
}

TEST_F(GsrDescriptionTest, CostsAndAlternates) {
    EXPECT_EQ(SubtableOf(Lookup(1, {Single1(Coverage1({10, 11, 12}), 1)}))->GetCost(), 3.0);
    EXPECT_EQ(SubtableOf(Lookup(4, {Ligature(Coverage1({10, 11}), {{{900, {11}}, {901, {12}}}, {{902, {10}}}})}))->GetCost(), 3.0);
    // Rules with records only: 1 x 2 x 3 + 1 x 1 x 1; the rule without records counts nothing.
    const auto context = SubtableOf(Lookup(6, {Chain1(Coverage1({10}), {{CRule{{}, {11}, {12, 13, 14}, {{0, 1}}},
                                                                       CRule{{}, {}, {}, {{0, 1}}}, CRule{{9}, {}, {}, {}}}})}));
    EXPECT_EQ(context->GetCost(), 7.0);
    EXPECT_EQ(SubtableOf(Lookup(5, {Context3({Coverage1({10, 11})}, {})}))->GetCost(), 0.0);
    EXPECT_EQ(SubtableOf(Lookup(3, {Alternate(Coverage1({10, 11}), {{1, 2}, {3, 4, 5, 6}})}))->GetMaxAlternates(), 4);
    EXPECT_EQ(SubtableOf(Lookup(1, {Single1(Coverage1({10}), 1)}))->GetMaxAlternates(), 1);
    EXPECT_EQ(Kernel::CPtr<CGsrLookup>(new CGsrLookup())->GetMaxAlternates(), 0);
}

TEST_F(GsrDescriptionTest, PropertyTextsAndNoReading) {
    const Node single = Single1(Coverage1({1000}), 1);
    const Node extension = Extension(4, Ligature(Coverage1({2000}), {{{3000, {2001}}}}));
    const CParsed parsed = ParseBytes(BuildSimple({{"liga", Lookup(7, {Extension(1, single), extension})}}));
    const CGsrLookup& lookup = *parsed.rules.GetRecords().at(0).lookups.at(0);
    Kernel::CClassPropertyNode node(u"Lookup");
    RecordingAssertHandler handler;
    EXPECT_TRUE(lookup.GetProperties(&node));
    CVariant feature;
    ASSERT_TRUE(node.ReadValue(u"Feature", feature));
    EXPECT_EQ(feature, OpenTypeFeature::ToVariant(OpenTypeFeature::MakeTag("liga")));
    std::vector<IClassProperty*> rules;
    node.GetChildren(rules, u"Rules");
    ASSERT_EQ(rules.size(), 2u);
    std::vector<CString> texts;
    ReadListProperty(rules[0], u"Rule", texts);
    EXPECT_EQ(texts, std::vector<CString>{CString(u"1000=>{G+03e9}; ")});
    ReadListProperty(rules[1], u"Rule", texts);
    EXPECT_EQ(texts, std::vector<CString>{CString(u"2000,2001,=>{G+0bb8}; ")});
    EXPECT_EQ(handler.GetCount(), 0u);
    // Nothing is ever read back, and a coverage is not written on its own.
    Kernel::CPtr<CGsrLookup> empty = new CGsrLookup();
    EXPECT_TRUE(empty->SetProperties(&node));
    EXPECT_TRUE(CGsrCoverage::GetEmpty()->GetProperties(&node));
    EXPECT_EQ(handler.GetCount(), 2u);
}

} // namespace
} // namespace GsubTest
