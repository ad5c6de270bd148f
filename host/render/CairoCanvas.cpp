/*
 * Paints shapes, pictures and glyphs onto a cairo surface and turns it into a file. The
 * constructor bounds the size, makes the ground white and installs the transform that the later
 * calls rely on. The drawing calls set their own source, so none depends on the colour left by the
 * one before. Cairo records drawing errors in the context instead of raising them, so they come to
 * light in Finish, and a PNG is not written until then.
 */
#include "render/CairoCanvas.h"

#include <cairo-svg.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

namespace Host {

using namespace Vantri;

namespace {

// Cairo's image surfaces stop at 32767 pixels a side.
constexpr double c_maxSide = 32767.0;

std::string LowerExtension(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a directory: "a.b/c" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    std::string extension = path.substr(dot + 1);
    // Through unsigned char because tolower is undefined for negative values, which a plain char
    // can hold.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

} // namespace

std::optional<PictureFormat> PictureFormatOf(const std::string& path) {
    const std::string extension = LowerExtension(path);
    if (extension == "png")
        return PictureFormat::Png;
    if (extension == "svg")
        return PictureFormat::Svg;
    return std::nullopt;
}

CCairoCanvas::CCairoCanvas(const std::string& path, PictureFormat format, const CRect& area, double scale)
    : m_path(path), m_format(format), m_scale(scale) {
    // Rounded up so that a last partial pixel is kept: 816.2 becomes 817.
    const double width = std::ceil(double(area.Width()) * scale);
    const double height = std::ceil(double(area.Height()) * scale);
    // The conditions are negated so that a NaN fails them too. The upper limit holds for both
    // formats.
    if (!(scale > 0) || !(width >= 1 && height >= 1) || width > c_maxSide || height > c_maxSide)
        throw std::runtime_error(path + ": a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels cannot be made");
    m_surface = format == PictureFormat::Png
                    ? cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height))
                    : cairo_svg_surface_create(path.c_str(), width, height);
    // Cairo returns an error object rather than null, so the status has to be asked. The
    // destructor does not run when a constructor throws, hence the release here.
    if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
        const std::string message = cairo_status_to_string(cairo_surface_status(m_surface));
        cairo_surface_destroy(m_surface);
        m_surface = nullptr;
        throw std::runtime_error(path + ": " + message);
    }
    m_cairo = cairo_create(m_surface);
    // The engine measured unhinted outlines; drawn glyphs keep those shapes and advances.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(m_cairo, options);
    cairo_font_options_destroy(options);
    // A new ARGB surface is clear; without this paint the ground of a PNG would be transparent.
    cairo_set_source_rgb(m_cairo, 1, 1, 1);
    cairo_paint(m_cairo);
    // The transform added last is applied to a point first, so x lands at (x - area.left) * scale:
    // with left 1000 and scale 0.1, x = 1500 is drawn at 50. Swapping the two calls would shift by
    // unscaled units.
    cairo_scale(m_cairo, scale, scale);
    cairo_translate(m_cairo, -area.left, -area.top);
}

CCairoCanvas::~CCairoCanvas() {
    if (m_cairo != nullptr)
        cairo_destroy(m_cairo);
    if (m_surface != nullptr)
        cairo_surface_destroy(m_surface);
}

void CCairoCanvas::Check(const char* what) const {
    const cairo_status_t status = m_surface != nullptr ? cairo_surface_status(m_surface) : CAIRO_STATUS_NULL_POINTER;
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(m_path + ": " + what + ": " + cairo_status_to_string(status));
}

