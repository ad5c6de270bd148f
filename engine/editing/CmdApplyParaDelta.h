// CCmdApplyParaDelta: changes the paragraph formatting of every paragraph the selection touches
// by one delta, undoably. A delta that sets the paragraph style, or none at all, is a style
// change: it also removes the paragraphs' local character formatting, which undo brings back. A
// delta that sets a list or a list level without both indents gets that level's indents.
//
// Only leading changes merge (the same leading type, on the same selection).
#pragma once

#include "attributes/ParaAttsDelta.h"
#include "editing/CmdWithSelection.h"
#include "editing/UndoGlyphAtts.h"
#include "editing/UndoParaAtts.h"

namespace Vantri {

class CCmdApplyParaDelta : public CCmdWithSelection {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    explicit CCmdApplyParaDelta(const CParaAttsDelta* delta = nullptr);

    CString GetDescription(int maxLen) const override;
    bool IsEdit() const override { return true; }
    bool CanUndo() const override { return true; }
    bool CanMerge(const ZKCmd* next) const override;
    void Merge(ZKCmd* next) override;
    CCmdApplyParaDelta* BaseClone() const override { return new CCmdApplyParaDelta(*this); }
    void Apply(CSelection* selection) override;
    void Unapply(CSelection* selection) override;
    virtual bool IsStyleChange() const;
    // Changes one paragraph.
    virtual void Apply(CParagraph* paragraph);

    const CParaAttsDelta* GetDelta() const { return m_delta.get(); }

protected:
    // The delta only: a copy has not run.
    CCmdApplyParaDelta(const CCmdApplyParaDelta& other) : CCmdWithSelection(other), m_delta(other.m_delta) {}

private:
    // The delta with the indents of the list level it sets filled in where it sets none.
    Kernel::CValuePtr<CParaAttsDelta> WithListIndents(const CParagraph* paragraph) const;

    Kernel::CValuePtr<CParaAttsDelta> m_delta;
    CUndoParaAtts m_paraUndo;
    CUndoGlyphAtts m_glyphUndo;
};

} // namespace Vantri
