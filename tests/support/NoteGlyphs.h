// The note references of a flowing-text object, in text order, read through its note bodies.
#pragma once

#include "model/Vantri.h"
#include "model/glyphs/GlyphNote.h"

#include <vector>

namespace TestSupport {

inline std::vector<Vantri::CGlyphNote*> NoteGlyphs(Vantri::CVantri& vantri) {
    Vantri::CVantri::Notes bodies;
    vantri.GetNotes(&bodies, false);
    std::vector<Vantri::CGlyphNote*> notes;
    for (const auto& body : bodies)
        notes.push_back(body->GetGlyph());
    return notes;
}

} // namespace TestSupport
