/*
 * Turns tab, shift+tab and backspace into indentation commands at the start of a paragraph.
 * Backspace arrives through PreOnKeyDown and tab through PreOnChar; both end in Indent or Outdent,
 * which first ask GetSelectionAtStart whether the caret qualifies. A result of true means the key
 * has been used up, false that it goes on to its usual effect.
 */
#include "autocorrect/AtCorrectParaStart.h"

#include "attributes/ListAtt.h"
#include "attributes/ListAtts.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsDelta.h"
#include "autocorrect/AutoCorrectCfgOptions.h"
#include "autocorrect/AutoCorrectEngine.h"
#include "base/Keys.h"
#include "editing/CmdApplyParaDelta.h"
#include "editing/CmdIndentMore.h"
#include "model/Selection.h"
#include "resources/ResourceModule.h"

namespace Vantri {

namespace {

constexpr UINT c_description = 144;
constexpr WCHAR c_tab = u'\t';
constexpr WCHAR c_backspace = 8;

Kernel::CPtr<CCmd> IndentCommand(int steps) { return Kernel::CPtr<CCmd>(new CCmdIndentMore(CCmdIndentMore::LeftIndent, steps)); }

bool IsShiftDown() { return (GetKeyState(VK_SHIFT) & c_keyDown) != 0; }

} // namespace

int AtCorrectParaStart::GetLastStopBelowLeftIndent(const CParaAtts* atts) { return CCmdIndentMore::GetNewLeftIndent(atts, -1, 0); }

// Null covers a missing selection, a caret without a position, a caret elsewhere in the paragraph
// and a selection that is not empty; the callers then let the key through.
CSelection* AtCorrectParaStart::GetSelectionAtStart() const {
    CSelection* selection = GetAutoCorrectEngine()->GetSelection();
    if (selection == nullptr || !selection->GetCaret().HasPosition())
        return nullptr;
    return selection->GetCaret().IsParagraphStart() && selection->empty() ? selection : nullptr;
}

// The delta is made immutable here, so callers must have added all their values before they call.
void AtCorrectParaStart::Apply(const Kernel::CPtr<CParaAttsDelta>& delta, CSelection* selection) {
    delta->MakeImmutable();
    DoCmd(Kernel::CPtr<CCmd>(new CCmdApplyParaDelta(delta.get())), selection);
}

// The order of the tests matters: Outdent changes the paragraph, so it must come after the option
// and the key have been checked.
bool AtCorrectParaStart::PreOnKeyDown(WCHAR key) { return IsApplicable() && key == c_backspace && Outdent(false); }

bool AtCorrectParaStart::PreOnChar(WCHAR character) {
    if (!IsApplicable() || character != c_tab)
        return false;
    return IsShiftDown() ? Outdent(true) : Indent();
}

bool AtCorrectParaStart::Indent() {
    CSelection* selection = GetSelectionAtStart();
    if (selection == nullptr)
        return false;
    const CParaAtts* atts = selection->GetCaret().GetParaAtts();
    // Any value other than 0 counts as indented, a negative one included, and then the whole
    // paragraph moves by one step.
    if (atts->Get(ParaInt::FirstIndent) != 0) {
        DoCmd(IndentCommand(1), selection);
        return true;
    }
    // The first indent is relative to the left indent.
    const int left = atts->Get(ParaInt::LeftIndent);
    const Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make();
    // With a left indent of 500 and the next tab position at 1200, the value stored is 700.
    delta->Add(ParaInt::FirstIndent, CCmdIndentMore::GetNextTabPosition(atts, left, 0) - left);
    Apply(delta, selection);
    return true;
}

bool AtCorrectParaStart::Outdent(bool shiftTab) {
    CSelection* selection = GetSelectionAtStart();
    if (selection == nullptr)
        return false;
    const CParaAtts* atts = selection->GetCaret().GetParaAtts();
    const CListAtts* lists = atts->GetListAtts();
    // Level 0 of a list is handled apart and uses the key up in each case. A paragraph at a deeper
    // level falls through to the plain indent steps below.
    if (lists != nullptr && !lists->IsNone() && atts->Get(ParaInt::IndentLevel) == 0) {
        if (atts->Get(ParaInt::LeftIndent) != lists->GetAt(0)->GetLeftIndent()) {
            DoCmd(IndentCommand(-1), selection);
            return true;
        }
        // Without a preset from the host the paragraph stays as it is, yet the key is still
        // consumed.
        if (const Kernel::CPtr<CParaAttsDelta> preset = GetAutoCorrectEngine()->GetListPreset(lists, 0)) {
            // A copy: the host's preset stays as it gave it.
            const Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make(*preset);
            delta->Add(ParaInt::LeftIndent, GetLastStopBelowLeftIndent(atts));
            delta->Add(ParaInt::FirstIndent, 0);
            Apply(delta, selection);
        }
        return true;
    }
    // One key press takes back one thing: a paragraph with both indents loses the first-line
    // indent now and has its left indent reduced by a later press.
    if (atts->Get(ParaInt::FirstIndent) != 0) {
        const Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make();
        delta->Add(ParaInt::FirstIndent, 0);
        Apply(delta, selection);
        return true;
    }
    if (atts->Get(ParaInt::LeftIndent) != 0) {
        DoCmd(IndentCommand(-1), selection);
        return true;
    }
    // Nothing is left to take back: true swallows shift+tab so that no tab is typed, false lets
    // backspace delete.
    return shiftTab;
}

bool AtCorrectParaStart::IsApplicable() const { return AutoCorrectCfgOptions::Instance().CorrectParaStart(); }

void AtCorrectParaStart::SetApplicable(bool applicable) { AutoCorrectCfgOptions::Instance().CorrectParaStart(applicable); }

CString AtCorrectParaStart::GetDescription() const { return LoadResourceString(c_description); }

} // namespace Vantri
