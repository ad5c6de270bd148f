// The bounds of RTF import, in one place: what a file can make the importer hold. Excess is
// dropped quietly unless a bound says the import fails.
#pragma once

namespace Vantri::RtfImport {

// Groups open at once; deeper fails the import.
inline constexpr int c_maxGroupDepth = 10000;
// Letters of a control word that are kept; further ones are read and dropped.
inline constexpr int c_maxKeywordLength = 32;
// Entries of the font table and of the colour table.
inline constexpr int c_maxFonts = 32768;
inline constexpr int c_maxColors = 32768;
// Units of a font's face name or a style's name.
inline constexpr int c_maxNameLength = 256;
// Tab stops a paragraph's formatting collects.
inline constexpr int c_maxTabStops = 256;
// Definitions of the style sheet.
inline constexpr int c_maxStyles = 4096;
// Units of a field's instruction and of an index entry's texts.
inline constexpr int c_maxFieldInstruction = 64 * 1024;
inline constexpr int c_maxIndexText = 4 * 1024;
// Glyphs of a list level's text.
inline constexpr int c_maxListText = 256;
// Characters of a PANOSE text that are kept (one more than it may have).
inline constexpr int c_maxPanoseText = 21;

} // namespace Vantri::RtfImport
