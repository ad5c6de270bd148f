// CCmdInsertIndex: puts an index in the place of the selection as one undoable step. It keeps
// the attribute's shared immutable form, so later changes of the host's object do not reach it.
// Given a list of entries, it builds from that list once; otherwise it collects the entries of
// the composed text when it runs. Redo brings back the very glyphs that undo removed.
#pragma once

#include "editing/CmdReplaceText.h"
#include "editing/IndexAtts.h"

namespace Vantri {

class CCmdInsertIndex : public CCmdReplaceText {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // The attribute is required; a given list is copied and sorted.
    CCmdInsertIndex(CIndexAtts* atts, std::vector<CIndexAtts::CEntry>* entries);

    // "Insert Index".
    CString GetDescription(int maxLen) const override;
    CCmdInsertIndex* BaseClone() const override { return new CCmdInsertIndex(*this); }

    const CIndexAtts* GetAtts() const { return m_atts.get(); }
    bool IsEntriesGiven() const { return m_entriesGiven; }
    const CIndexAtts::Entries& GetEntries() const { return m_entries; }

protected:
    // A copy of a command whose list was used collects afresh: an emptied list is no index.
    CCmdInsertIndex(const CCmdInsertIndex& other);
    ~CCmdInsertIndex() override;

    void ImportAt(CGlyphSink* sink) override;

private:
    Kernel::CValuePtr<CIndexAtts> m_atts;
    CIndexAtts::Entries m_entries;
    bool m_entriesGiven = false;
    bool m_entriesUsed = false;
};

// The attribute as a command keeps it: the object itself when it is immutable already, else a
// sealed copy, so that the host's later changes do not reach the command.
Kernel::CValuePtr<CAtt> ImmutableAttsOf(const CAtt* atts);

} // namespace Vantri
