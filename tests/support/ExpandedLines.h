// Line parts written out as text, so that tests compare what expansion and composition made with
// one string: each state's character, runs of layout-only states in brackets, a hidden state
// followed by '~'. Paragraph ends show as '¶', column breaks as '⇣', line breaks as '↵', tabs as
// '→', no-break spaces as '°' and fields as '§'.
#pragma once

#include "layout/LinePart.h"

#include <string>

namespace TestSupport {

std::u16string Render(const Vantri::CLinePart& line);

} // namespace TestSupport
