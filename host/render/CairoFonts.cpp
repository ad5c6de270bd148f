/*
 * Turns a font description into a cairo face and a font matrix. Get takes the match from the font
 * backend, builds the matrix from its metrics and opens its file through fontconfig on first use.
 * m_faces owns the opened faces until destruction, so callers borrow the pointer. Size and slant
 * are in the matrix, which lets one cached face serve different sizes.
 */
#include "render/CairoFonts.h"

#include "win/FontBackend.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <numbers>

namespace Vantri {
using Platform::FaceFile;
using Platform::FaceMetrics;
using Platform::FontFace;
using Platform::GetFontBackend;
using Platform::Synthesis;
using Platform::SynthesisFor;
} // namespace Vantri

namespace Host {

using namespace Vantri;

namespace {

// The measuring layer's rules (win/Gdi.h): the em from lfHeight, the width from the average
// character width, 12 degrees of slant for an italic the face lacks.
constexpr double c_syntheticSlant = 12.0 * std::numbers::pi / 180.0;

double EmOf(const LOGFONTW& lf, const FaceMetrics& metrics) {
    if (lf.lfHeight < 0)
        return -double(lf.lfHeight);
    const int cell = metrics.winAscent + metrics.winDescent;
    // A positive height measures the cell, ascent plus descent, not the em: height 1200 with 2048
    // units per em and a cell of 2400 gives an em of 1024.
    if (lf.lfHeight > 0 && cell > 0)
        return double(lf.lfHeight) * metrics.unitsPerEm / cell;
    return 16.0;
}

cairo_matrix_t MatrixOf(const LOGFONTW& lf, const FaceMetrics& metrics, bool slant) {
    const double em = EmOf(lf, metrics);
    double horizontal = 1.0;
    // The requested average width over the natural one: width 600 with an average of 1024 in 2048
    // units and an em of 1000 gives 600 / 500 = 1.2.
    if (lf.lfWidth != 0 && metrics.xAvgCharWidth > 0 && metrics.unitsPerEm > 0)
        horizontal = std::abs(double(lf.lfWidth)) / (double(metrics.xAvgCharWidth) * em / metrics.unitsPerEm);
    cairo_matrix_t matrix;
    // The canvas has y pointing down, so points above the baseline have negative y, and the
    // negative shear moves them to the right.
    cairo_matrix_init(&matrix, em * horizontal, 0, slant ? -std::tan(c_syntheticSlant) * em : 0, em, 0, 0);
    return matrix;
}

cairo_font_face_t* OpenFace(const FaceFile& file, bool embolden) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file.path.c_str()));
    FcPatternAddInteger(pattern, FC_INDEX, file.index);
    FcPatternAddBool(pattern, FC_EMBOLDEN, embolden ? FcTrue : FcFalse);
    FcPatternAddBool(pattern, FC_HINTING, FcFalse);
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
    FcPatternDestroy(pattern);
    if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
        // A failed face is still an object with a reference to release.
        cairo_font_face_destroy(face);
        return nullptr;
    }
    return face;
}

} // namespace

CCairoFonts::~CCairoFonts() {
    for (const auto& [key, face] : m_faces)
        if (face != nullptr)
            cairo_font_face_destroy(face);
}

CCairoFont CCairoFonts::Get(const LOGFONTW& lf) {
    const std::shared_ptr<const FontFace> face = GetFontBackend()->Match(lf);
    if (!face)
        return CCairoFont{};
    const Synthesis synthesis = SynthesisFor(lf, face->Metrics());
    CCairoFont font{nullptr, MatrixOf(lf, face->Metrics(), synthesis.italic)};
    const std::optional<FaceFile> file = face->File();
    if (!file)
        return font;
    // Bold is in the key because emboldening is part of the face's pattern. A null from a failed
    // opening is stored as well, so that file is not tried again.
    const Key key(file->path, file->index, synthesis.bold);
    auto found = m_faces.find(key);
    if (found == m_faces.end())
        found = m_faces.emplace(key, OpenFace(*file, synthesis.bold)).first;
    font.face = found->second;
    return font;
}

} // namespace Host
