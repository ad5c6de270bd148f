// The consistency reports of attribute sets, styles and style sheets that no widely included header needs to carry: each
// report's source word and line, shared by the code that reports and the tests that look for it.
#pragma once

#include "base/Report.h"

namespace Vantri {

inline constexpr CReport c_glyphAttsNoDelta{".\\GlyphAtts", 602};
inline constexpr CReport c_glyphAttsNoStyleSheet{".\\GlyphAtts", 612};
inline constexpr CReport c_glyphAttsUnknownWidthType{".\\GlyphAtts", 643};

inline constexpr CReport c_glyphAttsDeltaNotWeb{".\\GlyphAttsDelta", 200};
inline constexpr CReport c_glyphAttsDeltaContainsBadType{".\\GlyphAttsDelta", 701};
inline constexpr CReport c_glyphAttsDeltaGetBadType{".\\GlyphAttsDelta", 719};
inline constexpr CReport c_glyphAttsDeltaAddBadType{".\\GlyphAttsDelta", 744};
inline constexpr CReport c_glyphAttsDeltaRemoveBadType{".\\GlyphAttsDelta", 894};

inline constexpr CReport c_glyphAttsFlatGetBadType{".\\GlyphAttsFlat", 212};
inline constexpr CReport c_glyphAttsFlatSetBadType{".\\GlyphAttsFlat", 229};

inline constexpr CReport c_hyperLinkNoAnchor{".\\HyperLinkAtt", 312};

inline constexpr CReport c_listAttsLevelRefused{".\\ListAtts", 0};
inline constexpr CReport c_listAttsUnknownListType{".\\ListAtts", 184};

inline constexpr CReport c_noteAttsStoredType{".\\NoteAtts", 0};
inline constexpr CReport c_noteAttsInitType{".\\NoteAtts", 38};

inline constexpr CReport c_opticalJustifyTooManyEntries{".\\OpticalJustifyAtt", 0};

inline constexpr CReport c_osFontMetricsNotMutable{".\\OsFontMetrics", 158};

inline constexpr CReport c_paraAttsUnknownLeading{".\\ParaAtts", 621};

inline constexpr CReport c_paraAttsDeltaNotWeb{".\\ParaAttsDelta", 184};

inline constexpr CReport c_recommendedTextStylesReport{"RecommendedTextStyles", 0};

inline constexpr CReport c_styleNotPara{".\\Style", 0};

inline constexpr CReport c_styleSheetReport{".\\StyleSheet", 0};
inline constexpr CReport c_styleSheetNoNewAttDefaults{".\\StyleSheet", 350};
inline constexpr CReport c_styleSheetGlyphChain{".\\StyleSheet", 726};
inline constexpr CReport c_styleSheetParaChain{".\\StyleSheet", 737};

} // namespace Vantri
