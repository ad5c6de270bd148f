#include "model/glyphs/GlyphClasses.h"

#include "model/glyphs/GlyphBreak.h"
#include "model/glyphs/GlyphChar.h"
#include "model/glyphs/GlyphEop.h"
#include "model/glyphs/GlyphGlyphIndex.h"
#include "model/glyphs/GlyphString.h"

namespace Vantri {

void RegisterGlyphClasses() {
    const CRuntimeClass* classes[] = {
        &CGlyph::s_runtimeClass,         &CGlyphImmutable::s_runtimeClass, &CGlyphMutable::s_runtimeClass,
        &CGlyphChar::s_runtimeClass,     &CGlyphTab::s_runtimeClass,       &CGlyphWideChar::s_runtimeClass,
        &CGlyphGlyphIndex::s_runtimeClass, &CGlyphBreak::s_runtimeClass,   &CGlyphEop::s_runtimeClass,
        &CGlyphString::s_runtimeClass,
    };
    for (const CRuntimeClass* runtimeClass : classes)
        RegisterRuntimeClass(*runtimeClass);
}

} // namespace Vantri
