// The caret line on composed text in the fixed-metrics faces: at height 20 a glyph advances 10,
// the font's ascent and descent are 16 and 4, and "Vantri Slant" leans one unit in four.
#include "attributes/Delta.h"
#include "layout/LinePart.h"
#include "model/GlyphTestUtil.h"
#include "model/ModelFixture.h"
#include "model/Selection.h"
#include "support/ComposedLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace CompositionTest {
namespace {

using namespace Vantri;

// Installs the fixed faces plus a slanted one for as long as the test object lives. It is a base
// class so that it can be listed before the model fixture: bases are built in order, so the
// backend is in place before the model exists and goes away after it.
class CSlantFaces {
protected:
    static std::vector<Platform::FixedFaceParams> Faces() {
        std::vector<Platform::FixedFaceParams> faces = GlyphTest::TestFaces();
        Platform::FixedFaceParams slant;
        slant.family = u"Vantri Slant";
        // A rise of 4 and a run of 1 move the caret 1 unit sideways for every 4 up from the
        // baseline.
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
        // The box starts at -100 so that the line with its left edge at -2 still lies inside it.
        column->SetFlowBox(CRect(-100, 0, 200, 100));
        m_layout->ClientAppend(column);
        m_vantri->SetText(CString(u"abc"));
    }

    // The text in the face at height 20, laid as one line from `left`, baseline 16 below its top.
    CLinePart* Lay(const std::u16string& face, int left) {
        m_vantri->SetDeltas(nullptr, Atts(face, 20).get());
        CLinePart* line = m_lines.Expand(0);
        // With the baseline at 16, the ascent of 16 and descent of 4 fill the rectangle exactly,
        // from 0 to 20.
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
    // Applies the delta to a copy of the first glyph's attributes, so the paragraph itself stays
    // as it was. The result depends on the face that Lay has set before.
    Kernel::CValuePtr<CGlyphAtts> SetOf(const CGlyphAttsDelta* delta) const {
        return m_vantri->GetParagraph(0)->GetState(0).GetAtts()->ApplyToCopy(delta);
    }

    // Must stay above m_lines, which is built from this layout.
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
    // Expected points start from x = left + 10 per glyph and the baseline 16. The slanted face at
    // glyph 1 gives 10 + 16 / 4 = 14 on top and 10 - 4 / 4 = 9 below. At height 40 the caret would
    // run from -16 to 24 and is cut to the line's 0 to 20; at height 10 it runs from 16 - 8 = 8 to
    // 16 + 2 = 18. Halves round upwards: -2 - 0.5 gives -2, and 3 - 0.5 gives 3.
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
             // The lift is 0.4 * 6 = 2.4, taken as 2, so the baseline moves from 16 to 14 and the
             // caret runs from 14 - 5 = 9 to 14 + 1 = 15.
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
        // The cases share one layout, so the previous line is dropped before the scale changes and
        // the text is laid again.
        m_layout->Uncompose(false);
        m_layout->SetTextScale(c.scale);
        CLinePart* line = Lay(c.face, c.left);
        const Kernel::CPtr<CGlyphAttsDelta> delta = c.atts();
        // Comes after Lay, since SetOf reads the attributes that Lay gives the paragraph. Without
        // a delta the pointer stays null and the caret takes the glyph's own attributes.
        const Kernel::CValuePtr<CGlyphAtts> atts = delta ? SetOf(delta.get()) : Kernel::CValuePtr<CGlyphAtts>();
        const auto [top, bottom] = CSelection::GetCaretPosition(CLayPos(line, c.glyph), atts.get());
        EXPECT_EQ(top, c.top) << c.name;
        EXPECT_EQ(bottom, c.bottom) << c.name;
    }
}

// The caret slope (run over rise) of a font file, read from its hhea table.
double HheaCaretSlope(const char* path) {
    // A file that can't be opened leaves bytes empty, and the first at() then throws, which fails
    // the test.
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Font files store numbers with the high byte first, so the bytes are joined by hand, whatever
    // the machine's order.
    const auto u16 = [&](std::size_t at) { return std::uint16_t(bytes.at(at) << 8 | bytes.at(at + 1)); };
    const auto u32 = [&](std::size_t at) { return std::uint32_t(u16(at)) << 16 | u16(at + 2); };
    for (std::size_t i = 0, tables = u16(4); i < tables; ++i) {
        // Table records follow the 12-byte header, 16 bytes each: a tag of four letters, then a
        // checksum, and the table's offset at byte 8.
        const std::size_t record = 12 + 16 * i;
        if (std::string(bytes.begin() + std::ptrdiff_t(record), bytes.begin() + std::ptrdiff_t(record) + 4) == "hhea") {
            const std::size_t hhea = u32(record + 8);
            // Run is at byte 20 and rise at byte 18. Both are signed, so a backward lean comes out
            // negative.
            return double(std::int16_t(u16(hhea + 20))) / double(std::int16_t(u16(hhea + 18)));
        }
    }
    ADD_FAILURE() << "no hhea in " << path;
    return 0.0;
}

class ItalicCaretTest : public ModelTest::ModelFixture {};

TEST_F(ItalicCaretTest, TheCaretLeansAsTheFontFileSays) {
    struct Case {
        const char16_t* face;
        const char* file;
    };
    const Case cases[] = {
        {u"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf"},
        {u"Liberation Serif", "/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf"},
    };
    for (const Case& c : cases) {
        const Kernel::CPtr<CLayout> layout = m_root->GetFactory()->NewLayout();
        m_vantri->Append(layout.get());
        const Kernel::CPtr<CColumn> column = m_root->GetFactory()->NewColumn();
        column->SetFlowBox(CRect(0, 0, 2000, 1000));
        layout->ClientAppend(column);
        m_vantri->SetText(CString(u"Hd"));
        const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
        delta->Add(GlyphString::FontFace, CString(std::u16string(c.face)));
        delta->Add(GlyphInt::Height, 200);
        delta->Add(GlyphBool::IsItalic, true);
        m_vantri->SetDeltas(nullptr, delta.get());
        const TestSupport::CComposedLines lines(layout.get());
        CLinePart* line = lines.Expand(0);
        lines.Place(line, 0, CRect(0, 0, 2000, 300), 200);
        lines.ComposedTo(1, 0);

        const double slope = HheaCaretSlope(c.file);
        // Makes sure the file really is slanted; with a slope of 0 the checks below would also
        // pass for an upright caret.
        EXPECT_GT(slope, 0.1) << c.file;
        const CGlyphAtts* atts = line->GetState(0).GetAtts();
        const int x = line->GetGlyphPos(line->begin() + 1).x;
        const auto [top, bottom] = CSelection::GetCaretPosition(CLayPos(line, 1), nullptr);
        // floor(v + 0.5) rounds halves upwards, as the fixed-face cases expect; std::round would
        // turn -2.5 into -3.
        EXPECT_EQ(top.x, int(std::floor(x + slope * atts->GetAscent() + 0.5))) << c.file;
        EXPECT_EQ(bottom.x, int(std::floor(x - slope * atts->GetDescent() + 0.5))) << c.file;
        EXPECT_EQ(bottom.y - top.y, atts->GetAscent() + atts->GetDescent()) << c.file;
        // Takes this face's layout out again, so the next round starts without it.
        m_vantri->Remove(m_vantri->Find(layout.get()), m_vantri->Find(layout.get()) + 1);
    }
}

} // namespace
} // namespace CompositionTest
