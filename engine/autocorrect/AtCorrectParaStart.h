// AtCorrectParaStart: at the very start of a paragraph, with nothing selected, the tab key,
// shift+tab and backspace change the paragraph's indentation (in a list, its level) instead of
// typing or deleting: tab indents the first line, or the whole paragraph once the first line is
// indented; shift+tab and backspace take back the first-line indent, then the left indent, and
// in a list at level 0 move the paragraph out to the list's own indent. Backspace at the start
// of an unindented paragraph outside a list deletes as usual.
#pragma once

#include "autocorrect/AutoCorrectRule.h"

namespace Vantri {

class CParaAtts;
class CParaAttsDelta;
class CSelection;

class AtCorrectParaStart : public AutoCorrectRule {
public:
    explicit AtCorrectParaStart(AutoCorrectEngine* engine) : AutoCorrectRule(engine) {}

    bool ApplyCorrection(WCHAR) override { return false; }
    bool PreOnChar(WCHAR character) override;
    bool PreOnKeyDown(WCHAR key) override;
    bool IsApplicable() const override;
    void SetApplicable(bool applicable) override;
    CString GetDescription() const override;

    // The last tab stop below the left indent; 0 when there is none.
    static int GetLastStopBelowLeftIndent(const CParaAtts* atts);

private:
    // The caret of an empty selection at the first glyph of its paragraph; null otherwise.
    CSelection* GetSelectionAtStart() const;
    bool Indent();
    // Backspace passes through when there is nothing to take back; shift+tab never does.
    bool Outdent(bool shiftTab);
    void Apply(const Kernel::CPtr<CParaAttsDelta>& delta, CSelection* selection);
};

} // namespace Vantri
