// The document's font map and the fonts it maps to. Class declarations that only name the map
// declare it themselves rather than include this.
#pragma once

#include "common/FontMap.h"
#include "common/MappedFont.h"

namespace Vantri {
using Platform::RegisterFontClasses;
using Platform::ZKFontMap;
using Platform::ZKMappedFont;
} // namespace Vantri
