// CCairoFonts: the cairo faces of the fonts the engine measures. A description resolves through
// the process font backend to the very face whose metrics composition used, and cairo draws the
// outlines of that face's file, emboldened or slanted where the measuring layer synthesises.
#pragma once

#include "base/Fonts.h"

#include <cairo.h>

#include <map>
#include <string>
#include <tuple>

namespace Host {

struct CCairoFont {
    // Null for a face read from no file (a synthetic face): its glyphs are drawn as ink boxes.
    cairo_font_face_t* face = nullptr;
    // Font space to document units: the em, the horizontal scale and the synthetic slant.
    cairo_matrix_t matrix{};
};

class CCairoFonts {
public:
    CCairoFonts() = default;
    ~CCairoFonts();
    CCairoFonts(const CCairoFonts&) = delete;
    CCairoFonts& operator=(const CCairoFonts&) = delete;

    // A description in document units (lfHeight the negated em, as the engine fills it).
    CCairoFont Get(const Vantri::LOGFONTW& lf);

private:
    using Key = std::tuple<std::string, int, bool>;
    std::map<Key, cairo_font_face_t*> m_faces;
};

} // namespace Host
