/*
 * Resolves each style of a loaded sheet into temporary flat attributes, then has the sheet
 * repaired and its defaults created.
 */
#include "StyleSheetUse.h"

#include "attributes/GlyphAttsFlat.h"
#include "attributes/ParaAttsFlat.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "model/Unit.h"

namespace Fuzz {

using namespace Vantri;

void UseLoadedSheet(CStyleSheet& sheet) {
    for (const Kernel::CPtr<CStyle>& style : sheet) {
        CGlyphAttsFlat glyph;
        sheet.ApplyTo(&glyph, sheet.GetDefaultParaName(), style->GetName());
        if (style->IsPara()) {
            CParaAttsFlat para;
            sheet.ApplyTo(&para, style->GetName());
        }
    }
    // Repair follows the loop, so the styles are first resolved just as they were loaded.
    sheet.FixMissingStyles(CUnit());
    sheet.CreateDefaultAtts(nullptr, nullptr, nullptr);
}

} // namespace Fuzz
