// CCmdInsertToc: puts a table of contents in the place of the selection as one undoable step,
// the way CCmdInsertIndex puts an index: the attribute's shared immutable form, a given list
// used by the first import only, otherwise the headings collected when it runs.
#pragma once

#include "editing/CmdReplaceText.h"
#include "editing/TocAtts.h"

namespace Vantri {

class CCmdInsertToc : public CCmdReplaceText {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // The attribute is required; a given list is copied and sorted.
    CCmdInsertToc(CTocAtts* atts, std::vector<TocAtts::CEntry>* entries);

    // "Insert Toc".
    CString GetDescription(int maxLen) const override;
    CCmdInsertToc* BaseClone() const override { return new CCmdInsertToc(*this); }

    const CTocAtts* GetAtts() const { return m_atts.get(); }
    bool IsEntriesGiven() const { return m_entriesGiven; }
    const TocAtts::Entries& GetEntries() const { return m_entries; }

protected:
    // A copy of a command whose list was used collects afresh: an emptied list is no table.
    CCmdInsertToc(const CCmdInsertToc& other);
    ~CCmdInsertToc() override;

    void ImportAt(CGlyphSink* sink) override;

private:
    Kernel::CValuePtr<CTocAtts> m_atts;
    TocAtts::Entries m_entries;
    bool m_entriesGiven = false;
    bool m_entriesUsed = false;
};

} // namespace Vantri
