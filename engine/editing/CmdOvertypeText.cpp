/*
 * Turns a caret into a range over the characters that typing will replace, then runs the inherited
 * delete and insert on it.
 */
#include "editing/CmdOvertypeText.h"

#include "layout/Layout.h"
#include "model/Paragraph.h"
#include "model/Selection.h"

namespace Vantri {

constinit const CRuntimeClass CCmdOvertypeText::s_runtimeClass =
    MakeRuntimeClass<CCmdOvertypeText, CCmdInsertText>("CCmdOvertypeText", NO_SCHEMA, nullptr);

// Hidden glyphs do not use up k. With k = 2 over a, hidden x, b, c, the walk counts a and b,
// passes x and stops before c.
CLogPos CCmdOvertypeText::OvertypedEnd(CLogPos position, const CLayout* layout, int k) {
    while (position.HasPosition() && !position.IsVantriEnd()) {
        const bool hidden = layout != nullptr && layout->IsHidden(position.GetGlyphState());
        if (!hidden) {
            if (position.IsParagraphEnd() || k == 0)
                break;
            --k;
        }
        ++position;
    }
    return position;
}

void CCmdOvertypeText::Apply(CSelection* selection) {
    if (selection->empty() || size() == 0) {
        const CLogPos caret = selection->GetCaret();
        const CLogPos end = OvertypedEnd(caret, selection->GetLayout(), size());
        // Has to be read before SetRange changes the selection it comes from.
        const Kernel::CValuePtr<CGlyphAtts> atts = selection->GetGlyphAtts();
        selection->SetRange(caret, end, nullptr);
        // The typed characters keep the formatting at the caret.
        selection->SetGlyphAtts(atts.get());
    }
    ApplyDelete(selection);
    ApplyInsert(selection);
}

} // namespace Vantri
