// CCmdInsertIndex: puts an index in the place of the selection as one undoable step. It keeps
// the attribute's shared immutable form, so later changes of the host's object do not reach it.
// Given a list of entries, it builds from that list once; otherwise it collects the entries of
// the composed text when it runs. Redo brings back the very glyphs that undo removed.
#pragma once

#include "editing/CmdInsertCollected.h"
#include "editing/IndexAtts.h"

namespace Vantri {

class CCmdInsertIndex : public CCmdInsertCollected<CIndexAtts, CIndexAtts::CEntry> {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CCmdInsertIndex(CIndexAtts* atts, std::vector<CIndexAtts::CEntry>* entries);

    // "Insert Index".
    CString GetDescription(int maxLen) const override;
    CCmdInsertIndex* BaseClone() const override { return new CCmdInsertIndex(*this); }

protected:
    CCmdInsertIndex(const CCmdInsertIndex& other) = default;
    ~CCmdInsertIndex() override;
};

} // namespace Vantri
