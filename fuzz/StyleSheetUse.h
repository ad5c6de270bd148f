// What a document does with a style sheet it has read, for the targets that read one.
#pragma once

namespace Vantri {
class CStyleSheet;
}

namespace Fuzz {

// Every style resolved, then the sheet repaired and given its default sets.
void UseLoadedSheet(Vantri::CStyleSheet& sheet);

} // namespace Fuzz
