// The renderers of composed text: the runs and glyph positions a renderer is given, and the
// pictures the cairo renderer writes.
#include "support/StoryFixture.h"

#include "base/Fonts.h"
#include "layout/LayRange.h"
#include "model/Selection.h"
#include "render/CairoDrawListener.h"
#include "render/CairoRenderer.h"
#include "support/ComposedFixture.h"
#include "support/DrawRecorder.h"
#include "support/Pictures.h"
#include "support/TempFolder.h"
#include "win/FixedFontBackend.h"

#include <gtest/gtest.h>

#include <fstream>
#include <tuple>
#include <vector>

namespace Vantri {
using Platform::FW_NORMAL;
using Platform::FaceMetrics;
using Platform::FixedFontBackend;
using Platform::GetFontBackend;
using Platform::ScopedFontBackend;
} // namespace Vantri

namespace HostTest {
namespace {

using namespace Vantri;

struct CDrawnGlyph {
    char16_t c;
    int x;
    int y;
    bool selected;
    friend bool operator==(const CDrawnGlyph&, const CDrawnGlyph&) = default;
};

void PrintTo(const CDrawnGlyph& glyph, std::ostream* os) {
    *os << "'" << char(glyph.c < 0x80 ? glyph.c : '?') << "' at (" << glyph.x << ", " << glyph.y << ")"
        << (glyph.selected ? " selected" : "");
}

// Every glyph and run it is given, as placed.
class CRecordingRenderer : public Host::CRunRenderer {
public:
    struct CRun {
        const CLinePart* line;
        int first;
        int last;
        bool selected;
    };
    std::vector<CDrawnGlyph> glyphs;
    std::vector<CRun> runs;

protected:
    void DrawRun(const Host::CPlacedRun& run) override {
        runs.push_back({run.line, int(run.first - run.line->begin()), int(run.last - run.line->begin()), run.selected});
        for (std::size_t i = 0; i < run.x.size(); ++i)
            glyphs.push_back({run.first[i].GetGlyph()->GetUnicode(), run.x[i], run.baseline, run.selected});
    }
};

// What the composed lines hold, glyph by glyph, each asked of its line on its own.
std::vector<CDrawnGlyph> ComposedGlyphs(const CLayout& layout, const CSelection* selection) {
    std::vector<CDrawnGlyph> glyphs;
    for (auto column = layout.begin(); column != layout.client_end(); ++column)
        for (const CLinePart* line : **column)
            for (auto state = line->begin(); state != line->end(); ++state) {
                const CPoint at = line->GetGlyphPos(state);
                const bool selected = selection != nullptr && selection->Contains(line, state);
                glyphs.push_back({state->GetGlyph()->GetUnicode(), at.x, at.y, selected});
            }
    return glyphs;
}

int ColumnsWithText(const CLayout& layout) {
    return int(std::count_if(layout.begin(), layout.client_end(), [](const auto& column) { return column->HasText(); }));
}

class RendererTest : public TestSupport::StoryFixture {};

TEST_F(RendererTest, GlyphsAreDrawnWhereTheComposedLinesPlaceThem) {
    SetStory(8);
    // Runs of their own: bold, a superscript on its own baseline, a larger size.
    Apply(0, 9, 15, Delta(GlyphInt::Weight, 700).get());
    Apply(1, 6, 10, Delta(GlyphInt::SuperSubType, 2).get());
    Apply(2, 2, 7, Delta(GlyphInt::Height, 360).get());
    const int pages = Chain(Letter()).ComposeAll();
    ASSERT_TRUE(m_layout->IsComposed());
    ASSERT_GE(ColumnsWithText(*m_layout), 2) << "the story fills more than one column";

    CRecordingRenderer renderer;
    renderer.VisitClientLayout(m_layout.get());
    EXPECT_EQ(renderer.glyphs, ComposedGlyphs(*m_layout, nullptr)) << pages << " pages";
    // The three changes of formatting cut the lines they are in.
    std::size_t lines = 0;
    for (auto column = m_layout->begin(); column != m_layout->client_end(); ++column)
        lines += std::size_t((*column)->size());
    EXPECT_GE(renderer.runs.size(), lines + 6);
}

TEST_F(RendererTest, RunsAreCutWhereAShownSelectionBeginsAndEnds) {
    SetStory();
    Chain(Letter()).ComposeAll();
    // From the middle of the first line's one run into the middle of the second paragraph.
    CSelection selection(m_layout.get(), Pos(0, 5), Pos(1, 12));
    selection.Show(true);
    const CLinePart* first = m_layout->GetFirstColumn()->GetFirstLine();
    ASSERT_GT(first->size(), 12);

    CRecordingRenderer renderer;
    renderer.SetSelection(&selection);
    renderer.VisitClientLayout(m_layout.get());
    ASSERT_GE(renderer.runs.size(), 2u);
    EXPECT_EQ(std::tie(renderer.runs[0].line, renderer.runs[0].first, renderer.runs[0].last, renderer.runs[0].selected),
              std::make_tuple(first, 0, 5, false));
    EXPECT_EQ(std::tie(renderer.runs[1].first, renderer.runs[1].selected), std::make_tuple(5, true));
    EXPECT_EQ(renderer.glyphs, ComposedGlyphs(*m_layout, &selection));

    // A hidden highlight is drawn as no selection: one run a line.
    selection.Show(false);
    CRecordingRenderer hidden;
    hidden.SetSelection(&selection);
    hidden.VisitClientLayout(m_layout.get());
    EXPECT_EQ(hidden.glyphs, ComposedGlyphs(*m_layout, nullptr));
    EXPECT_EQ(hidden.runs[0].last, first->size());
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(RendererTest, PicturesAreWrittenAsPngAndSvg) {
    SetStory(6);
    Apply(0, 0, 8, Delta(GlyphInt::UnderlineType, int(Underline::Single)).get());
    Apply(1, 0, 5, Delta(GlyphBool::IsStrikeOut, true).get());
    const Host::CPageSetup setup = Letter();
    const int pages = Chain(setup).ComposeAll();
    ASSERT_GE(pages, 1);
    CSelection selection(m_layout.get(), Pos(0, 20), Pos(0, 60));
    selection.Show(true);
    const TestSupport::TempFolder folder;
    const Host::CRenderOptions overlays{true, true, true, true, true};
    const std::string png = (folder.Path() / "story.png").string();
    const std::string svg = (folder.Path() / "story.svg").string();
    Host::DrawPages(png, Host::PictureFormat::Png, m_layout.get(), setup, pages, 96.0 / 1440, overlays, &selection);
    Host::DrawPages(svg, Host::PictureFormat::Svg, m_layout.get(), setup, pages, 72.0 / 1440, {});

    const std::string image = ReadFile(png);
    ASSERT_GT(image.size(), 24u);
    EXPECT_EQ(image.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // IHDR: 8.5 x 11 inches a page at 96 pixels an inch, big-endian.
    const auto word = [&](std::size_t at) {
        return (unsigned char)image[at] << 24 | (unsigned char)image[at + 1] << 16 | (unsigned char)image[at + 2] << 8 |
               (unsigned char)image[at + 3];
    };
    EXPECT_EQ(word(16), 816);
    EXPECT_EQ(word(20), 1056 * pages);
    const std::string vector = ReadFile(svg);
    EXPECT_NE(vector.find("<svg"), std::string::npos);
    EXPECT_NE(vector.find("width=\"612pt\""), std::string::npos) << vector.substr(0, 300);
    // Glyph outlines, drawn from the face's file.
    EXPECT_NE(vector.find("glyph"), std::string::npos);

    TestSupport::WritePictures("story", m_layout.get(), setup, pages, overlays, &selection);
}

// An interactive host draws what the engine asks for: a range drawn through the layout raises
// draw events, and the listener inks the picture within their rectangles and nowhere else.
TEST_F(RendererTest, DrawEventsAreDrawnWithinTheirRectanglesOnly) {
    SetStory(2);
    const Host::CPageSetup setup = Letter();
    Chain(setup).ComposeAll();
    const TestSupport::TempFolder folder;
    const CRect page = setup.GetPageRect(0);
    const double scale = 96.0 / 1440;
    Host::CCairoCanvas canvas((folder.Path() / "drawn.png").string(), Host::PictureFormat::Png, page, scale);
    Host::CCairoRenderer renderer(&canvas, Host::CRenderOptions{false, false});
    const TestSupport::CDrawRecorder recorder(m_root->GetEventRouter());
    {
        const Host::CCairoDrawListener listener(m_root->GetEventRouter(), &renderer);
        m_layout->DrawRange(CLayRange(m_layout.get(), Pos(1, 0), Pos(2, 0)), true);
    }
    ASSERT_FALSE(recorder.events.empty());
    m_layout->DrawRange(CLayRange(m_layout.get(), Pos(0, 0), Pos(1, 0)), true);

    cairo_surface_t* surface = canvas.GetSurface();
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Within a pixel of an event's rectangle, for the edges that antialiasing softens.
    const auto near = [&](int px, int py, int margin) {
        for (const CDrawEvent& event : recorder.events) {
            const CRect& r = event.rect;
            if (px >= (r.left - page.left) * scale - margin && px < (r.right - page.left) * scale + margin &&
                py >= (r.top - page.top) * scale - margin && py < (r.bottom - page.top) * scale + margin)
                return true;
        }
        return false;
    };
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < cairo_image_surface_get_height(surface); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(surface); ++x) {
            const std::uint32_t pixel = *reinterpret_cast<const std::uint32_t*>(data + y * stride + 4 * x);
            if (pixel == 0xFFFFFFFFu)
                continue;
            inside += near(x, y, 0) ? 1 : 0;
            outside += near(x, y, 1) ? 0 : 1;
        }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

// What overflows the last page stands on none: drawing every column, overflow included, gives the
// picture of the client columns.
TEST_F(RendererTest, OverflowingTextIsNotDrawn) {
    SetStory(20);
    const Host::CPageSetup setup = Letter();
    ASSERT_EQ(Chain(setup, 1).ComposeAll(), 1);
    ASSERT_TRUE(m_layout->IsOverflowed());
    const TestSupport::TempFolder folder;
    const auto pixels = [&](bool overflow) {
        Host::CCairoCanvas canvas((folder.Path() / "page.png").string(), Host::PictureFormat::Png, setup.GetPageRect(0),
                                  96.0 / 1440);
        Host::CCairoRenderer renderer(&canvas, Host::CRenderOptions{});
        if (overflow)
            renderer.VisitLayout(m_layout.get());
        else
            renderer.VisitClientLayout(m_layout.get());
        cairo_surface_t* surface = canvas.GetSurface();
        cairo_surface_flush(surface);
        const auto* data = reinterpret_cast<const char*>(cairo_image_surface_get_data(surface));
        return std::string(data, std::size_t(cairo_image_surface_get_stride(surface)) * cairo_image_surface_get_height(surface));
    };
    EXPECT_TRUE(pixels(true) == pixels(false));
}

// A face of no file is drawn as the black boxes of its glyphs, each where its line places it: in
// the fixed face at height 20 a glyph advances 10, its ink from 1 to 9 across and 14 above the
// baseline, and lines stand 20 apart with the baseline 16 below their top.
class InkBoxTest : public TestSupport::ComposedFixture {};

TEST_F(InkBoxTest, GlyphsOfAFaceWithoutFileAreTheirBlackBoxes) {
    SetText(u"ab cd");
    m_lines.ComposeAll(3, 4);
    const TestSupport::TempFolder folder;
    Host::CCairoCanvas canvas((folder.Path() / "boxes.png").string(), Host::PictureFormat::Png, CRect(0, 0, 500, 100), 1.0);
    Host::CCairoRenderer renderer(&canvas, Host::CRenderOptions{false, false});
    renderer.VisitClientLayout(m_layout.get());
    cairo_surface_t* surface = canvas.GetSurface();
    cairo_surface_flush(surface);
    const auto inked = [&](int x, int y) {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        return *reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface) + 4 * x) !=
               0xFFFFFFFFu;
    };
    const struct {
        int x;
        int y;
        bool ink;
    } cases[] = {
        {1, 2, true},   {8, 15, true},  {0, 8, false}, {9, 8, false},  {5, 1, false}, {5, 16, false},
        {11, 8, true},  {25, 8, false}, {1, 28, true}, {11, 28, true}, {15, 21, false}, {15, 35, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inked(c.x, c.y), c.ink) << c.x << ", " << c.y;
}

TEST(CairoCanvasTest, PicturesThatCannotBeMadeOrWrittenThrow) {
    const TestSupport::TempFolder folder;
    const struct {
        const char* name;
        std::string path;
        Host::PictureFormat format;
        CRect area;
        double scale;
    } cases[] = {
        {"empty", (folder.Path() / "a.png").string(), Host::PictureFormat::Png, CRect(0, 0, 0, 100), 1.0},
        {"too large", (folder.Path() / "b.png").string(), Host::PictureFormat::Png, CRect(0, 0, 100, 40000), 1.0},
        {"no scale", (folder.Path() / "c.png").string(), Host::PictureFormat::Png, CRect(0, 0, 100, 100), 0.0},
        {"svg into no folder", (folder.Path() / "none/d.svg").string(), Host::PictureFormat::Svg, CRect(0, 0, 100, 100), 1.0},
    };
    for (const auto& c : cases)
        EXPECT_THROW(Host::CCairoCanvas(c.path, c.format, c.area, c.scale), std::runtime_error) << c.name;
    Host::CCairoCanvas png((folder.Path() / "none/e.png").string(), Host::PictureFormat::Png, CRect(0, 0, 10, 10), 1.0);
    EXPECT_THROW(png.Finish(), std::runtime_error);
}

TEST(PictureFormatTest, TheExtensionNamesTheFormat) {
    EXPECT_EQ(Host::PictureFormatOf("a/b.png"), Host::PictureFormat::Png);
    EXPECT_EQ(Host::PictureFormatOf("B.SVG"), Host::PictureFormat::Svg);
    EXPECT_EQ(Host::PictureFormatOf("a.png/b"), std::nullopt);
    EXPECT_EQ(Host::PictureFormatOf("b.jpg"), std::nullopt);
    EXPECT_EQ(Host::PictureFormatOf("png"), std::nullopt);
}

// The face drawn is the face measured: the font file, at the em the description asks for, wider
// for a width, and none for a face that no file holds.
TEST(CairoFontsTest, DescriptionsResolveToTheMeasuredFacesFile) {
    Host::CCairoFonts fonts;
    LOGFONTW lf{};
    std::u16string(u"Liberation Serif").copy(lf.lfFaceName, LF_FACESIZE - 1);
    lf.lfHeight = -240;
    lf.lfWeight = FW_NORMAL;
    const Host::CCairoFont serif = fonts.Get(lf);
    ASSERT_NE(serif.face, nullptr);
    EXPECT_EQ(cairo_font_face_get_type(serif.face), CAIRO_FONT_TYPE_FT);
    EXPECT_DOUBLE_EQ(serif.matrix.yy, 240.0);
    EXPECT_DOUBLE_EQ(serif.matrix.xx, 240.0);
    EXPECT_DOUBLE_EQ(serif.matrix.xy, 0.0);
    EXPECT_EQ(fonts.Get(lf).face, serif.face) << "faces are kept";

    const FaceMetrics& metrics = GetFontBackend()->Match(lf)->Metrics();
    lf.lfWidth = 200;
    EXPECT_DOUBLE_EQ(fonts.Get(lf).matrix.xx, 200.0 / (metrics.xAvgCharWidth * 240.0 / metrics.unitsPerEm) * 240.0);

    const ScopedFontBackend fixed(std::make_shared<FixedFontBackend>());
    EXPECT_EQ(fonts.Get(lf).face, nullptr);
}

} // namespace
} // namespace HostTest
