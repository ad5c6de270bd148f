// CCairoRenderer: draws composed text on a cairo canvas for people to look at: each run's glyphs
// from the font files the engine measured, at the engine's own positions, in their colours, with
// background, selection highlight, underline and strike-out; and, around the text, the column
// frames, the outlines of the wrap shapes and the overlays asked for.
#pragma once

#include "render/CairoCanvas.h"
#include "render/CairoFonts.h"
#include "render/RunWalker.h"

#include <vector>

namespace Host {

struct CRenderOptions {
    bool columnFrames = true;
    bool wrapShapes = true;
    bool lineBoxes = false;
    bool baselines = false;
    bool invalidAreas = false;
};

class CCairoRenderer : public CRunWalker {
public:
    CCairoRenderer(CCairoCanvas* canvas, const CRenderOptions& options) : m_canvas(canvas), m_options(options) {}

    // A page's edge.
    void DrawPage(const Vantri::CRect& page);
    // The frame, the shapes and the overlays under and over the column's text.
    void VisitColumn(Vantri::CColumn* column) override;
    void VisitRun(Vantri::CLinePart* line, const_iterator first, const_iterator last) override;

private:
    // Where the run starts: where the last run ended when it continues that one, so that
    // walking a line costs its length once.
    int RunLeft(const Vantri::CLinePart* line, const_iterator first) const;
    void DrawGlyphs(const Vantri::CLinePart* line, const_iterator first, const_iterator last, int left, int baseline,
                    const CPaint& paint);
    void DrawInkBoxes(const_iterator first, const_iterator last, int left, int baseline, const CPaint& paint);
    void DrawLines(const Vantri::CGlyphAtts& atts, int left, int right, int baseline, const CPaint& paint);
    void DrawOverlays(const Vantri::CColumn& column);

    CCairoCanvas* m_canvas;
    CRenderOptions m_options;
    CCairoFonts m_fonts;
    std::vector<cairo_glyph_t> m_glyphs;
    const Vantri::CLinePart* m_lastLine = nullptr;
    const_iterator m_lastEnd{};
    int m_lastRight = 0;
};

} // namespace Host
