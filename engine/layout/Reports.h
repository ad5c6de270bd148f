// The consistency reports of layouts, columns, line parts and wrap shapes that no widely included header needs to carry: each
// report's source word and line, shared by the code that reports and the tests that look for it.
#pragma once

#include "base/Report.h"

namespace Vantri {

inline constexpr CReport c_columnReport{"Column", 0};

inline constexpr CReport c_frameWrapShapesUnavoidable{"Frame", 248};

inline constexpr CReport c_layoutReport{".\\Layout", 0};

inline constexpr CReport c_layoutAttsBadType{".\\LayoutAtts", 0};

inline constexpr CReport c_layPosStep{"LayPos", 0};

inline constexpr CReport c_linePartReport{"LinePart", 0};
inline constexpr CReport c_linePartNoLogBegin{"LinePart", 1163};
inline constexpr CReport c_linePartNoWholeLineStart{"LinePart", 1399};
inline constexpr CReport c_linePartNoPrevLine{"LinePart", 1420};

inline constexpr CReport c_placeHoldersNotPlaced{"PlaceHolders", 107};

inline constexpr CReport c_visitorLayoutNoLayout{"VisitorLayout", 101};
inline constexpr CReport c_visitorLayoutNotLaidOut{"VisitorLayout", 110};
inline constexpr CReport c_visitorLayoutUnexpectedRun{"VisitorLayout", 279};

inline constexpr CReport c_wrapShapeReport{"WrapShape", 0};
inline constexpr CReport c_wrapShapeUnknownStyle{"WrapShape", 420};
inline constexpr CReport c_wrapShapeUnknownSide{"WrapShape", 760};
inline constexpr CReport c_wrapShapeUnknownFitStyle{"WrapShape", 786};

} // namespace Vantri
