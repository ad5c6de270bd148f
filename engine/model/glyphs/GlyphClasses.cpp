/*
 * Gathers the runtime class records of the glyph types in one local table and passes them in turn
 * to RegisterRuntimeClass.
 */
#include "model/glyphs/GlyphClasses.h"

#include "model/glyphs/GlyphAnchor.h"
#include "model/glyphs/GlyphBreak.h"
#include "model/glyphs/GlyphChar.h"
#include "model/glyphs/GlyphEop.h"
#include "model/glyphs/GlyphGlyphIndex.h"
#include "model/glyphs/GlyphIndex.h"
#include "model/glyphs/GlyphListNum.h"
#include "model/glyphs/GlyphMerge.h"
#include "model/glyphs/GlyphNote.h"
#include "model/glyphs/GlyphPlaceHolder.h"
#include "model/glyphs/GlyphString.h"
#include "model/glyphs/GlyphSymbol.h"

namespace Vantri {

void RegisterGlyphClasses() {
    // The table holds addresses of static records, so no record is copied into it. CGlyphField is
    // listed although its record has no create function. A new glyph class that archives must
    // create by name needs its own entry here.
    const CRuntimeClass* classes[] = {
        &CGlyph::s_runtimeClass,         &CGlyphImmutable::s_runtimeClass, &CGlyphMutable::s_runtimeClass,
        &CGlyphChar::s_runtimeClass,     &CGlyphTab::s_runtimeClass,       &CGlyphWideChar::s_runtimeClass,
        &CGlyphGlyphIndex::s_runtimeClass, &CGlyphBreak::s_runtimeClass,   &CGlyphEop::s_runtimeClass,
        &CGlyphString::s_runtimeClass,   &CGlyphField::s_runtimeClass,     &CGlyphAnchor::s_runtimeClass,
        &CGlyphIndex::s_runtimeClass,    &CGlyphListNum::s_runtimeClass,   &CGlyphMerge::s_runtimeClass,
        &CGlyphSymbol::s_runtimeClass,   &CGlyphNote::s_runtimeClass,      &CGlyphPlaceHolder::s_runtimeClass,
    };
    for (const CRuntimeClass* runtimeClass : classes)
        RegisterRuntimeClass(*runtimeClass);
}

} // namespace Vantri
