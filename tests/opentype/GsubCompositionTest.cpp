// Whole documents composed into pages, each paragraph one row of hb-shape's readings with that
// row's feature switched on in its character formatting: the glyphs composition draws are the
// glyphs hb-shape gives (scripts/gsub-fixtures; every row but rand's, whose choice is random).
#include "opentype/GsubFixtureFiles.h"

#include "attributes/GlyphAttsDelta.h"
#include "attributes/OpenTypeAtt.h"
#include "layout/LinePart.h"
#include "model/ModelFixture.h"
#include "support/PageChain.h"

#include <gtest/gtest.h>

#include <map>

namespace GsubTest {
namespace {

using namespace Vantri;

// Languages of the rows that name a language system.
const std::map<std::string, int> c_languages = {{"ENG", 1033}};

class GsubCompositionTest : public ModelTest::ModelFixture {
protected:
    GsubCompositionTest() : m_layout(m_root->GetFactory()->NewLayout()) { m_vantri->Append(m_layout.get()); }
    void TearDown() override {
        m_layout->Uncompose(false);
        ModelFixture::TearDown();
    }

    // One paragraph a row, in the font at height 20 with the row's feature at value 1, or with
    // the formatting given in its place.
    void SetRows(const CFont& font, const std::vector<CShapeRow>& rows, const CGlyphAttsDelta* instead = nullptr) {
        std::string text;
        for (const CShapeRow& row : rows)
            text += (text.empty() ? "" : "\n") + row.text;
        m_vantri->SetText(CString::FromUtf8(text));
        const Kernel::CPtr<CGlyphAttsDelta> face = CGlyphAttsDelta::Make();
        face->Add(GlyphString::FontFace, CString(font.face));
        face->Add(GlyphFloat::RelWidth, 1.0);
        face->Add(GlyphInt::Height, 20);
        m_vantri->SetDeltas(nullptr, face.get());
        for (std::size_t i = 0; i < rows.size() && instead != nullptr; ++i) {
            CParagraph* paragraph = Paragraph(int(i));
            m_vantri->ApplyDelta(CLogPos(paragraph, 0), CLogPos(paragraph, paragraph->size() - 1), instead);
        }
        for (std::size_t i = 0; i < rows.size() && instead == nullptr; ++i) {
            const Kernel::CPtr<COpenTypeAtt> settings = new COpenTypeAtt();
            settings->SetValue(TagOf(rows[i].feature), 1);
            const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
            delta->Add(GlyphAtt::OpenType, settings.get());
            if (const auto language = c_languages.find(rows[i].language); language != c_languages.end())
                delta->Add(GlyphInt::LanguageCode, language->second);
            CParagraph* paragraph = Paragraph(int(i));
            m_vantri->ApplyDelta(CLogPos(paragraph, 0), CLogPos(paragraph, paragraph->size() - 1), delta.get());
        }
    }

    // The glyph ids the paragraph's lines draw: every state but the replaced ones and the end.
    std::string ShownGlyphs(const CParagraph* paragraph) const {
        std::string ids;
        for (const CLinePart* line = paragraph->GetFirstLine(m_layout.get());
             line != nullptr && line->GetParagraph() == paragraph; line = line->GetNextLine()) {
            for (const CLayGlyphState& state : *line) {
                if (state.IsParagraphEnd() || state.Get(GlyphBool::IsLaySubstituted))
                    continue;
                ids += (ids.empty() ? "" : " ") + std::to_string(state.GetGlyphIndex());
            }
        }
        return ids;
    }

    void Compose() {
        m_layout->Uncompose(false);
        m_layout->Remove(m_layout->begin(), m_layout->end());
        TestSupport::CPageChain chain(m_layout.get(), CSize(20000, 20000));
        chain.ComposeAll();
        ASSERT_TRUE(m_layout->IsComposed());
    }

    Kernel::CPtr<CLayout> m_layout;
};

TEST_F(GsubCompositionTest, ComposedParagraphsShowTheGlyphsHbShapeGives) {
    for (const CFont& font : c_fonts) {
        std::vector<CShapeRow> rows;
        for (const CShapeRow& row : ShapeRows(font))
            if (row.feature != "rand")
                rows.push_back(row);
        ASSERT_GE(rows.size(), 7u) << font.fixture;
        SetRows(font, rows);
        Compose();
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(ShownGlyphs(Paragraph(int(i))), rows[i].glyphs)
                << font.fixture << " " << rows[i].feature << " \"" << rows[i].text << "\" " << rows[i].language;
    }
}

// Small capitals, superscript and subscript asked for as formatting with automatic features, no
// feature named: a font with smcp, sups or subs draws its own forms (the glyphs of that feature's
// row), not its capitals or its shrunk glyphs. Libertine has no subs: its row is the plain glyphs.
TEST_F(GsubCompositionTest, FormattingTakesTheFontsOwnForms) {
    struct CRow {
        const char* feature;
        GlyphBool::Type flag;
        int superSub;
    };
    const CRow rows[] = {
        {"smcp", GlyphBool::IsSmallCaps, 0},
        {"sups", GlyphBool::IsAutoOpenTypeFeatures, int(SuperSub::Superscript)},
        {"subs", GlyphBool::IsAutoOpenTypeFeatures, int(SuperSub::Subscript)},
    };
    for (const CFont& font : {c_libertine, c_garamond}) {
        for (const CRow& row : rows) {
            std::vector<CShapeRow> shapes;
            for (const CShapeRow& shape : ShapeRows(font))
                if (shape.feature == row.feature)
                    shapes.push_back(shape);
            ASSERT_EQ(shapes.size(), 1u) << font.fixture << " " << row.feature;
            const Kernel::CPtr<CGlyphAttsDelta> formatting = CGlyphAttsDelta::Make();
            formatting->Add(GlyphBool::IsAutoOpenTypeFeatures, true);
            formatting->Add(row.flag, true);
            formatting->Add(GlyphInt::SuperSubType, row.superSub);
            SetRows(font, shapes, formatting.get());
            Compose();
            EXPECT_EQ(ShownGlyphs(Paragraph(0)), shapes[0].glyphs) << font.fixture << " " << row.feature;
        }
    }
}

} // namespace
} // namespace GsubTest
