// Registration of the glyph classes and the glyph string, so that archives and property trees
// can create them by their persisted names. The end of the text is left out on purpose: no file
// may make one.
#pragma once

namespace Vantri {

// Run once by the module's start-up function (again does nothing).
void RegisterGlyphClasses();

} // namespace Vantri
