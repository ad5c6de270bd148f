/*
 * Lists the runtime class descriptors of the coverage, the lookup, their base and the substitution
 * kinds in one table, registers them in that order and then has CGsrBase make its shared deltas.
 * Registration here goes by the table alone, so a new substitution kind needs an entry in it as
 * well as its header above.
 */
#include "opentype/GsrClasses.h"

#include "opentype/GsrAlternate.h"
#include "opentype/GsrContextualCoverage.h"
#include "opentype/GsrContextualGlyphClass.h"
#include "opentype/GsrContextualGlyphIndex.h"
#include "opentype/GsrFraction.h"
#include "opentype/GsrLigature.h"
#include "opentype/GsrLookup.h"
#include "opentype/GsrMultiple.h"
#include "opentype/GsrSingle.h"
#include "opentype/VantriGsrLookups.h"

namespace Vantri {

void RegisterGsrClasses() {
    const CRuntimeClass* classes[] = {
        &CGsrCoverage::s_runtimeClass,           &CGsrLookup::s_runtimeClass,
        &CGsrBase::s_runtimeClass,               &CGsrSingle::s_runtimeClass,
        &CGsrMultiple::s_runtimeClass,           &CGsrAlternate::s_runtimeClass,
        &CGsrLigature::s_runtimeClass,           &CGsrContextualGlyphIndex::s_runtimeClass,
        &CGsrContextualGlyphClass::s_runtimeClass, &CGsrContextualCoverage::s_runtimeClass,
        &CGsrFraction::s_runtimeClass,           &CVantriGsrLookups::s_runtimeClass,
    };
    for (const CRuntimeClass* runtimeClass : classes)
        RegisterRuntimeClass(*runtimeClass);
    CGsrBase::InitSharedDeltas();
}

} // namespace Vantri
