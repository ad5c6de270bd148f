/*
 * Handles the return key before it is typed. In a paragraph that holds nothing but its end and
 * belongs to a list, one paragraph delta clears the list, the level and the first-line indent and
 * moves the left indent back; otherwise false lets the key through.
 */
#include "autocorrect/AtCorrectListEnd.h"

#include "attributes/ListAtt.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsDelta.h"
#include "autocorrect/AtCorrectParaStart.h"
#include "autocorrect/AutoCorrectEngine.h"
#include "editing/CmdApplyParaDelta.h"
#include "model/Paragraph.h"
#include "model/Selection.h"

namespace Vantri {

bool AtCorrectListEnd::PreOnChar(WCHAR character) {
    if (character != u'\r')
        return false;
    CSelection* selection = GetAutoCorrectEngine()->GetSelection();
    if (selection == nullptr || !selection->GetCaret().HasPosition())
        return false;
    const CLogPos caret = selection->GetCaret();
    // Only its paragraph end: an empty item.
    if (caret.GetParagraph()->size() != 1)
        return false;
    const CParaAtts* atts = caret.GetParaAtts();
    // The list attribute is looked up by the paragraph's own level; null or none means there is no
    // list to end.
    const CListAtt* level = atts->GetListAtt(atts->Get(ParaInt::IndentLevel));
    if (level == nullptr || level->IsNone())
        return false;

    const Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make();
    delta->Add(ParaAtt::Lists, static_cast<const CAtt*>(nullptr));
    delta->Add(ParaInt::IndentLevel, 0);
    // Worked out from the paragraph's present attributes, so it has to be read before the command
    // below changes them.
    delta->Add(ParaInt::LeftIndent, AtCorrectParaStart::GetLastStopBelowLeftIndent(atts));
    delta->Add(ParaInt::FirstIndent, 0);
    delta->MakeImmutable();
    DoCmd(Kernel::CPtr<CCmd>(new CCmdApplyParaDelta(delta.get())), selection);
    return true;
}

} // namespace Vantri