void CCairoCanvas::Finish() {
    if (m_cairo == nullptr)
        return;
    // Read before the context is destroyed, since the context holds the error. The pointer is
    // cleared before any throw, so the destructor does not release it twice and a second Finish
    // returns at once.
    const cairo_status_t drawing = cairo_status(m_cairo);
    cairo_destroy(m_cairo);
    m_cairo = nullptr;
    if (drawing != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(m_path + ": drawing failed: " + cairo_status_to_string(drawing));
    if (m_format == PictureFormat::Png) {
        const cairo_status_t written = cairo_surface_write_to_png(m_surface, m_path.c_str());
        if (written != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error(m_path + ": " + cairo_status_to_string(written));
    }
    // Finishing flushes what an SVG still has to write, so the surface status is checked after it,
    // not before.
    cairo_surface_finish(m_surface);
    Check("writing failed");
}

void CCairoCanvas::SetPaint(const CPaint& paint) {
    // Red is in the low byte: 0x0080FF gives red 1.0, green 128 / 255 = 0.50 and blue 0.
    const auto channel = [&](int shift) { return double((paint.colour >> shift) & 0xFF) / 255.0; };
    cairo_set_source_rgba(m_cairo, channel(0), channel(8), channel(16), paint.alpha);
}

void CCairoCanvas::FillRect(const CRect& rect, const CPaint& paint) {
    if (rect.IsRectEmpty())
        return;
    SetPaint(paint);
    cairo_rectangle(m_cairo, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_fill(m_cairo);
}

void CCairoCanvas::StrokeRect(const CRect& rect, const CPaint& paint, double pixels, bool dashed) {
    SetPaint(paint);
    // Cairo scales the line width along with the path, so device pixels are first turned into
    // document units: at scale 0.1, 1.5 pixels are 15 units.
    const double width = pixels * Pixel();
    cairo_set_line_width(m_cairo, width);
    if (dashed) {
        // A single dash length makes marks and gaps equally long, here four line widths.
        const double dash = 4 * width;
        cairo_set_dash(m_cairo, &dash, 1, 0);
    }
    cairo_rectangle(m_cairo, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_stroke(m_cairo);
    // Back to solid lines; the dash would otherwise carry over to later strokes.
    cairo_set_dash(m_cairo, nullptr, 0, 0);
}

void CCairoCanvas::StrokePolygons(const CPoint* points, std::span<const int> counts, const CPaint& paint,
                                  double pixels) {
    // Index of the current polygon's first point: with counts 4 and 3 the second starts at
    // points[4]. A count of zero or less is skipped and moves nothing. The outlines form one path
    // and are stroked together, so translucent crossings do not darken.
    std::size_t at = 0;
    for (const int count : counts) {
        if (count <= 0)
            continue;
        cairo_move_to(m_cairo, points[at].x, points[at].y);
        for (int i = 1; i < count; ++i)
            cairo_line_to(m_cairo, points[at + i].x, points[at + i].y);
        cairo_close_path(m_cairo);
        at += std::size_t(count);
    }
    SetPaint(paint);
    cairo_set_line_width(m_cairo, pixels * Pixel());
    cairo_stroke(m_cairo);
}

void CCairoCanvas::HorizontalLine(double x0, double x1, double y, double thickness, const CPaint& paint) {
    if (x1 <= x0)
        return;
    // A thickness of 0 still gives one pixel: at scale 0.1 that is 10 units, from y - 5 to y + 5.
    const double height = std::max(thickness, Pixel());
    SetPaint(paint);
    cairo_rectangle(m_cairo, x0, y - height / 2, x1 - x0, height);
    cairo_fill(m_cairo);
}

void CCairoCanvas::Picture(cairo_surface_t* picture, const CRect& rect) {
    const int width = cairo_image_surface_get_width(picture);
    const int height = cairo_image_surface_get_height(picture);
    if (width <= 0 || height <= 0 || rect.IsRectEmpty())
        return;
    // Clip, transform and source are changed below, and restore takes all three back.
    cairo_save(m_cairo);
    cairo_rectangle(m_cairo, rect.left, rect.top, rect.Width(), rect.Height());
    // The paint below has no bounds of its own and the padded source extends without end, so the
    // clip is what keeps it inside the rectangle.
    cairo_clip(m_cairo);
    cairo_translate(m_cairo, rect.left, rect.top);
    // From here one user unit is one picture pixel: 200 pixels across a rectangle 1000 units wide
    // get 5 units apiece.
    cairo_scale(m_cairo, double(rect.Width()) / width, double(rect.Height()) / height);
    cairo_set_source_surface(m_cairo, picture, 0, 0);
    // The edges keep their colour instead of fading into the page.
    cairo_pattern_set_extend(cairo_get_source(m_cairo), CAIRO_EXTEND_PAD);
    cairo_paint(m_cairo);
    cairo_restore(m_cairo);
}

void CCairoCanvas::Glyphs(cairo_font_face_t* face, const cairo_matrix_t& matrix,
                          const std::vector<cairo_glyph_t>& glyphs, const CPaint& paint) {
    if (glyphs.empty() || face == nullptr)
        return;
    SetPaint(paint);
    cairo_set_font_face(m_cairo, face);
    cairo_set_font_matrix(m_cairo, &matrix);
    cairo_show_glyphs(m_cairo, glyphs.data(), int(glyphs.size()));
}

} // namespace Host
