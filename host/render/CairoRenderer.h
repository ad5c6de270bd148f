// CCairoRenderer: draws composed text on a cairo canvas for people to look at: each run's glyphs
// from the font files the engine measured, at the engine's own positions, in their colours, with
// background, selection highlight, underline and strike-out; the host's pictures as framed boxes
// of their extent, an embedded PNG drawn into its box; and, around the text, the column
// frames, the outlines of the wrap shapes and the overlays asked for.
#pragma once

#include "render/CairoCanvas.h"
#include "render/CairoFonts.h"
#include "render/PageChain.h"
#include "render/PngPictures.h"
#include "render/RunRenderer.h"

#include <vector>

namespace Host {

struct CRenderOptions {
    bool columnFrames = true;
    bool wrapShapes = true;
    bool lineBoxes = false;
    bool baselines = false;
    bool invalidAreas = false;
};

class CCairoRenderer : public CRunRenderer {
public:
    CCairoRenderer(CCairoCanvas* canvas, const CRenderOptions& options) : m_canvas(canvas), m_options(options) {}

    // A page's edge.
    void DrawPage(const Vantri::CRect& page);
    // The column within the rectangle, over what was there.
    void DrawArea(Vantri::CColumn* column, const Vantri::CRect& rect);
    // The frame, the shapes and the overlays under and over the column's text.
    void VisitColumn(Vantri::CColumn* column) override;

protected:
    void DrawRun(const CPlacedRun& run) override;

private:
    void DrawGlyphs(const CPlacedRun& run, const CPaint& paint);
    void DrawInkBoxes(const CPlacedRun& run, const CPaint& paint);
    void DrawPictures(const CPlacedRun& run);
    void DrawLines(const Vantri::CGlyphAtts& atts, int left, int right, int baseline, const CPaint& paint);
    void DrawOverlays(const Vantri::CColumn& column);
    void DrawNotes(const Vantri::CColumn& column);

    CCairoCanvas* m_canvas;
    CRenderOptions m_options;
    CCairoFonts m_fonts;
    CPngPictures m_pictures;
    std::vector<cairo_glyph_t> m_glyphs;
};

// The first `pages` pages of the setup with the layout's client columns on them, into a picture at
// `scale` pixels (PNG) or points (SVG) per document unit, the selection highlighted. Throws
// std::runtime_error when the picture cannot be made or written.
void DrawPages(const std::string& path, PictureFormat format, Vantri::CLayout* layout, const CPageSetup& setup,
               int pages, double scale, const CRenderOptions& options, const Vantri::CSelection* selection = nullptr);

} // namespace Host
