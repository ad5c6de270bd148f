// CCmdInsertToc: puts a table of contents in the place of the selection as one undoable step,
// the way CCmdInsertIndex puts an index: the attribute's shared immutable form, a given list
// used by the first import only, otherwise the headings collected when it runs.
#pragma once

#include "editing/CmdInsertCollected.h"
#include "editing/TocAtts.h"

namespace Vantri {

class CCmdInsertToc : public CCmdInsertCollected<CTocAtts, TocAtts::CEntry> {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CCmdInsertToc(CTocAtts* atts, std::vector<TocAtts::CEntry>* entries);

    // "Insert Toc".
    CString GetDescription(int maxLen) const override;
    CCmdInsertToc* BaseClone() const override { return new CCmdInsertToc(*this); }

protected:
    CCmdInsertToc(const CCmdInsertToc& other) = default;
    ~CCmdInsertToc() override;
};

} // namespace Vantri
