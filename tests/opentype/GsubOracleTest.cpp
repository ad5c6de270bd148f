// The reader and the lookups against an independent reading: for EB Garamond 12, Linux
// Libertine O and two small fonts built where those lack a case (contexts of type 5, chaining
// formats 1-3, extensions, GSUB 1.1, ENG, rand, falt), the records, lookup kinds and first
// glyphs that fontTools reads from their GSUB tables, and the glyphs hb-shape gives single-run
// lines under one feature. scripts/gsub-fixtures built the small fonts (tests/data/fonts, from
// the feature files in tests/data/opentype/fonts) and wrote both readings (tests/data/opentype,
// with the tools' versions).
#include "opentype/GsubTestUtil.h"
#include "opentype/GsubFixtureFiles.h"
#include "opentype/GsubLineFixture.h"

#include "attributes/OpenTypeAtt.h"
#include "common/Font.h"
#include "model/ModelFixture.h"
#include "model/glyphs/GlyphGlyphIndex.h"
#include "opentype/GsrAlternate.h"
#include "opentype/GsrContextualCoverage.h"
#include "opentype/GsrContextualGlyphClass.h"
#include "opentype/GsrContextualGlyphIndex.h"
#include "support/ComposedLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace GsubTest {

using namespace Vantri;

namespace {

std::string LanguageText(OpenTypeFeature::Type tag) { return tag == 0 ? "dflt" : TagText(tag); }

// The kind of a subtable and the glyphs that start it, as the fixture writes them.
std::string SubtableText(const CGsrBase& subtable) {
    std::string name = subtable.GetRuntimeClass()->m_lpszClassName;
    name = name.substr(name.find("CGsr") + 4);
    std::string text = name;
    for (const CGsrCoverage::CRange& range : subtable.GetFirstGlyphCoverage()->GetRanges()) {
        for (int glyph = range.first; glyph <= range.last; ++glyph)
            text += " " + std::to_string(glyph);
    }
    return text;
}

// "alternates GLYPH ALTERNATE..." for each glyph the subtable covers, in glyph order.
void AddAlternateTexts(const CGsrBase& subtable, std::vector<std::string>& texts) {
    const auto* alternate = dynamic_cast<const CGsrAlternate*>(&subtable);
    if (alternate == nullptr)
        return;
    for (const CGsrCoverage::CRange& range : alternate->GetCoverage()->GetRanges()) {
        for (int glyph = range.first; glyph <= range.last; ++glyph) {
            std::string text = "alternates " + std::to_string(glyph);
            const CGsrBase::CGlyphList& set = alternate->GetSets().at(std::size_t(alternate->GetCoverage()->Find(glyph)));
            for (const Kernel::CPtr<CGlyph>& each : set) {
                // Glyphs with a character are made as characters; the fixtures' alternates have none.
                const CGlyphGlyphIndex* index = each->AsGlyphIndex();
                text += " " + (index != nullptr ? std::to_string(index->GetGlyphIndex()) : std::string("?"));
            }
            texts.push_back(text);
        }
    }
}

CGlyphSubstitutionRules RulesOf(const CFont& font) {
    CGlyphSubstitutionRules rules;
    const Platform::ZKFontDC context(FontOf(font.face));
    EXPECT_TRUE(context.IsValid());
    Platform::RecordingAssertHandler handler;
    COpenTypeGSubParser parser(&rules, context.GetDC(), CString(font.face));
    parser.Parse();
    EXPECT_EQ(handler.GetCount(), 0u) << font.fixture;
    return rules;
}

TEST(GsubOracleTest, TheReaderReadsWhatFontToolsReads) {
    for (const CFont& font : c_fonts) {
        const std::vector<std::string> fixture = Lines(FixturePath(font, ".gsub.txt"));
        ASSERT_GT(fixture.size(), 10u) << font.fixture;
        std::vector<std::string> records;
        std::map<int, std::vector<std::string>> subtables;
        std::map<int, std::vector<std::string>> alternates;
        int lookup = -1;
        for (const std::string& line : fixture) {
            std::istringstream words(line);
            std::string word;
            words >> word;
            if (word == "record") {
                records.push_back(line);
            } else if (word == "lookup") {
                words >> lookup;
            } else if (word == "subtable") {
                int type = 0;
                int format = 0;
                words >> type >> format;
                std::string rest;
                std::getline(words, rest);
                subtables[lookup].push_back(rest.substr(1));
            } else if (word == "alternates") {
                alternates[lookup].push_back(line);
            }
        }
        const CGlyphSubstitutionRules rules = RulesOf(font);
        std::vector<std::string> read;
        std::map<int, std::vector<std::string>> readSubtables;
        std::map<int, std::vector<std::string>> readAlternates;
        for (const auto& record : rules.GetRecords()) {
            std::string text = "record " + TagText(record.script) + " " + LanguageText(record.language) + " " +
                               TagText(record.feature);
            for (const Kernel::CPtr<CGsrLookup>& each : record.lookups) {
                text += " " + std::to_string(each->GetIndex());
                std::vector<std::string> kinds;
                std::vector<std::string> sets;
                for (const Kernel::CPtr<CGsrBase>& subtable : each->GetSubtables()) {
                    kinds.push_back(SubtableText(*subtable));
                    if (font.listsAlternates)
                        AddAlternateTexts(*subtable, sets);
                }
                readSubtables[int(each->GetIndex())] = kinds;
                if (!sets.empty())
                    readAlternates[int(each->GetIndex())] = sets;
            }
            read.push_back(text);
        }
        EXPECT_EQ(read, records) << font.fixture;
        EXPECT_EQ(readSubtables, subtables) << font.fixture;
        if (font.listsAlternates) {
            EXPECT_EQ(readAlternates, alternates) << font.fixture;
        }
    }
}

// Version 1.1 with feature variations is read as 1.0: the default lookups, the variations left
// out (the oracle line for ss08 shows the default substitute too).
TEST(GsubOracleTest, VersionOnePointOneIsReadAsOnePointZero) {
    const std::vector<std::string> fixture = Lines(FixturePath(c_variations, ".gsub.txt"));
    ASSERT_FALSE(fixture.empty());
    EXPECT_NE(fixture[0].find("GSUB version 0x00010001"), std::string::npos) << fixture[0];
    const CGlyphSubstitutionRules rules = RulesOf(c_variations);
    std::set<std::string> ss08;
    for (const std::string& text : RecordTexts(rules)) {
        if (text.find("/ss08:") != std::string::npos)
            ss08.insert(text);
    }
    EXPECT_EQ(ss08, (std::set<std::string>{"DFLT/-/ss08:4", "latn/-/ss08:4", "latn/ENG /ss08:4"}));
}

TEST(GsubOracleTest, EbGaramondKeepsThreeLanguageSystems) {
    const CGlyphSubstitutionRules rules = RulesOf(c_garamond);
    std::set<std::string> systems;
    for (const auto& record : rules.GetRecords())
        systems.insert(TagText(record.script) + "/" + LanguageText(record.language));
    EXPECT_EQ(systems, (std::set<std::string>{"DFLT/dflt", "latn/dflt", "latn/DEU "}));
    // One feature under DFLT and latn: two records with lookups of their own over one subtable.
    const auto find = [&](const char* script) {
        return std::find_if(rules.GetRecords().begin(), rules.GetRecords().end(), [&](const auto& record) {
            return TagText(record.script) == script && record.language == 0 && TagText(record.feature) == "liga";
        });
    };
    const auto dflt = find("DFLT");
    const auto latn = find("latn");
    ASSERT_TRUE(dflt != rules.GetRecords().end() && latn != rules.GetRecords().end());
    ASSERT_FALSE(dflt->lookups.empty());
    EXPECT_NE(dflt->lookups[0], latn->lookups[0]);
    EXPECT_EQ(dflt->lookups[0]->GetSubtables(), latn->lookups[0]->GetSubtables());
}

// Lines of the real fonts, laid by hand as composition would leave them.
class GsubShapeTest : public GsubLineFixture {
protected:
    CLinePart* Line(const CFont& font, const std::string& text, OpenTypeFeature::Type feature) {
        const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
        // The feature's value 1, as hb-shape was given it (alternate features choose by it).
        const Kernel::CPtr<COpenTypeAtt> settings = new COpenTypeAtt();
        settings->SetValue(feature, 1);
        delta->Add(GlyphAtt::OpenType, settings.get());
        return LineOf(text, CString(font.face), delta.get());
    }

