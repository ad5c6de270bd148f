// CCmdApplyGlyphDelta: changes the character formatting of every selected range by one delta,
// and the attributes the selection holds for typing, undoably. A null delta re-applies each run's
// own character style. A caret directly before a paragraph mark, and a range that ends at a mark
// it reaches over or covers the paragraph up to, format the mark too (GetRange).
//
// Consecutive commands on the same selection that change the same attribute merge: the later
// delta is kept, the undo record and the saved typing attributes stay the first command's.
#pragma once

#include "attributes/GlyphAttsDelta.h"
#include "editing/CmdWithSelection.h"
#include "editing/UndoGlyphAtts.h"

namespace Vantri {

class CCmdApplyGlyphDelta : public CCmdWithSelection {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    explicit CCmdApplyGlyphDelta(const CGlyphAttsDelta* delta = nullptr);

    CString GetDescription(int maxLen) const override;
    bool IsEdit() const override { return true; }
    bool CanUndo() const override { return true; }
    bool CanMerge(const ZKCmd* next) const override;
    void Merge(ZKCmd* next) override;
    CCmdApplyGlyphDelta* BaseClone() const override { return new CCmdApplyGlyphDelta(*this); }
    void Apply(CSelection* selection) override;
    void Unapply(CSelection* selection) override;
    // Changes the glyphs [first, last) of one paragraph.
    virtual void MergeAtts(CParagraph* paragraph, CParagraph::iterator first, CParagraph::iterator last);

    static CLogRange GetRange(const CSelection* selection, int index);
    static bool IsIncludeEop(const CLogPos& begin, const CLogPos& end);

    const CGlyphAttsDelta* GetDelta() const { return m_delta.get(); }
    const CUndoGlyphAtts& GetUndoRecord() const { return m_undo; }

protected:
    // The delta only: a copy has not run.
    CCmdApplyGlyphDelta(const CCmdApplyGlyphDelta& other) : CCmdWithSelection(other), m_delta(other.m_delta) {}

private:
    Kernel::CValuePtr<CGlyphAttsDelta> m_delta;
    CUndoGlyphAtts m_undo;
    Kernel::CValuePtr<CGlyphAtts> m_savedAtts;
};

} // namespace Vantri
