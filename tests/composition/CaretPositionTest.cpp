// The caret line on composed text in the fixed-metrics faces: at height 20 a glyph advances 10,
// the font's ascent and descent are 16 and 4, and "Vantri Slant" leans one unit in four.
#include "attributes/Delta.h"
#include "layout/LinePart.h"
#include "model/GlyphTestUtil.h"
#include "model/ModelFixture.h"
#include "model/Selection.h"
#include "support/ComposedLines.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace CompositionTest {
namespace {

using namespace Vantri;

class CSlantFaces {
protected:
    static std::vector<Platform::FixedFaceParams> Faces() {
        std::vector<Platform::FixedFaceParams> faces = GlyphTest::TestFaces();
        Platform::FixedFaceParams slant;
        slant.family = u"Vantri Slant";
        slant.metrics.caretSlopeRise = 4;
        slant.metrics.caretSlopeRun = 1;
        faces.push_back(slant);
        return faces;
    }

    Platform::ScopedFontBackend m_backend{std::make_shared<Platform::FixedFontBackend>(Faces())};
};

class CaretPositionTest : protected CSlantFaces, public ModelTest::ModelFixture {
protected:
    CaretPositionTest() : m_layout(m_root->GetFactory()->NewLayout()), m_lines(m_layout.get()) {
        m_vantri->Append(m_layout.get());
        const Kernel::CPtr<CColumn> column = m_root->GetFactory()->NewColumn();
        column->SetFlowBox(CRect(-100, 0, 200, 100));
        m_layout->ClientAppend(column);
        m_vantri->SetText(CString(u"abc"));
    }

    // The text in the face at height 20, laid as one line from `left`, baseline 16 below its top.
    CLinePart* Lay(const std::u16string& face, int left) {
        m_vantri->SetDeltas(nullptr, Atts(face, 20).get());
        CLinePart* line = m_lines.Expand(0);
        m_lines.Place(line, 0, CRect(left, 0, 200, 20), 16);
        m_lines.ComposedTo(1, 0);
        return line;
    }
    static Kernel::CPtr<CGlyphAttsDelta> Atts(const std::u16string& face, int height) {
        const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
        delta->Add(GlyphString::FontFace, CString(face));
        delta->Add(GlyphFloat::RelWidth, 1.0);
        delta->Add(GlyphInt::Height, height);
        return delta;
    }
    Kernel::CValuePtr<CGlyphAtts> SetOf(const CGlyphAttsDelta* delta) const {
        return m_vantri->GetParagraph(0)->GetState(0).GetAtts()->ApplyToCopy(delta);
    }

    Kernel::CPtr<CLayout> m_layout;
    TestSupport::CComposedLines m_lines;
};

TEST_F(CaretPositionTest, TheCaretLineFollowsTheFontTheLineAndTheScale) {
    struct Case {
        const char* name;
        std::u16string face;
        int left;
        int glyph;
        // The set attributes, or none for the glyph's own.
        std::function<Kernel::CPtr<CGlyphAttsDelta>()> atts;
        double scale;
        CPoint top;
        CPoint bottom;
    };
    const auto none = []() { return Kernel::CPtr<CGlyphAttsDelta>(); };
    const Case cases[] = {
        {"upright", u"Vantri Fixed", 0, 1, none, 1.0, {10, 0}, {10, 20}},
        {"at the line's start", u"Vantri Fixed", 0, 0, none, 1.0, {0, 0}, {0, 20}},
        {"past the last glyph", u"Vantri Fixed", 0, 4, none, 1.0, {30, 0}, {30, 20}},
        {"slope of one in four", u"Vantri Slant", 0, 1, none, 1.0, {14, 0}, {9, 20}},
        {"set attributes taller than the line", u"Vantri Fixed", 0, 1,
         [] { return Atts(u"Vantri Fixed", 40); }, 1.0, {10, 0}, {10, 20}},
        {"set attributes smaller than the line", u"Vantri Fixed", 0, 1,
         [] { return Atts(u"Vantri Fixed", 10); }, 1.0, {10, 8}, {10, 18}},
        // At height 10 a superscript is 6 high (ascent 5, descent 1) and raised 400 / 1000 of that.
        {"superscript raised by its offset", u"Vantri Fixed", 0, 1,
         [] {
             Kernel::CPtr<CGlyphAttsDelta> delta = Atts(u"Vantri Fixed", 10);
             delta->Add(GlyphInt::SuperSubType, int(SuperSub::Superscript));
             return delta;
         },
         1.0, {10, 9}, {10, 15}},
        {"text scale 2", u"Vantri Fixed", 0, 1, [] { return Atts(u"Vantri Fixed", 10); }, 2.0, {10, 0}, {10, 20}},
        {"-2.5 rounds to -2", u"Vantri Slant", -2, 0, [] { return Atts(u"Vantri Slant", 10); }, 1.0, {0, 8}, {-2, 18}},
        {"2.5 rounds to 3", u"Vantri Slant", 3, 0, [] { return Atts(u"Vantri Slant", 10); }, 1.0, {5, 8}, {3, 18}},
    };
    for (const Case& c : cases) {
        m_layout->Uncompose(false);
        m_layout->SetTextScale(c.scale);
        CLinePart* line = Lay(c.face, c.left);
        const Kernel::CPtr<CGlyphAttsDelta> delta = c.atts();
        const Kernel::CValuePtr<CGlyphAtts> atts = delta ? SetOf(delta.get()) : Kernel::CValuePtr<CGlyphAtts>();
        const auto [top, bottom] = CSelection::GetCaretPosition(CLayPos(line, c.glyph), atts.get());
        EXPECT_EQ(top, c.top) << c.name;
        EXPECT_EQ(bottom, c.bottom) << c.name;
    }
}

} // namespace
} // namespace CompositionTest
