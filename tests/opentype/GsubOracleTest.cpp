// The reader and the lookups against an independent reading: for EB Garamond 12 and Linux
// Libertine O, the records, lookup kinds and first glyphs that fontTools reads from their GSUB
// tables, and the glyphs hb-shape gives single-run lines under one feature. scripts/gsub-fixtures
// wrote both (tests/data/opentype, with the tools' versions).
#include "opentype/GsubTestUtil.h"

#include "attributes/OpenTypeAtt.h"
#include "common/Font.h"
#include "model/ModelFixture.h"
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
namespace {

struct CFont {
    const char16_t* face;
    const char* fixture;  // in tests/data/opentype
};
const CFont c_fonts[] = {{u"EB Garamond 12", "EBGaramond12-Regular"}, {u"Linux Libertine O", "LinLibertine_R"}};

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string FixturePath(const CFont& font, const char* suffix) {
    return std::string(VANTRI_TEST_DATA) + "/opentype/" + font.fixture + suffix;
}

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
            }
        }
        const CGlyphSubstitutionRules rules = RulesOf(font);
        std::vector<std::string> read;
        std::map<int, std::vector<std::string>> readSubtables;
        for (const auto& record : rules.GetRecords()) {
            std::string text = "record " + TagText(record.script) + " " + LanguageText(record.language) + " " +
                               TagText(record.feature);
            for (const Kernel::CPtr<CGsrLookup>& each : record.lookups) {
                text += " " + std::to_string(each->GetIndex());
                std::vector<std::string> kinds;
                for (const Kernel::CPtr<CGsrBase>& subtable : each->GetSubtables())
                    kinds.push_back(SubtableText(*subtable));
                readSubtables[int(each->GetIndex())] = kinds;
            }
            read.push_back(text);
        }
        EXPECT_EQ(read, records) << font.fixture;
        EXPECT_EQ(readSubtables, subtables) << font.fixture;
    }
}

TEST(GsubOracleTest, EbGaramondKeepsThreeLanguageSystems) {
    const CGlyphSubstitutionRules rules = RulesOf(c_fonts[0]);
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
class GsubShapeTest : public ModelTest::ModelFixture {
protected:
    GsubShapeTest() : m_layout(m_root->GetFactory()->NewLayout()), m_lines(m_layout.get()) {
        m_vantri->Append(m_layout.get());
        const Kernel::CPtr<CColumn> column = m_root->GetFactory()->NewColumn();
        column->SetFlowBox(CRect(0, 0, 2000, 100));
        m_layout->ClientAppend(column);
    }
    ~GsubShapeTest() override {
        DropLine();
        EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
    }

    CLinePart* Line(const CFont& font, const std::string& text, OpenTypeFeature::Type feature) {
        DropLine();
        m_vantri->SetText(CString::FromUtf8(text));
        const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
        delta->Add(GlyphString::FontFace, CString(font.face));
        delta->Add(GlyphFloat::RelWidth, 1.0);
        delta->Add(GlyphInt::Height, 20);
        // The feature's value 1, as hb-shape was given it (alternate features choose by it).
        const Kernel::CPtr<COpenTypeAtt> settings = new COpenTypeAtt();
        settings->SetValue(feature, 1);
        delta->Add(GlyphAtt::OpenType, settings.get());
        m_vantri->SetDeltas(nullptr, delta.get());
        m_line = m_lines.Expand(0);
        m_lines.Place(m_line, 0, CRect(0, 0, 2000, 20), 16);
        return m_line;
    }
    void DropLine() {
        if (m_line == nullptr)
            return;
        m_line->RemoveFromColumn();
        delete m_line;
        m_line = nullptr;
    }

    // The lookups of latn's default system for the feature (else DFLT's), in lookup order, each
    // offered every state of the line once, as composition applies a run's lookups.
    static void ApplyFeature(CLinePart* line, const CGlyphSubstitutionRules& rules, OpenTypeFeature::Type feature) {
        std::vector<Kernel::CPtr<CGsrLookup>> lookups;
        for (const char* script : {"latn", "DFLT"}) {
            for (const auto& record : rules.GetRecords()) {
                if (lookups.empty() && TagText(record.script) == script && record.language == 0 && record.feature == feature)
                    lookups = record.lookups;
            }
        }
        std::stable_sort(lookups.begin(), lookups.end(), [](const auto& x, const auto& y) { return x->GetIndex() < y->GetIndex(); });
        for (const Kernel::CPtr<CGsrLookup>& lookup : lookups) {
            for (int i = 0; i < line->size(); ++i) {
                CLinePart::iterator it = line->begin() + i;
                if (lookup->Apply(line, line->begin(), line->end(), feature, it))
                    i = int(it - line->begin());
            }
        }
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

    Kernel::CPtr<CLayout> m_layout;
    TestSupport::CComposedLines m_lines;
    CLinePart* m_line = nullptr;
};

TEST_F(GsubShapeTest, SingleRunLinesGiveTheGlyphsHbShapeGives) {
    for (const CFont& font : c_fonts) {
        const CGlyphSubstitutionRules rules = RulesOf(font);
        const std::vector<std::string> rows = Lines(FixturePath(font, ".shape.tsv"));
        ASSERT_GE(rows.size(), 10u) << font.fixture;
        for (const std::string& row : rows) {
            const std::size_t tab1 = row.find('\t');
            const std::size_t tab2 = row.find('\t', tab1 + 1);
            const std::string feature = row.substr(0, tab1);
            const std::string text = row.substr(tab1 + 1, tab2 - tab1 - 1);
            const std::string expected = row.substr(tab2 + 1);
            const OpenTypeFeature::Type tag = OpenTypeFeature::MakeTag(feature[0], feature[1], feature[2], feature[3]);
            CLinePart* line = Line(font, text, tag);
            ApplyFeature(line, rules, tag);
            EXPECT_EQ(ShownGlyphs(*line), expected) << font.fixture << " " << feature << " \"" << text << "\"";
        }
    }
}

} // namespace
} // namespace GsubTest
