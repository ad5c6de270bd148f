// Widths the breaker gives glyphs of real fonts, against a table made from the fonts' own hmtx and
// legacy kern tables with fontTools (tests/data/fontwidths).
#include "composition/LineBreaker.h"
#include "layout/Layout.h"
#include "model/ModelFixture.h"
#include "support/ComposedLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace CompositionTest {
namespace {

using namespace Vantri;

// One font's figures, both maps in font units. A pair missing from kerning counts as no kerning,
// but each sample character needs an entry in advances, which the test reads with at().
struct CFontTable {
    std::u16string family;
    int unitsPerEm = 0;
    std::map<char16_t, int> advances;
    std::map<std::pair<char16_t, char16_t>, int> kerning;
};

struct CWidthTable {
    std::u16string sample;
    std::vector<CFontTable> fonts;
};

// Advance and kern lines go to the font added last, so the file must name a font before its
// figures. A file that cannot be opened gives an empty table, which the test's font count catches.
CWidthTable ReadTable() {
    CWidthTable table;
    std::ifstream in(std::string(VANTRI_TEST_DATA) + "/fontwidths/widths.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "sample") {
            // Skips "sample" and one space, and keeps the spaces inside the sample. Bytes are
            // widened one by one, which is right for ASCII text.
            const std::string text = line.substr(7);
            table.sample.assign(text.begin(), text.end());
        } else if (kind == "font") {
            // A family name may hold spaces, so the units are split off at the last one: "font
            // Some Face 1000" has it at 14, and substr(5, 9) gives "Some Face".
            const std::size_t last = line.rfind(' ');
            const std::string family = line.substr(5, last - 5);
            table.fonts.push_back({std::u16string(family.begin(), family.end()), std::stoi(line.substr(last + 1)), {}, {}});
        } else if (kind == "advance") {
            std::string code;
            int units = 0;
            words >> code >> units;
            // Character codes are hexadecimal, so "41" is 'A'; the units are decimal.
            table.fonts.back().advances[char16_t(std::stoi(code, nullptr, 16))] = units;
        } else if (kind == "kern") {
            std::string left, right;
            int units = 0;
            words >> left >> right >> units;
            table.fonts.back().kerning[{char16_t(std::stoi(left, nullptr, 16)), char16_t(std::stoi(right, nullptr, 16))}] =
                units;
        }
    }
    return table;
}

// Halves go up for negative values too: -2.5 gives -2, where std::round would give -3. Kerning is
// often negative, so the difference shows.
int RoundHalfUp(double x) { return int(std::floor(x + 0.5)); }

class RealFontWidthsTest : public ModelTest::ModelFixture {
protected:
    RealFontWidthsTest() : m_layout(m_root->GetFactory()->NewLayout()), m_lines(m_layout.get()) {
        m_vantri->Append(m_layout.get());
        m_breaker.SetLayout(m_layout.get());
    }

    // The advances the breaker gives the sample in the face at the height.
    std::vector<int> Widths(const std::u16string& sample, const std::u16string& family, int height) {
        m_vantri->SetText(CString(sample));
        const Kernel::CPtr<CGlyphAttsDelta> face = CGlyphAttsDelta::Make();
        face->Add(GlyphString::FontFace, CString(family));
        face->Add(GlyphInt::Height, height);
        face->Add(GlyphInt::MinKerningHeight, 1);
        face->Add(GlyphFloat::RelWidth, 1.0);
        m_vantri->ApplyDelta(face.get());
        m_vantri->ApplyDelta(Delta(ParaFloat::RelOptSpace, 1.0).get());
        m_vantri->ApplyDelta(Delta(ParaFloat::TargetPrecision, 1.0).get());
        const std::unique_ptr<CLinePart> line(m_lines.Expand(0));
        // The box is far wider than the sample needs, so no line break falls inside it.
        line->SetFlowBox(CRect(0, 0, 1000000, 1000), 0, true);
        m_breaker.BreakLine(line.get(), false);
        std::vector<int> widths;
        for (int i = 0; i < int(sample.size()); ++i)
            widths.push_back(line->GetState(i).GetAdvance());
        return widths;
    }

    // Declared before m_lines, whose constructor takes this layout's pointer.
    Kernel::CPtr<CLayout> m_layout;
    TestSupport::CComposedLines m_lines;
    CLineBreaker m_breaker;
};

// Below the largest size fonts are measured at, the advance and the kerning are each the font's
// units scaled to the em and rounded to nearest, halves up.
TEST_F(RealFontWidthsTest, AdvancesAndKerningFollowTheFontsTables) {
    const CWidthTable table = ReadTable();
    ASSERT_EQ(table.fonts.size(), 2u);
    for (const CFontTable& font : table.fonts) {
        for (const int height : {200, 256, 333}) {
            const std::vector<int> widths = Widths(table.sample, font.family, height);
            const double scale = double(height) / font.unitsPerEm;
            for (std::size_t i = 0; i < table.sample.size(); ++i) {
                const char16_t c = table.sample[i];
                int expected = RoundHalfUp(font.advances.at(c) * scale);
                // Each glyph's advance carries the kerning with its right neighbour, and the last
                // has none. Both parts are rounded before adding: at 256 with 2048 units per em,
                // 1139 and -37 give 142 - 5 = 137, while rounding their sum would give 138.
                if (i + 1 < table.sample.size()) {
                    const auto kern = font.kerning.find({c, table.sample[i + 1]});
                    expected += kern != font.kerning.end() ? RoundHalfUp(kern->second * scale) : 0;
                }
                EXPECT_EQ(widths[i], expected)
                    << CString(font.family).ToUtf8() << " at " << height << ", " << i << " '" << char(c) << "'";
            }
        }
    }
}

} // namespace
} // namespace CompositionTest
