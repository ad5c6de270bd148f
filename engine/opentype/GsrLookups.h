// CGsrLookups: the glyph substitution lookups that apply to a run of text. Composition calls
// Apply over each freshly expanded line part. No font's rule set yet contributes lookups, so a
// line part passes unchanged, as text in a font without substitutions does.
#pragma once

#include "layout/LinePart.h"

namespace Vantri {

class CGsrLookups {
public:
    // Substitutes in the part from the state on, run by run of equal attribute sets.
    static void Apply(CLinePart* line, CLinePart::iterator from);
};

} // namespace Vantri
