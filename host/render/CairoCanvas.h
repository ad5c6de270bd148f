// CCairoCanvas: one picture file, PNG or SVG, of an area of a document drawn with cairo. The
// canvas maps document units to the picture's pixels (PNG) or points (SVG) by one scale; every
// call takes document coordinates, so the engine's positions are drawn as they are.
#pragma once

#include "base/Geometry.h"
#include "base/Types.h"

#include <cairo.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Host {

enum class PictureFormat { Png, Svg };

// By the path's extension, ".png" or ".svg" in any case; nothing for another.
std::optional<PictureFormat> PictureFormatOf(const std::string& path);

// Colours are COLORREFs (0x00BBGGRR); alpha is 0 (clear) to 1 (opaque).
struct CPaint {
    Vantri::COLORREF colour = 0;
    double alpha = 1.0;
};

class CCairoCanvas {
public:
    // A white picture of the area. Throws std::runtime_error when the surface cannot be made
    // (for an SVG: the file cannot be created) or the picture would be empty or too large.
    CCairoCanvas(const std::string& path, PictureFormat format, const Vantri::CRect& area, double scale);
    ~CCairoCanvas();
    CCairoCanvas(const CCairoCanvas&) = delete;
    CCairoCanvas& operator=(const CCairoCanvas&) = delete;

    // Writes the picture; throws std::runtime_error when it cannot be written. Nothing can be
    // drawn afterwards.
    void Finish();

    cairo_t* GetContext() const { return m_cairo; }
    // A PNG's pixels are on it until Finish.
    cairo_surface_t* GetSurface() const { return m_surface; }
    double GetScale() const { return m_scale; }
    // One device pixel in document units: hairlines stay visible at any scale.
    double Pixel() const { return 1.0 / m_scale; }

    void FillRect(const Vantri::CRect& rect, const CPaint& paint);
    // Strokes the rectangle's outline with a line `pixels` device pixels wide, dashed when asked.
    void StrokeRect(const Vantri::CRect& rect, const CPaint& paint, double pixels, bool dashed = false);
    // The closed polygons, `counts` points each, one after another in `points`.
    void StrokePolygons(const Vantri::CPoint* points, std::span<const int> counts, const CPaint& paint, double pixels);
    // A horizontal band from x0 to x1 centred on y, `thickness` document units high (at least a
    // pixel).
    void HorizontalLine(double x0, double x1, double y, double thickness, const CPaint& paint);
    // The picture scaled into the rectangle, which must not be empty.
    void Picture(cairo_surface_t* picture, const Vantri::CRect& rect);
    // Glyphs of the face at the font matrix (document units), unhinted.
    void Glyphs(cairo_font_face_t* face, const cairo_matrix_t& matrix, const std::vector<cairo_glyph_t>& glyphs,
                const CPaint& paint);

private:
    void SetPaint(const CPaint& paint);
    void Check(const char* what) const;

    std::string m_path;
    PictureFormat m_format;
    double m_scale;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cairo = nullptr;
};

} // namespace Host
