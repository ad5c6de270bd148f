// RtfImport::CState: the RTF importer's group state, copied onto the group stack at "{" and back
// at "}", so that whatever a group changes ends with it: where text goes, the character and
// paragraph formatting, the fallback count of \u, the code page of text bytes and a lead byte
// waiting for its trail byte.
#pragma once

#include "attributes/GlyphAtts.h"
#include "attributes/ParaAtts.h"
#include "formats/rtf/RtfDestination.h"

namespace Vantri::RtfImport {

struct CState {
    Kernel::CPtr<CDestination> destination;
    Kernel::CValuePtr<CGlyphAtts> glyphAtts;
    Kernel::CValuePtr<CParaAtts> paraAtts;
    int unicodeSkip = 1;
    // 0 for the ANSI setting.
    int codePage = 0;
    // While the first is not 0 it is a lead byte waiting for its trail byte.
    char pending[2] = {0, 0};
};

} // namespace Vantri::RtfImport
