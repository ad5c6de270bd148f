// The GSUB reader: the header gates, the byte order of tags, the script, language-system,
// feature and lookup walk, the sharing of subtables and coverages, and one report for each bad
// feature with the rest of the table intact.
#include "opentype/GsubTestUtil.h"

#include "base/Fonts.h"
#include "common/Font.h"
#include "opentype/GsrContextualCoverage.h"
#include "opentype/GsrContextualGlyphClass.h"
#include "opentype/GsrLigature.h"
#include "opentype/GsrSingle.h"
#include "win/FixedFontBackend.h"

#include <gtest/gtest.h>

#include <functional>

namespace GsubTest {

using namespace Vantri;

namespace {

using Platform::RecordingAssertHandler;
using OpenTypeFeature::MakeTag;

// A single substitution 10 -> 11 under liga.
Bytes OneFeatureTable(std::uint32_t version = 0x00010000) {
    CGsub gsub;
    gsub.version = version;
    // The empty language tag stands for the script's default system. The numbers behind it index
    // the features, and a feature's numbers index the lookups, so each table here is a chain of
    // indexes from script to lookup.
    gsub.scripts = {{"DFLT", {{"", {0}}}}};
    gsub.features = {{"liga", {0}}};
    gsub.lookups = {Lookup(1, {Single1(Coverage1({10}), 1)})};
    return Build(gsub);
}

TEST(OpenTypeGSubParserTest, TagsKeepTheirFirstCharacterInTheLowestByte) {
    EXPECT_EQ(DWORD(MakeTag("DFLT")), 0x544C4644u);
    EXPECT_EQ(DWORD(MakeTag("latn")), 0x6E74616Cu);
    EXPECT_EQ(DWORD(MakeTag("DAN ")), 0x204E4144u);
    CGsub gsub;
    // Language tags are padded to four characters with a blank, which ends up in the highest byte:
    // 0x20 in 0x204E4144.
    gsub.scripts = {{"latn", {{"DAN ", {0}}}}};
    gsub.features = {{"liga", {0}}};
    gsub.lookups = {Lookup(1, {Single1(Coverage1({10}), 1)})};
    const CParsed parsed = ParseBytes(Build(gsub));
    ASSERT_EQ(parsed.rules.GetRecords().size(), 1u);
    const auto& record = parsed.rules.GetRecords()[0];
    EXPECT_EQ(DWORD(record.script), 0x6E74616Cu);
    EXPECT_EQ(DWORD(record.language), 0x204E4144u);
    EXPECT_EQ(DWORD(record.feature), 0x6167696Cu);
}

// The table reaches the reader through two reads: the size, then the bytes.
TEST(OpenTypeGSubParserTest, HeaderGates) {
    struct Case {
        const char* name;
        std::function<Bytes()> table;  // empty: no table
        bool shortSecondRead;
        int records;
    };
    // The smallest table that passes: version 1.0 and three 16-bit offsets. The script and feature
    // lists both lie at 8, which is the lookup list's own offset field; its two zero bytes are
    // read there as a count of 0, so there is no script to walk.
    const Bytes tenBytes = {0x00, 0x01, 0x00, 0x00, 0x00, 0x08, 0x00, 0x08, 0x00, 0x00};
    const Case cases[] = {
        {"no table", nullptr, false, 0},
        {"9 bytes", [&] { return Bytes(tenBytes.begin(), tenBytes.end() - 1); }, false, 0},
        {"10 bytes: read, an empty script list", [&] { return tenBytes; }, false, 0},
        {"version 1.0", [] { return OneFeatureTable(0x00010000); }, false, 1},
        {"version 1.1 read as 1.0", [] { return OneFeatureTable(0x00010001); }, false, 1},
        {"version 2.0", [] { return OneFeatureTable(0x00020000); }, false, 0},
        {"a short second read", [] { return OneFeatureTable(); }, true, 0},
    };
    for (const Case& c : cases) {
        const Bytes table = c.table ? c.table() : Bytes();
        // Acts like the system call for font data: GDI_ERROR for a missing table, the size when
        // there is no buffer, otherwise the number of bytes copied.
        const auto source = [&](DWORD offset, void* buffer, DWORD size) -> DWORD {
            if (!c.table)
                return GDI_ERROR;
            if (buffer == nullptr)
                return DWORD(table.size());
            // One byte fewer than asked for, and the return value admits it; the reader must then
            // refuse the table and not parse a buffer whose end was not filled.
            const DWORD copied = c.shortSecondRead ? size - 1 : size;
            std::copy_n(table.begin() + offset, copied, static_cast<BYTE*>(buffer));
            return copied;
        };
        CGlyphSubstitutionRules rules;
        RecordingAssertHandler handler;
        COpenTypeGSubParser parser(&rules, ZKTrueTypeUnicodeCMap(), CString(u"Test"));
        // Parsing depends on a successful load, since the bytes are the parser's own buffer.
        if (parser.LoadTable(source))
            parser.Parse(parser.GetBytes().data(), parser.GetBytes().size());
        EXPECT_EQ(int(rules.GetRecords().size()), c.records) << c.name;
        // A table that is refused at the header is no error: nothing is reported, unlike a bad
        // feature further down.
        EXPECT_EQ(handler.GetCount(), 0u) << c.name;
    }
}

TEST(OpenTypeGSubParserTest, ATableOverSixteenMebibytesIsNotRead) {
    CGlyphSubstitutionRules rules;
    COpenTypeGSubParser parser(&rules, ZKTrueTypeUnicodeCMap(), CString(u"Test"));
    // Every call answers with one byte more than the limit and copies nothing, so the refusal has
    // to come from the size alone, before a buffer is made.
    const auto source = [](DWORD, void*, DWORD) { return DWORD(COpenTypeGSubParser::c_maxTableSize + 1); };
    EXPECT_FALSE(parser.LoadTable(source));
    EXPECT_TRUE(parser.GetBytes().empty());
}

// Through the measuring layer: the font's own table, and nothing for a font that maps no character.
TEST(OpenTypeGSubParserTest, ReadsTheSelectedFontsTableUnlessItMapsNoCharacter) {
    Platform::FixedFaceParams mapped;
    mapped.family = u"Vantri Gsub";
    // Table tags have their first character in the highest byte, the reverse of feature tags: 0x47
    // is the G of GSUB.
    mapped.tables = {{0x47535542, OneFeatureTable()}};
    Platform::FixedFaceParams unmapped = mapped;
    unmapped.family = u"Vantri Unmapped";
    // A lone surrogate is never mapped: the face maps no character at all.
    unmapped.firstChar = 0xD800;
    unmapped.lastChar = 0xD800;
    const Platform::ScopedFontBackend backend(std::make_shared<Platform::FixedFontBackend>(
        std::vector<Platform::FixedFaceParams>{mapped, unmapped}));
    for (const auto& [face, records] : {std::pair{u"Vantri Gsub", 1}, std::pair{u"Vantri Unmapped", 0}}) {
        const Platform::ZKFontDC context(FontOf(face));
        ASSERT_TRUE(context.IsValid());
        CGlyphSubstitutionRules rules;
        COpenTypeGSubParser parser(&rules, context.GetDC(), CString(face));
        // Without arguments the parser fetches the table itself through the device context, so
        // this covers the loading as well as the walk.
        parser.Parse();
        EXPECT_EQ(int(rules.GetRecords().size()), records) << CString(face).ToUtf8();
    }
}

TEST(OpenTypeGSubParserTest, KeepsOnlyTheKnownScriptsAndLanguageSystems) {
    // Tag 0 is the default language system, which has to count as known or a script's default
    // features would be lost.
    EXPECT_TRUE(COpenTypeGSubParser::IsKnownLanguageTag(OpenTypeFeature::Type(0)));
    for (const char* tag : {"DAN ", "DEU ", "ELL ", "ENG ", "ESP ", "FIN ", "FRA ", "ITA ", "NOR "})
        EXPECT_TRUE(COpenTypeGSubParser::IsKnownLanguageTag(MakeTag(tag[0], tag[1], tag[2], tag[3]))) << tag;
    // Tags are compared exactly. DEU without its blank has the string's terminator as fourth
    // character, so its highest byte is 0 and not 0x20, and deu differs in case.
    for (const char* tag : {"TRK ", "DEU", "deu ", "NLD "})
        EXPECT_FALSE(COpenTypeGSubParser::IsKnownLanguageTag(MakeTag(tag[0], tag[1], tag[2], tag[3]))) << tag;

    CGsub gsub;
    // Of these, cyrl and TRK are missing from the expected records, while the script of four zero
    // bytes is kept and shown as '-'. Its string needs the length 4, since a plain literal would
    // end at the first zero. The last number of ENG is its required feature, 0, which is liga.
    gsub.scripts = {{"DFLT", {{"", {0}}}},
                    {"cyrl", {{"", {0}}}},
                    {"latn", {{"", {0, 1}}, {"TRK ", {1}}, {"ENG ", {1}, 0}}},
                    {std::string("\0\0\0\0", 4), {{"", {1}}}}};
    gsub.features = {{"liga", {0}}, {"smcp", {0}}};
    gsub.lookups = {Lookup(1, {Single1(Coverage1({10}), 1)})};
    const CParsed parsed = ParseBytes(Build(gsub));
    // ENG's required feature comes before its list.
    EXPECT_EQ(RecordTexts(parsed.rules),
              (std::vector<std::string>{"DFLT/-/liga:0", "latn/-/liga:0", "latn/-/smcp:0", "latn/ENG /liga:0",
                                        "latn/ENG /smcp:0", "-/-/smcp:0"}));
    // Unknown scripts and languages are passed over in silence; only failures are reported.
    EXPECT_TRUE(parsed.reports.empty());
}

// Lookups are new for every reference; subtables and equal coverages are one object.
TEST(OpenTypeGSubParserTest, RecordsShareSubtablesAndEqualCoverages) {
    CGsub gsub;
    gsub.scripts = {{"DFLT", {{"", {0, 1}}}}, {"latn", {{"", {0}}}}};
    gsub.features = {{"liga", {0, 1}}, {"smcp", {1}}};
    // Lookup 0 and the first subtable of lookup 1 have the same range 10 to 12 in separate
    // coverage tables. The second subtable covers the same glyphs as a list, so the three
    // coverages differ in place or form but not in glyphs.
    gsub.lookups = {Lookup(1, {Single1(Coverage2({{10, 12, 0}}), 5)}),
                    Lookup(1, {Single2(Coverage2({{10, 12, 0}}), {30, 31, 32}), Single1(Coverage1({10, 11, 12}), 7)})};
    const CParsed parsed = ParseBytes(Build(gsub));
    ASSERT_EQ(RecordTexts(parsed.rules),
              (std::vector<std::string>{"DFLT/-/liga:0,1", "DFLT/-/smcp:1", "latn/-/liga:0,1"}));
    const auto& records = parsed.rules.GetRecords();
    const CGsrLookup* first = records[0].lookups[0];
    const CGsrLookup* again = records[2].lookups[0];
    // Both records name liga's lookup 0, once under DFLT and once under latn.
    EXPECT_NE(first, again);
    ASSERT_EQ(first->GetSubtables().size(), 1u);
    EXPECT_EQ(first->GetSubtables()[0], again->GetSubtables()[0]);
    // Lookup 1 is reached through liga and through smcp, and its first subtable is still one
    // object.
    EXPECT_EQ(records[0].lookups[1]->GetSubtables()[0], records[1].lookups[0]->GetSubtables()[0]);
    // Equal ranges at two offsets are one coverage; the list {10, 11, 12} holds three ranges and
    // is another.
    const auto coverageOf = [](const CGsrLookup* lookup, int i) {
        // The cast to a reference throws if the subtable is of another kind, so a wrong type fails
        // the test instead of giving a null pointer.
        return dynamic_cast<const CGsrSingle&>(*lookup->GetSubtables()[std::size_t(i)]).GetCoverage();
    };
    EXPECT_EQ(coverageOf(first, 0), coverageOf(records[0].lookups[1], 0));
    EXPECT_NE(coverageOf(first, 0), coverageOf(records[0].lookups[1], 1));
    // A listed glyph becomes a range of its own and neighbours are not merged. Coverages are
    // matched by their ranges, so three ranges of one glyph do not equal the single range 10 to
    // 12.
    EXPECT_EQ(coverageOf(records[0].lookups[1], 1)->GetRanges().size(), 3u);
    // A lookup carries the feature it was reached through, which is why it cannot be shared
    // between records as its subtables are: lookup 1 belongs to liga in one record and to smcp in
    // the other.
    EXPECT_EQ(first->GetFeature(), MakeTag("liga"));
    EXPECT_EQ(records[1].lookups[0]->GetFeature(), MakeTag("smcp"));
}

TEST(OpenTypeGSubParserTest, SingleDeltasWrapAroundSixteenBits) {
    // Substitutes are glyph plus delta modulo 65536, in coverage order: 0 - 1 gives 65535 and 2 -
    // 1 gives 1.
    const CParsed parsed = ParseBytes(BuildSimple({{"liga", Lookup(1, {Single1(Coverage1({0, 2}), -1)})}}));
    ASSERT_EQ(parsed.rules.GetRecords().size(), 1u);
    const auto* single = dynamic_cast<const CGsrSingle*>(parsed.rules.GetRecords()[0].lookups[0]->GetSubtables()[0].get());
    ASSERT_NE(single, nullptr);
    ASSERT_EQ(single->GetSubstitutes().size(), 2u);
    EXPECT_EQ(single->GetSubstitutes()[0]->GetGlyphIndex(nullptr), 65535);
    EXPECT_EQ(single->GetSubstitutes()[1]->GetGlyphIndex(nullptr), 1);
}

TEST(OpenTypeGSubParserTest, AnExtensionIsItsTargetReadOnce) {
    // One node is used twice, as the target of the extension in lookup 0 and directly in lookup 1,
    // so both ways must end at the same subtable object.
    const Node single = Single1(Coverage1({10}), 1);
    CGsub gsub;
    gsub.scripts = {{"DFLT", {{"", {0}}}}};
    gsub.features = {{"liga", {0, 1}}};
    gsub.lookups = {Lookup(7, {Extension(1, single)}), Lookup(1, {single})};
    const CParsed parsed = ParseBytes(Build(gsub));
    ASSERT_EQ(RecordTexts(parsed.rules), (std::vector<std::string>{"DFLT/-/liga:0,1"}));
    const auto& lookups = parsed.rules.GetRecords()[0].lookups;
    EXPECT_EQ(lookups[0]->GetSubtables()[0], lookups[1]->GetSubtables()[0]);
    // No trace of the extension is left: callers see the kind of its target.
    EXPECT_NE(dynamic_cast<const CGsrSingle*>(lookups[0]->GetSubtables()[0].get()), nullptr);
}

TEST(OpenTypeGSubParserTest, AClassSetOfOffsetZeroHasNoRules) {
    // Glyph 10 is in class 1 and glyph 11 in class 3. The four sets below belong to classes 0 to
    // 3, and just class 1 has a rule: no further input, then lookup 1 at position 0. Glyph 11 is
    // covered but its set is absent, which is legal and must not fail the feature.
    const Node classes = ClassDef2({{10, 10, 1}, {11, 11, 3}});
    const Node context = Context2(Coverage1({10, 11}), classes, {{}, {CRule{{}, {}, {}, {{0, 1}}}}, {}, {}});
    CGsub gsub;
    gsub.scripts = {{"DFLT", {{"", {0}}}}};
    gsub.features = {{"calt", {0}}};
    gsub.lookups = {Lookup(5, {context}), Lookup(1, {Single1(Coverage1({10}), 1)})};
    const CParsed parsed = ParseBytes(Build(gsub));
    ASSERT_EQ(parsed.rules.GetRecords().size(), 1u);
    const auto* kind =
        dynamic_cast<const CGsrContextualGlyphClass*>(parsed.rules.GetRecords()[0].lookups[0]->GetSubtables()[0].get());
    ASSERT_NE(kind, nullptr);
    // Absent sets keep their place, because the rules are indexed by class; dropping them would
    // move later classes to wrong rules.
    ASSERT_EQ(kind->GetRules().size(), 4u);
    EXPECT_EQ(kind->GetRules()[1].size(), 1u);
    EXPECT_TRUE(kind->GetRules()[3].empty());
}

// ---- one bad feature among good ones ---------------------------------------------------------------

Node Raw(std::initializer_list<int> words) {
    // Writes each word as a 16-bit value with no checks, so that a case can spell out formats,
    // counts and offsets that are wrong.
    Node node = NewNode();
    for (int word : words)
        node->U16(word);
    return node;
}

// A lookup whose only subtable offset is the raw value.
Node LookupWithRawOffset(int type, int offset) { return Raw({type, 0, 1, offset}); }

// Each case is lookup 1 of the table, named by smcp between liga and onum, which are good.
struct BadCase {
    const char* name;
    std::function<Node()> lookup;
    // The source position the reader gives for this failure. It tells apart failures that share
    // one message text.
    CReport report;
};

std::vector<BadCase> BadCases() {
    using P = COpenTypeGSubParser;
    // Two glyphs, so that arrays of one or three entries disagree with the coverage in the count
    // cases.
    const auto cov = [] { return Coverage1({10, 11}); };
    // Each case has a single fault, so the expected check is the one that answers. In the single
    // format 3 case the words 3, 6, 0 are followed at byte 6 by a sound coverage of glyph 10,
    // leaving just the format to refuse. The lookup index 9 exceeds a list of three, and index 1
    // is the bad lookup itself. An extension offset of 0 points back at the extension. A class
    // definition that starts at 65535 with two values would need glyph 65536.
    std::vector<BadCase> cases = {
        {"lookup type 8", [&] { return Lookup(8, {Single1(cov(), 1)}); }, P::c_lookupTypeLine},
        {"lookup type 0", [&] { return Lookup(0, {Single1(cov(), 1)}); }, P::c_lookupTypeLine},
        {"an extension to type 8", [&] { return Lookup(7, {Extension(8, Single1(cov(), 1))}); }, P::c_lookupTypeLine},
        {"single format 3", [&] { return Lookup(1, {Raw({3, 6, 0, 1, 1, 10})}); }, P::c_formatLine},
        {"ligature format 2", [&] { return Lookup(4, {Raw({2, 6, 0, 1, 1, 10})}); }, P::c_formatLine},
        {"context format 4", [&] { return Lookup(5, {Raw({4, 0})}); }, P::c_formatLine},
        {"chaining format 0", [&] { return Lookup(6, {Raw({0, 0})}); }, P::c_formatLine},
        {"extension format 2", [&] { return Lookup(7, {Raw({2, 1, 0, 8})}); }, P::c_formatLine},
        {"coverage format 3", [&] { return Lookup(1, {Single1(Raw({3, 1, 10}), 1)}); }, P::c_formatLine},
        {"class definition format 3",
         [&] { return Lookup(5, {Context2(cov(), Raw({3, 0}), {})}); }, P::c_formatLine},
        {"single format 2 with one substitute for two glyphs",
         [&] { return Lookup(1, {Single2(cov(), {20})}); }, P::c_glyphCountLine},
        {"three sequences for two glyphs",
         [&] { return Lookup(2, {Multiple(cov(), {{20}, {21}, {22}})}); }, P::c_glyphCountLine},
        {"one alternate set for two glyphs",
         [&] { return Lookup(3, {Alternate(cov(), {{20}})}); }, P::c_glyphCountLine},
        {"one ligature set for two glyphs",
         [&] { return Lookup(4, {Ligature(cov(), {{{20, {11}}}})}); }, P::c_glyphCountLine},
        {"one rule set for two glyphs", [&] { return Lookup(5, {Context1(cov(), {{}})}); }, P::c_glyphCountLine},
        {"one chaining rule set for two glyphs", [&] { return Lookup(6, {Chain1(cov(), {{}})}); }, P::c_glyphCountLine},
        {"an empty sequence", [&] { return Lookup(2, {Multiple(cov(), {{20}, {}})}); }, P::c_zeroCountLine},
        {"ligature component count 0",
         [&] {
             // The words 20 and 0 are the ligature glyph and its component count. The count
             // includes the first glyph, which the coverage supplies, so 0 would mean -1 further
             // components to read.
             Node set = NewNode();
             set->U16(1).Off16(Raw({20, 0}));
             Node subtable = NewNode();
             subtable->U16(1).Off16(Coverage1({10})).U16(1).Off16(set);
             return Lookup(4, {subtable});
         },
         P::c_zeroCountLine},
        {"a context rule of no input glyph",
         [&] {
             // Input count 0 and lookup count 0. As with ligatures the input count includes the
             // covered first glyph, so the number of further glyphs would be -1.
             Node rule = Raw({0, 0});
             Node set = NewNode();
             set->U16(1).Off16(rule);
             Node subtable = NewNode();
             subtable->U16(1).Off16(Coverage1({10})).U16(1).Off16(set);
             return Lookup(5, {subtable});
         },
         P::c_zeroCountLine},
        {"a format-3 context of no input", [&] { return Lookup(5, {Context3({}, {})}); }, P::c_zeroCountLine},
        {"a format-3 chaining context of no input",
         [&] { return Lookup(6, {Chain3({cov()}, {}, {}, {})}); }, P::c_zeroCountLine},
        {"a subtable offset beyond the table", [&] { return LookupWithRawOffset(1, 0xFFF0); }, P::c_outsideTableLine},
        {"a coverage offset beyond the table", [&] { return Lookup(1, {Raw({1, 0xFFF0, 1})}); }, P::c_outsideTableLine},
        {"a glyph array beyond the table", [&] { return Lookup(1, {Single1(Raw({1, 0x7FFF, 10}), 1)}); },
         P::c_outsideTableLine},
        {"an extension offset beyond the table",
         [&] { return Lookup(7, {Raw({1, 1, 0x7FFF, 0xFFFF})}); }, P::c_outsideTableLine},
        {"a coverage offset of 0", [&] { return Lookup(1, {Raw({1, 0, 1})}); }, P::c_missingCoverageLine},
        {"a lookup index beyond the list",
         [&] { return Lookup(5, {Context3({cov()}, {{0, 9}})}); }, P::c_lookupIndexLine},
        {"a context that reaches itself",
         [&] { return Lookup(5, {Context3({cov()}, {{0, 1}})}); }, P::c_cycleLine},
        {"an extension to itself", [&] { return Lookup(7, {Raw({1, 1, 0, 0})}); }, P::c_cycleLine},
        {"an extension of type 7",
         [&] { return Lookup(7, {Extension(7, Extension(1, Single1(cov(), 1)))}); }, P::c_extensionTypeLine},
        {"overlapping coverage ranges",
         [&] { return Lookup(1, {Single1(Coverage2({{10, 12, 0}, {12, 14, 3}}), 1)}); }, P::c_coverageRangesLine},
        {"a coverage glyph listed twice", [&] { return Lookup(1, {Single1(Coverage1({10, 10}), 1)}); },
         P::c_coverageRangesLine},
        {"a coverage range that ends before it starts",
         [&] { return Lookup(1, {Single1(Coverage2({{12, 10, 0}}), 1)}); }, P::c_coverageRangesLine},
        {"a class definition beyond glyph 65535",
         [&] { return Lookup(5, {Context2(cov(), ClassDef1(65535, {1, 1}), {})}); }, P::c_classDefRangeLine},
    };
    return cases;
}

Bytes TableWithBadLookup(const Node& bad) {
    CGsub gsub;
    // The bad lookup must stay at index 1, since the case of a context that reaches itself names
    // that index. One good feature before it and one behind show that neither what was read nor
    // what follows is lost.
    gsub.scripts = {{"DFLT", {{"", {0, 1, 2}}}}};
    gsub.features = {{"liga", {0}}, {"smcp", {1}}, {"onum", {2}}};
    gsub.lookups = {Lookup(1, {Single1(Coverage1({10}), 1)}), bad, Lookup(4, {Ligature(Coverage1({10}), {{{30, {11}}}})})};
    return Build(gsub);
}

TEST(OpenTypeGSubParserTest, ABadFeatureIsReportedOnceAndSkipped) {
    // The complete text is compared: font name, feature tag and line breaks. It is the same for
    // all cases, as the fault is always under smcp.
    const CString message(u"Problem loading OpenType feature.\r\nFont: \"Test\"\r\nFeature: 'smcp'");
    for (const BadCase& c : BadCases()) {
        const CParsed parsed = ParseBytes(TableWithBadLookup(c.lookup()));
        // Stops the test if the count is wrong, because the next check reads the first report.
        ASSERT_EQ(parsed.reports.size(), 1u) << c.name;
        // File and line must match as well, or a case could pass by failing at some other check.
        EXPECT_EQ(parsed.reports[0], (RecordingAssertHandler::Report{message, "Vantri", c.report.file, c.report.line}))
            << c.name;
        EXPECT_EQ(RecordTexts(parsed.rules), (std::vector<std::string>{"DFLT/-/liga:0", "DFLT/-/onum:2"})) << c.name;
        // A record alone would not prove that the good feature is usable, so its lookup, subtable
        // and coverage are checked too.
        const auto& onum = parsed.rules.GetRecords().back().lookups;
        ASSERT_EQ(onum.size(), 1u) << c.name;
        ASSERT_EQ(onum[0]->GetSubtables().size(), 1u) << c.name;
        EXPECT_TRUE(onum[0]->GetFirstGlyphCoverage()->IsCovered(10)) << c.name;
    }
}

// Lookups nested deeper than the reader follows: each context applies the next lookup.
TEST(OpenTypeGSubParserTest, NestingBeyondTheLimitFailsTheFeature) {
    CGsub gsub;
    gsub.scripts = {{"DFLT", {{"", {0, 1}}}}};
    gsub.features = {{"liga", {0}}, {"calt", {1}}};
    gsub.lookups = {Lookup(1, {Single1(Coverage1({10}), 1)})};
    // Contexts 1 to depth each apply the lookup after them, one level more than the limit allows.
    // With a limit of 2 the chain would be 1, 2, 3 and then the plain lookup 4.
    const int depth = COpenTypeGSubParser::c_maxNesting + 1;
    for (int i = 1; i <= depth; ++i)
        gsub.lookups.push_back(Lookup(5, {Context3({Coverage1({10})}, {{0, i + 1}})}));
    // Gives the last context a valid target at index depth + 1. Without it the chain would fail
    // for its lookup index and not for its nesting; as no index repeats, it is no cycle either.
    gsub.lookups.push_back(Lookup(1, {Single1(Coverage1({10}), 1)}));
    const CParsed parsed = ParseBytes(Build(gsub));
    ASSERT_EQ(parsed.reports.size(), 1u);
    EXPECT_EQ(parsed.reports[0].line, COpenTypeGSubParser::c_nestingLine.line);
    EXPECT_EQ(RecordTexts(parsed.rules), (std::vector<std::string>{"DFLT/-/liga:0"}));
}

// A failure outside a feature's lookups ends the reading and keeps what was read.
TEST(OpenTypeGSubParserTest, AFeatureIndexBeyondTheListEndsTheReading) {
    CGsub gsub;
    // Feature 0 is read, then 7 exceeds a list of one. The second 0 and the whole of latn come
    // after the failure, so they must be missing from the records.
    gsub.scripts = {{"DFLT", {{"", {0, 7, 0}}}}, {"latn", {{"", {0}}}}};
    gsub.features = {{"liga", {0}}};
    gsub.lookups = {Lookup(1, {Single1(Coverage1({10}), 1)})};
    const CParsed parsed = ParseBytes(Build(gsub));
    ASSERT_EQ(parsed.reports.size(), 1u);
    EXPECT_EQ(parsed.reports[0].line, COpenTypeGSubParser::c_featureIndexLine.line);
    // The index 7 has no tag to show, so the message names the feature read last, liga, although
    // that one is sound and its record is kept.
    EXPECT_EQ(parsed.reports[0].message,
              CString(u"Problem loading OpenType feature.\r\nFont: \"Test\"\r\nFeature: 'liga'"));
    EXPECT_EQ(RecordTexts(parsed.rules), (std::vector<std::string>{"DFLT/-/liga:0"}));
}

TEST(OpenTypeGSubParserTest, AFailureBeforeAnyFeatureNamesNone) {
    Bytes table = OneFeatureTable();
    // Bytes 4 and 5 are the script list's offset, high byte first, so it becomes at least 0xFF00,
    // far beyond this small table.
    table[4] = 0xFF;  // the script list beyond the table
    const CParsed parsed = ParseBytes(table);
    ASSERT_EQ(parsed.reports.size(), 1u);
    // No feature has been reached yet, so the name between the quotes is empty, but the report is
    // still made.
    EXPECT_EQ(parsed.reports[0].message, CString(u"Problem loading OpenType feature.\r\nFont: \"Test\"\r\nFeature: ''"));
    EXPECT_TRUE(parsed.rules.empty());
}

// Every lookup reference makes a lookup: a table that names lookups without end stops at the budget.
TEST(OpenTypeGSubParserTest, TheLookupsMadePerFontAreBounded) {
    CGsub gsub;
    // A feature's lookup count is a 16-bit number, so one list could not hold 80000 references.
    // Naming a feature of 16000 five times gets there with a small table and a single real lookup.
    std::vector<int> many(16000, 0);
    gsub.features = {{"liga", many}};
    gsub.scripts = {{"DFLT", {{"", {0, 0, 0, 0, 0}}}}};
    gsub.lookups = {Lookup(1, {Single1(Coverage1({10}), 1)})};
    const CParsed parsed = ParseBytes(Build(gsub));
    // Four passes make 64000 lookups, which fit the budget; the fifth would bring them to 80000.
    // The feature that runs out is dropped whole, not kept with part of its lookups, and the four
    // finished records stay.
    EXPECT_EQ(parsed.rules.GetRecords().size(), 4u);
    // One report, not one for each refused lookup, since the reading stops there.
    ASSERT_EQ(parsed.reports.size(), 1u);
    EXPECT_EQ(parsed.reports[0].line, COpenTypeGSubParser::c_lookupBudgetLine.line);
}

} // namespace
} // namespace GsubTest
