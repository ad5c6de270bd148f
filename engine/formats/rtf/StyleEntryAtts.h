// RtfExport::CStyleEntryAtts: the formatting an entry of the RTF style sheet is written with,
// against RTF's defaults: for a paragraph style its paragraph formatting and the character
// formatting its paragraphs start with; for a character style the style's own delta. The tables
// take its fonts and colours before anything is written.
#pragma once

#include "base/Strings.h"
#include "kernel/ValuePtr.h"

namespace Vantri {

class CExportFormatRtf;
class CGlyphAtts;
class CGlyphAttsDelta;
class CListAtt;
class CParaAtts;
class CParaAttsDelta;

namespace RtfExport {

struct CStyleEntryAtts {
    CStyleEntryAtts(const CExportFormatRtf& exporter, const CString& name, bool paragraph);
    ~CStyleEntryAtts();

    // Paragraph styles only.
    Kernel::CValuePtr<CParaAtts> paraAtts;
    Kernel::CValuePtr<CParaAttsDelta> paraDelta;
    Kernel::CValuePtr<CGlyphAtts> paraGlyphAtts;
    const CListAtt* list = nullptr;
    int startAt = -1;

    Kernel::CValuePtr<CGlyphAtts> glyphAtts;
    Kernel::CValuePtr<CGlyphAttsDelta> glyphDelta;
};

} // namespace RtfExport
} // namespace Vantri
