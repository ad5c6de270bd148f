// The "glyph" child of a property tree, as glyph strings and stored text read it. The class it
// names must be a registered glyph class before anything is made; a class that is not is told
// to the tree's session (message 130) and stands for a question mark.
#pragma once

#include "base/PersistFwd.h"
#include "kernel/Ptr.h"

namespace Vantri {

class CGlyph;

// The glyph as the text is to hold it: the shared instance, or, for a per-occurrence glyph that
// the session keeps for further occurrences, a copy. Null with unknown set when the class is no
// glyph class (the message is reported); null when the glyph refused to read. Exceptions of the
// object's own reading pass through.
Kernel::CPtr<CGlyph> ReadGlyphProperty(IClassProperty* child, bool& unknown);

} // namespace Vantri
