// Points, sizes and rectangles, and the integer arithmetic that measures and scales them.
#pragma once

#include "win/Arithmetic.h"
#include "win/Rect.h"

namespace Vantri {
using Platform::CPoint;
using Platform::CRect;
using Platform::CSize;
using Platform::DivRoundHalfAway;
using Platform::EqualRect;
using Platform::IntersectRect;
using Platform::IsRectEmpty;
using Platform::MulDiv;
using Platform::MulDivRoundHalfAway;
using Platform::POINT;
using Platform::PtInRect;
using Platform::Quantise;
using Platform::RECT;
using Platform::RoundHalfEven;
using Platform::RoundHalfEvenToInt;
using Platform::RoundHalfUpToInt;
using Platform::SaturateToInt;
using Platform::UnionRect;
} // namespace Vantri
