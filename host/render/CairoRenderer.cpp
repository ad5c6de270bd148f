/*
 * Paints composed columns onto a CCairoCanvas. DrawPages opens the canvas, outlines the pages,
 * visits the layout and finishes the file; DrawArea repaints one rectangle on a canvas that
 * already exists. VisitColumn puts the frame below the text and the notes, wrap shapes and
 * overlays after it, while DrawRun builds up a single run. Later calls cover earlier ones, so the
 * order of the calls is the stacking order.
 */
#include "render/CairoRenderer.h"

#include "attributes/CharAtts.h"
#include "layout/NotePlacement.h"
#include "layout/WrapShape.h"
#include "render/HostPicture.h"
#include "model/glyphs/Glyph.h"

#include <algorithm>

namespace Host {

using namespace Vantri;

namespace {

constexpr COLORREF c_black = 0x000000;
constexpr CPaint c_pageEdge{0x808080};
constexpr CPaint c_columnFrame{0xC0C0C0};
// Red is in the low byte, so 0x2020D0 is red 208, green 32, blue 32: a red, not a blue.
constexpr CPaint c_wrapShape{0x2020D0};
constexpr CPaint c_highlight{0xFFD6AD};
constexpr CPaint c_lineBox{0xD08030};
constexpr CPaint c_baseline{0x30A030};
constexpr CPaint c_invalidArea{0x0080FF, 0.25};
constexpr CPaint c_noteSeparator{0x000000};
constexpr CPaint c_pictureFrame{0x606060};
constexpr CPaint c_pictureFace{0xF0F0F0};

CPaint ColourOr(COLORREF colour, COLORREF otherwise) { return CPaint{colour == CLR_NONE ? otherwise : colour}; }

// The font's glyph of the state, or nothing to draw: controls, glyphs that are no characters,
// characters the font has no glyph for, and glyphs that substitutes replace (the substitutes stand
// in the line beside them and are drawn by their own glyph ids).
std::optional<unsigned long> GlyphIndexOf(const CLayGlyphState& state) {
    if (state.Get(GlyphBool::IsLaySubstituted))
        return std::nullopt;
    const CGlyph* glyph = state.GetGlyph();
    if (glyph->AsChar() != nullptr && glyph->GetUnicode() < 0x20)
        return std::nullopt;
    const int index = glyph->GetGlyphIndex(state.GetAtts());
    // The sign is tested first, because the cast would turn -1 into a large positive index.
    if (index < 0 || UINT(index) == CCharAtts::c_noGlyph)
        return std::nullopt;
    return (unsigned long)(index);
}

} // namespace

void CCairoRenderer::DrawPage(const CRect& page) { m_canvas->StrokeRect(page, c_pageEdge, 1.0); }

// The clip is set before the white paint, so the old content is erased inside the rectangle and
// nowhere else. The column is then visited whole and the clip cuts off what lies outside.
// Restoring lifts the clip for later drawing.
void CCairoRenderer::DrawArea(CColumn* column, const CRect& rect) {
    cairo_t* cairo = m_canvas->GetContext();
    cairo_save(cairo);
    cairo_rectangle(cairo, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_clip(cairo);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_paint(cairo);
    VisitColumn(column);
    cairo_restore(cairo);
}

// An overflow column stands on no page: what it holds is not drawn.
void CCairoRenderer::VisitColumn(CColumn* column) {
    if (column == nullptr || column->IsOverflow())
        return;
    if (m_options.columnFrames)
        m_canvas->StrokeRect(column->GetFlowBox(), c_columnFrame, 1.0, true);
    // Named with its class, the call runs the base version instead of coming back here.
    CRunRenderer::VisitColumn(column);
    DrawNotes(*column);
    // A placed note is a shape of its column too; its text shows where it is.
    if (m_options.wrapShapes)
        for (const auto& shape : column->GetWrapShapes())
            if (shape->GetSource() != WrapSource::NotePlacement)
                m_canvas->StrokePolygons(shape->GetPoints(), shape->GetCounts(), c_wrapShape, 1.5);
    DrawOverlays(*column);
}

// The bodies the column shows at its bottom, each below the separator the container gives it:
// a line a third of the column wide above the first note of a kind.
void CCairoRenderer::DrawNotes(const CColumn& column) {
    for (const auto& placement : column.GetPlacements()) {
        CColumn* body = placement->GetBodyColumn();
        if (body == nullptr)
            continue;
        const CNoteSeparator separator = column.GetNoteSeparator(body);
        if (separator.GetLine() != nullptr) {
            const CRect& area = separator.GetArea();
            // An area from 0 to 9000 gets a line from 0 to 3000, 15 units thick.
            m_canvas->HorizontalLine(area.left, area.left + area.Width() / 3, separator.GetLineY(), 15, c_noteSeparator);
        }
        // Goes to the base version directly, so a note body gets its text and overlays but no
        // column frame, wrap shapes or notes of its own.
        CRunRenderer::VisitColumn(body);
        DrawOverlays(*body);
    }
}

void CCairoRenderer::DrawOverlays(const CColumn& column) {
    for (const CLinePart* line : column) {
        const CRect& box = line->GetFlowBox();
        if (m_options.lineBoxes)
            m_canvas->StrokeRect(box, c_lineBox, 0.5);
        // Thickness 0 makes the canvas draw its minimum of one pixel.
        if (m_options.baselines)
            m_canvas->HorizontalLine(box.left, box.right, line->GetBaseline(), 0, c_baseline);
    }
    // Filled last, at a quarter opacity, so the text below stays readable.
    if (m_options.invalidAreas && column.HasInvalidArea())
        m_canvas->FillRect(column.GetInvalidRect(), c_invalidArea);
}

// The first state's attributes stand for the whole run, so a run must not mix attributes. The
// layers go from back to front: background, selection, glyphs, pictures, lines.
void CCairoRenderer::DrawRun(const CPlacedRun& run) {
    const CGlyphAtts& atts = *run.first->GetAtts();
    const CRect& box = run.line->GetFlowBox();
    // The band takes its height from the line, not from the font, so neighbouring runs of
    // different sizes get backgrounds of equal height.
    const CRect band(run.left, box.top, run.right, box.bottom);
    if (atts.GetBackColorValue() != CLR_NONE)
        m_canvas->FillRect(band, CPaint{atts.GetBackColorValue()});
    // The highlight is opaque and hides the background colour, so it has to come before the ink.
    if (run.selected)
        m_canvas->FillRect(band, c_highlight);
    const CPaint ink = ColourOr(atts.GetForeColorValue(), c_black);
    DrawGlyphs(run, ink);
    DrawPictures(run);
    DrawLines(atts, run.left, run.right, run.baseline, ink);
}

void CCairoRenderer::DrawGlyphs(const CPlacedRun& run, const CPaint& paint) {
    LOGFONTW lf;
    run.first->GetAtts()->FillLogFontMapped(&lf);
    const CCairoFont font = m_fonts.Get(lf);
    if (font.face == nullptr) {
        DrawInkBoxes(run, paint);
        return;
    }
    // A member, cleared rather than created anew, so its memory is reused from run to run.
    m_glyphs.clear();
    // run.x and the states from run.first run in parallel: x[i] is the left position of first[i].
    // A skipped glyph leaves the others where they are, since positions are absolute.
    for (std::size_t i = 0; i < run.x.size(); ++i) {
        const CLayGlyphState& state = run.first[i];
        if (run.line->IsVisible(state))
            if (const std::optional<unsigned long> index = GlyphIndexOf(state))
                m_glyphs.push_back(cairo_glyph_t{*index, double(run.x[i]), double(run.baseline)});
    }
    m_canvas->Glyphs(font.face, font.matrix, m_glyphs, paint);
}

// A face of no file has no outlines to draw: each glyph with ink shows as its black box.
void CCairoRenderer::DrawInkBoxes(const CPlacedRun& run, const CPaint& paint) {
    for (std::size_t i = 0; i < run.x.size(); ++i) {
        const CLayGlyphState& state = run.first[i];
        const CGlyph* glyph = state.GetGlyph();
        const CGlyphAtts* atts = state.GetAtts();
        const ABC abc = glyph->GetABCWidths(atts);
        if (!run.line->IsVisible(state) || !GlyphIndexOf(state) || abc.abcB <= 1)
            continue;
        // A record's ascent is one more than the height of the ink's top above the baseline.
        const int left = run.x[i] + abc.abcA;
        // With x 1000, abcA 20, abcB 300, baseline 2000, ascent 501 and descent 100, the box runs
        // from (1020, 1500) to (1320, 2100).
        m_canvas->FillRect(CRect(left, run.baseline - glyph->GetAscent(atts) + 1, left + int(abc.abcB),
                                 run.baseline + glyph->GetDescent(atts)),
                           paint);
    }
}

namespace {
// The class is compared exactly, which is what makes the static_cast valid; another kind of
// placeholder gives null.
const CHostPicture* PictureOf(const CGlyph* glyph) {
    return glyph->AsPlaceHolder() != nullptr && glyph->GetRuntimeClass() == &CHostPicture::s_runtimeClass
               ? static_cast<const CHostPicture*>(glyph)
               : nullptr;
}
} // namespace

void CCairoRenderer::DrawPictures(const CPlacedRun& run) {
    for (std::size_t i = 0; i < run.x.size(); ++i) {
        const CHostPicture* picture = PictureOf(run.first[i].GetGlyph());
        if (picture == nullptr || !run.line->IsVisible(run.first[i]))
            continue;
        const CSize& extent = picture->GetExtent();
        // The picture stands on the baseline: at x 1000 and baseline 2000, an extent of 600 by 400
        // fills (1000, 1600) to (1600, 2000). Without a usable surface the same box is filled with
        // a plain face, so its place stays visible.
        const CRect box(run.x[i], run.baseline - extent.cy, run.x[i] + extent.cx, run.baseline);
        if (cairo_surface_t* surface = m_pictures.Get(picture->GetData()); surface != nullptr && !box.IsRectEmpty())
            m_canvas->Picture(surface, box);
        else
            m_canvas->FillRect(box, c_pictureFace);
        m_canvas->StrokeRect(box, c_pictureFrame, 1.0);
    }
}

void CCairoRenderer::DrawLines(const CGlyphAtts& atts, int left, int right, int baseline, const CPaint& paint) {
    // HorizontalLine centres on y, so half the size is added to make position the band's top edge:
    // baseline 2000, position 100 and size 50 cover 2100 to 2150.
    const auto line = [&](int position, int size, int offset) {
        m_canvas->HorizontalLine(left, right, baseline + position + size / 2.0 + offset, size, paint);
    };
    const int underline = atts.GetUnderscorePosition();
    const int underlineSize = atts.GetUnderscoreSize();
    switch (atts.GetUnderlineType()) {
    case Underline::None:
        break;
    case Underline::Double:
        line(underline, underlineSize, 0);
        // Two sizes further down leaves a gap one line thick: after 2100 to 2150 comes 2200 to
        // 2250. The max keeps the offset above zero when the size is 0.
        line(underline, underlineSize, 2 * std::max(underlineSize, 1));
        break;
    case Underline::Thick:
        // Twice the size from the same top edge, so the line grows downwards, away from the text.
        line(underline, 2 * underlineSize, 0);
        break;
    default:
        line(underline, underlineSize, 0);
        break;
    }
    const int strike = atts.GetStrikeoutPosition();
    const int strikeSize = atts.GetStrikeoutSize();
    // Either kind draws this first line; a double strikeout adds the second one above it. With
    // baseline 2000, position -300 and size 50 they cover 1700 to 1750 and 1600 to 1650.
    if (atts.Get(GlyphBool::IsStrikeOut) || atts.Get(GlyphBool::IsDoubleStrikeOut))
        line(strike, strikeSize, 0);
    if (atts.Get(GlyphBool::IsDoubleStrikeOut))
        line(strike, strikeSize, -2 * std::max(strikeSize, 1));
}

void DrawPages(const std::string& path, PictureFormat format, CLayout* layout, const CPageSetup& setup, int pages,
               double scale, const CRenderOptions& options, const CSelection* selection) {
    // Spans from the first page's top left corner to the last page's bottom right. The max keeps
    // the index at 0 when there are no pages.
    const CRect area(setup.GetPageRect(0).TopLeft(), setup.GetPageRect(std::max(pages, 1) - 1).BottomRight());
    CCairoCanvas canvas(path, format, area, scale);
    CCairoRenderer renderer(&canvas, options);
    renderer.SetSelection(selection);
    for (int page = 0; page < pages; ++page)
        renderer.DrawPage(setup.GetPageRect(page));
    renderer.VisitClientLayout(layout);
    // Last, because the picture is completed here; an exception before this point leaves a PNG
    // unwritten.
    canvas.Finish();
}

} // namespace Host
