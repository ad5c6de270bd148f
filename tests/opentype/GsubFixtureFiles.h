// The committed readings of scripts/gsub-fixtures (tests/data/opentype): the fonts they describe
// and the rows of hb-shape's glyphs, for the tests that compare the engine with them.
#pragma once

#include "opentype/OpenTypeFeature.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace GsubTest {

struct CFont {
    const char16_t* face;
    const char* fixture;    // in tests/data/opentype
    bool listsAlternates;   // the fixture lists the alternate sets too
};
inline const CFont c_garamond = {u"EB Garamond 12", "EBGaramond12-Regular", false};
inline const CFont c_libertine = {u"Linux Libertine O", "LinLibertine_R", false};
inline const CFont c_context = {u"Vantri Gsub Context", "VantriGsubContext", true};
inline const CFont c_variations = {u"Vantri Gsub Variations", "VantriGsubVariations", true};
inline const CFont c_fonts[] = {c_garamond, c_libertine, c_context, c_variations};

inline std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline std::string FixturePath(const CFont& font, const char* suffix) {
    return std::string(VANTRI_TEST_DATA) + "/opentype/" + font.fixture + suffix;
}

// A row of a .shape.tsv: feature, text, hb-shape's glyphs and, for a language system other than
// the default, its tag.
struct CShapeRow {
    std::string feature;
    std::string text;
    std::string glyphs;
    std::string language;
};

inline std::vector<CShapeRow> ShapeRows(const CFont& font) {
    std::vector<CShapeRow> rows;
    for (const std::string& line : Lines(FixturePath(font, ".shape.tsv"))) {
        std::vector<std::string> fields;
        std::size_t from = 0;
        for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            fields.push_back(line.substr(from, tab - from));
        fields.push_back(line.substr(from));
        fields.resize(4);
        rows.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    return rows;
}

inline Vantri::OpenTypeFeature::Type TagOf(const std::string& text) {
    if (text.empty())
        return Vantri::OpenTypeFeature::Type(0);
    const std::string padded = (text + "    ").substr(0, 4);
    return Vantri::OpenTypeFeature::MakeTag(padded[0], padded[1], padded[2], padded[3]);
}

inline std::vector<int> Ids(const std::string& text) {
    std::istringstream words(text);
    std::vector<int> ids;
    for (int id = 0; words >> id;)
        ids.push_back(id);
    return ids;
}

} // namespace GsubTest
