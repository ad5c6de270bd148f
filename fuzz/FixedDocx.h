// A small DOCX package of the parts the reader reads, any one of which an input may replace.
#pragma once

#include "win/WinTypes.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Fuzz {

// The document, the styles, the document's relationships, the numbering and the footnotes.
inline constexpr std::size_t c_docxParts = 5;
const std::string& DocxPart(std::size_t index);
// The package with that part replaced (none when the index is c_docxParts or more).
std::vector<Platform::BYTE> DocxPackage(std::size_t replaced, std::string replacement);

} // namespace Fuzz
