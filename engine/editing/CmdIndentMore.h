// CCmdIndentMore: moves the selected paragraphs by a number of steps (negative: back), as its
// flags ask: the left indent to the next or previous tab position, the list level of paragraphs
// in a list, the paragraph style to the next or previous level style. Never merged.
//
// The tab positions a paragraph steps over are its explicit stops (bar tabs aside), a hanging
// first indent, then the default stops. Positions are computed in 64 bits: an indent near the
// largest int saturates instead of wrapping. The default stops are stepped over arithmetically,
// so the cost grows with the explicit stops, never with the indent or the number of steps.
#pragma once

#include "editing/CmdWithSelection.h"
#include "editing/UndoGlyphAtts.h"
#include "editing/UndoParaAtts.h"

namespace Vantri {

class CParaAtts;
class CParaAttsDelta;

class CCmdIndentMore : public CCmdWithSelection {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    enum Flags : int {
        LeftIndent = 1,
        ListLevel = 2,
        StyleLevel = 4,
    };

    CCmdIndentMore(int flags, int steps) : m_flags(flags), m_steps(steps) {}

    CString GetDescription(int maxLen) const override;
    bool IsEdit() const override { return true; }
    bool CanUndo() const override { return true; }
    CCmdIndentMore* BaseClone() const override { return new CCmdIndentMore(*this); }
    void Apply(CSelection* selection) override;
    void Unapply(CSelection* selection) override;
    // Changes one paragraph.
    virtual void Apply(CParagraph* paragraph);

    static int GetNextTabPosition(const CParaAtts* atts, int position, int firstIndent);
    static int GetNewLeftIndent(const CParaAtts* atts, int steps, int firstIndent);
    static int GetNewLeftIndent(const CParaAtts* atts, int steps);

protected:
    // Flags and steps: a copy has not run.
    CCmdIndentMore(const CCmdIndentMore& other) : CCmdWithSelection(other), m_flags(other.m_flags), m_steps(other.m_steps) {}

private:
    void StepStyle(CParagraph* paragraph, CParaAttsDelta* delta) const;
    // Answers the left indent the list level takes.
    int StepListLevel(const CParaAtts* atts, int indent, CParaAttsDelta* delta) const;

    int m_flags;
    int m_steps;
    CUndoParaAtts m_paraUndo;
    CUndoGlyphAtts m_glyphUndo;
};

} // namespace Vantri
