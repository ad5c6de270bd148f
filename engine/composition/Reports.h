// The consistency reports of composition that no widely included header needs to carry: each
// report's source word and line, shared by the code that reports and the tests that look for it.
#pragma once

#include "base/Report.h"

namespace Vantri {

inline constexpr CReport c_compositorReport{"Compositor", 0};
inline constexpr CReport c_compositorUnknownParagraphType{"Compositor", 1479};

inline constexpr CReport c_hyphenatorNoOldTextBegin{"Hyphenator", 86};
inline constexpr CReport c_hyphenatorNoOldTextEnd{"Hyphenator", 93};

inline constexpr CReport c_lineBreakerNoSubstitutedWidth{"LineBreaker", 355};
inline constexpr CReport c_lineBreakerBadTabType{"LineBreaker", 431};
inline constexpr CReport c_lineBreakerBadNumberAlign{"LineBreaker", 478};

inline constexpr CReport c_lineJustifierUnknownAlign{"LineJustifier", 277};

inline constexpr CReport c_logToLayMapOriginalIndex{"LogToLayMap", 61};
inline constexpr CReport c_logToLayMapTestIndex{"LogToLayMap", 142};

inline constexpr CReport c_notePlacerReport{"NotePlacer", 0};
inline constexpr CReport c_notePlacerUnknownNote{"NotePlacer", 317};

inline constexpr CReport c_paragraphCompositorMoveDownLimit{"ParagraphCompositor", 1};
inline constexpr CReport c_paragraphCompositorLineNotPlaced{"ParagraphCompositor", 2};

inline constexpr CReport c_paragraphCompositorOriginalUnknownEffect{"ParagraphCompositorOriginal", 232};

} // namespace Vantri
