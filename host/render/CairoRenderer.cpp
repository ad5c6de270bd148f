#include "render/CairoRenderer.h"

#include "attributes/CharAtts.h"
#include "layout/WrapShape.h"
#include "model/glyphs/Glyph.h"

#include <numeric>

namespace Host {

using namespace Vantri;

namespace {

constexpr COLORREF c_black = 0x000000;
constexpr CPaint c_pageEdge{0x808080};
constexpr CPaint c_columnFrame{0xC0C0C0};
constexpr CPaint c_wrapShape{0x2020D0};
constexpr CPaint c_highlight{0xFFD6AD};
constexpr CPaint c_lineBox{0xD08030};
constexpr CPaint c_baseline{0x30A030};
constexpr CPaint c_invalidArea{0x0080FF, 0.25};

CPaint ColourOr(COLORREF colour, COLORREF otherwise) { return CPaint{colour == CLR_NONE ? otherwise : colour}; }

int SumOfAdvances(CRunWalker::const_iterator first, CRunWalker::const_iterator last) {
    return std::accumulate(first, last, 0, [](int sum, const CLayGlyphState& state) { return sum + state.GetAdvance(); });
}

// The font's glyph of the state, or nothing to draw: controls, glyphs that are no characters, and
// characters the font has no glyph for.
std::optional<unsigned long> GlyphIndexOf(const CLayGlyphState& state) {
    const CGlyph* glyph = state.GetGlyph();
    if (glyph->AsChar() != nullptr && glyph->GetUnicode() < 0x20)
        return std::nullopt;
    const int index = glyph->GetGlyphIndex(state.GetAtts());
    if (index < 0 || UINT(index) == CCharAtts::c_noGlyph)
        return std::nullopt;
    return (unsigned long)(index);
}

} // namespace

void CCairoRenderer::DrawPage(const CRect& page) { m_canvas->StrokeRect(page, c_pageEdge, 1.0); }

void CCairoRenderer::VisitColumn(CColumn* column) {
    if (m_options.columnFrames)
        m_canvas->StrokeRect(column->GetFlowBox(), c_columnFrame, 1.0, true);
    CRunWalker::VisitColumn(column);
    if (m_options.wrapShapes)
        for (const auto& shape : column->GetWrapShapes())
            m_canvas->StrokePolygons(shape->GetPoints(), shape->GetCounts(), c_wrapShape, 1.5);
    DrawOverlays(*column);
}

void CCairoRenderer::DrawOverlays(const CColumn& column) {
    for (const CLinePart* line : column) {
        const CRect& box = line->GetFlowBox();
        if (m_options.lineBoxes)
            m_canvas->StrokeRect(box, c_lineBox, 0.5);
        if (m_options.baselines)
            m_canvas->HorizontalLine(box.left, box.right, line->GetBaseline(), 0, c_baseline);
    }
    if (m_options.invalidAreas && column.HasInvalidArea())
        m_canvas->FillRect(column.GetInvalidRect(), c_invalidArea);
}

int CCairoRenderer::RunLeft(const CLinePart* line, const_iterator first) const {
    if (line == m_lastLine && first == m_lastEnd)
        return m_lastRight;
    return line->GetGlyphPos(first).x;
}

void CCairoRenderer::VisitRun(CLinePart* line, const_iterator first, const_iterator last) {
    const CGlyphAtts& atts = *first->GetAtts();
    const int left = RunLeft(line, first);
    const int right = left + SumOfAdvances(first, last);
    m_lastLine = line;
    m_lastEnd = last;
    m_lastRight = right;

    const CRect& box = line->GetFlowBox();
    const CRect band(left, box.top, right, box.bottom);
    if (atts.GetBackColorValue() != CLR_NONE)
        m_canvas->FillRect(band, CPaint{atts.GetBackColorValue()});
    if (IsSelected(line, first))
        m_canvas->FillRect(band, c_highlight);
    const int baseline = line->GetBaseline() + atts.GetTotalAdvance();
    const CPaint ink = ColourOr(atts.GetForeColorValue(), c_black);
    DrawGlyphs(line, first, last, left, baseline, ink);
    DrawLines(atts, left, right, baseline, ink);
}

void CCairoRenderer::DrawGlyphs(const CLinePart* line, const_iterator first, const_iterator last, int left,
                                int baseline, const CPaint& paint) {
    LOGFONTW lf;
    first->GetAtts()->FillLogFontMapped(&lf);
    const CCairoFont font = m_fonts.Get(lf);
    if (font.face == nullptr) {
        DrawInkBoxes(first, last, left, baseline, paint);
        return;
    }
    m_glyphs.clear();
    int x = left;
    for (const_iterator state = first; state != last; ++state) {
        if (line->IsVisible(*state))
            if (const std::optional<unsigned long> index = GlyphIndexOf(*state))
                m_glyphs.push_back(cairo_glyph_t{*index, double(x), double(baseline)});
        x += state->GetAdvance();
    }
    m_canvas->Glyphs(font.face, font.matrix, m_glyphs, paint);
}

// A face of no file has no outlines to draw: each glyph with ink shows as its black box.
void CCairoRenderer::DrawInkBoxes(const_iterator first, const_iterator last, int left, int baseline,
                                  const CPaint& paint) {
    int x = left;
    for (const_iterator state = first; state != last; ++state) {
        const CGlyph* glyph = state->GetGlyph();
        const CGlyphAtts* atts = state->GetAtts();
        const ABC abc = glyph->GetABCWidths(atts);
        if (GlyphIndexOf(*state) && abc.abcB > 1)
            m_canvas->FillRect(CRect(x + abc.abcA, baseline - glyph->GetAscent(atts), x + abc.abcA + int(abc.abcB),
                                     baseline + glyph->GetDescent(atts)),
                               paint);
        x += state->GetAdvance();
    }
}

void CCairoRenderer::DrawLines(const CGlyphAtts& atts, int left, int right, int baseline, const CPaint& paint) {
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
        line(underline, underlineSize, 2 * std::max(underlineSize, 1));
        break;
    case Underline::Thick:
        line(underline, 2 * underlineSize, 0);
        break;
    default:
        line(underline, underlineSize, 0);
        break;
    }
    const int strike = atts.GetStrikeoutPosition();
    const int strikeSize = atts.GetStrikeoutSize();
    if (atts.Get(GlyphBool::IsStrikeOut) || atts.Get(GlyphBool::IsDoubleStrikeOut))
        line(strike, strikeSize, 0);
    if (atts.Get(GlyphBool::IsDoubleStrikeOut))
        line(strike, strikeSize, -2 * std::max(strikeSize, 1));
}

} // namespace Host