    // The lookups of latn's system of the language (0: the default one) for the feature, else
    // DFLT's, in lookup order, each offered every state of the line once, as composition applies a
    // run's lookups.
    static void ApplyFeature(CLinePart* line, const CGlyphSubstitutionRules& rules, OpenTypeFeature::Type feature,
                             OpenTypeFeature::Type language = OpenTypeFeature::Type(0)) {
        std::vector<Kernel::CPtr<CGsrLookup>> lookups;
        for (const char* script : {"latn", "DFLT"}) {
            for (const auto& record : rules.GetRecords()) {
                if (lookups.empty() && TagText(record.script) == script && record.language == language &&
                    record.feature == feature)
                    lookups = record.lookups;
            }
        }
        std::stable_sort(lookups.begin(), lookups.end(), [](const auto& x, const auto& y) { return x->GetIndex() < y->GetIndex(); });
        for (const Kernel::CPtr<CGsrLookup>& lookup : lookups)
            OfferEveryState(line, *lookup, feature);
    }

    // The glyph ids shown: every state but the replaced ones and the paragraph end.
    static std::string ShownGlyphs(const CLinePart& line) {
        std::string ids;
        for (const CLayGlyphState& state : line) {
            if (state.IsParagraphEnd() || state.Get(GlyphBool::IsLaySubstituted))
                continue;
            ids += (ids.empty() ? "" : " ") + std::to_string(state.GetGlyphIndex());
        }
        return ids;
    }

};

// Every row but rand's, whose choice hb-shape makes at random. falt was given to hb-shape for the
// last glyph that is not a space only, where the engine's line end acts.
TEST_F(GsubShapeTest, SingleRunLinesGiveTheGlyphsHbShapeGives) {
    for (const CFont& font : c_fonts) {
        const CGlyphSubstitutionRules rules = RulesOf(font);
        const std::vector<CShapeRow> rows = ShapeRows(font);
        ASSERT_GE(rows.size(), 8u) << font.fixture;
        for (const CShapeRow& row : rows) {
            if (row.feature == "rand")
                continue;
            const OpenTypeFeature::Type tag = TagOf(row.feature);
            CLinePart* line = Line(font, row.text, tag);
            ApplyFeature(line, rules, tag, TagOf(row.language));
            EXPECT_EQ(ShownGlyphs(*line), row.glyphs)
                << font.fixture << " " << row.feature << " \"" << row.text << "\" " << row.language;
        }
    }
}

// rand at the value 1 (n = 1), in column 0 as the line's first part (c = 0, l = 0):
// h = ((s x 43) x 43) x 43 + 1 = 79507 s + 1, s counting the substitutes inserted before the
// glyph. a has three alternates (11 12 13): h mod 4 = (3 s + 1) mod 4; e two (14 15):
// h mod 3 = (s + 1) mod 3.
//   aaaa: s = 0 -> 1, 2 -> 7 mod 4 = 3, 4 -> 1, 6 -> 3.
//   eae:  e at 0 -> 1, a at 2 -> 3, e at 4 -> 5 mod 3 = 2.
// hb-shape's own choice only has to be one of the same alternates.
TEST_F(GsubShapeTest, RandChoosesOneOfTheAlternatesByPlace) {
    const std::map<std::string, std::string> byHand = {{"aaaa", "11 13 11 13"}, {"eae", "14 13 15"}};
    const std::map<int, std::set<int>> alternates = {{2, {11, 12, 13}}, {6, {14, 15}}};
    const CGlyphSubstitutionRules rules = RulesOf(c_variations);
    const OpenTypeFeature::Type rand = TagOf("rand");
    int seen = 0;
    for (const CShapeRow& row : ShapeRows(c_variations)) {
        if (row.feature != "rand")
            continue;
        ++seen;
        CLinePart* line = Line(c_variations, row.text, rand);
        const std::vector<int> original = Ids(ShownGlyphs(*line));
        ApplyFeature(line, rules, rand);
        const std::vector<int> engine = Ids(ShownGlyphs(*line));
        const std::vector<int> oracle = Ids(row.glyphs);
        ASSERT_EQ(engine.size(), original.size()) << row.text;
        ASSERT_EQ(oracle.size(), original.size()) << row.text;
        for (std::size_t i = 0; i < original.size(); ++i) {
            const std::set<int>& choices = alternates.at(original[i]);
            EXPECT_TRUE(choices.count(engine[i]) == 1) << row.text << " at " << i << ": " << engine[i];
            EXPECT_TRUE(choices.count(oracle[i]) == 1) << row.text << " at " << i << ": " << oracle[i];
        }
        EXPECT_EQ(ShownGlyphs(*line), byHand.at(row.text)) << row.text;
    }
    EXPECT_EQ(seen, 2);
}

} // namespace
} // namespace GsubTest
