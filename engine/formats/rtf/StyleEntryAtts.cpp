/*
 * Works out the attributes and deltas that one style sheet entry is written with. A character
 * style returns early with its own delta; a paragraph style gets paragraph and character
 * formatting, each as a difference from the RTF defaults.
 */
#include "formats/rtf/StyleEntryAtts.h"

#include "attributes/Delta.h"
#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsFlat.h"
#include "attributes/ListAtt.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsFlat.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "formats/rtf/ExportFormatRtf.h"

namespace Vantri::RtfExport {

CStyleEntryAtts::CStyleEntryAtts(const CExportFormatRtf& exporter, const CString& name, bool paragraph) {
    const CParaAtts* defaultPara = exporter.GetRtfDefaultParaAtts();
    const CGlyphAtts* defaultGlyph = exporter.GetRtfDefaultGlyphAtts();
    const CStyleSheet* sheet = exporter.GetStyleSheet();
    if (!paragraph) {
        glyphAtts = defaultGlyph->ApplyToCopy(Delta(GlyphString::Style, name).get());
        const CStyle* style = sheet->SafeGet(name, false);
        // A style without a delta gets the difference of a set from itself, which is empty, so
        // glyphDelta is still set.
        glyphDelta = style != nullptr && style->GetGlyphDelta() != nullptr ? Kernel::CValuePtr<CGlyphAttsDelta>(style->GetGlyphDelta())
                                                                          : Delta(glyphAtts->GetCache(), glyphAtts->GetCache());
        return;
    }
    paraAtts = defaultPara->ApplyToCopy(Delta(ParaString::Style, name).get());
    paraGlyphAtts = defaultGlyph->ApplyToCopy(Delta(GlyphString::Style, name).get());
    paraDelta = Delta(paraAtts->GetCache(), defaultPara->GetCache());
    // Not owned: the list attribute is reached through paraAtts, which this struct keeps.
    list = paraAtts->GetCache().GetCurrentListAtt();
    startAt = list != nullptr ? list->GetStartAt() : -1;
    // The style is applied over the sheet's defaults, but the delta below is taken against RTF's,
    // so whatever the sheet's defaults change is written too.
    const Kernel::CValuePtr<CGlyphAtts> base =
        sheet->GetDefaultGlyphAtts()->ApplyToCopy(Delta(GlyphString::Style, sheet->GetDefaultGlyphName()).get());
    glyphAtts = base->GetWithParaStyle(name, false);
    glyphDelta = Delta(glyphAtts->GetCache(), defaultGlyph->GetCache());
}

CStyleEntryAtts::~CStyleEntryAtts() = default;

} // namespace Vantri::RtfExport
