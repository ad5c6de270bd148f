// CCmdInsertCollected: what the index and contents commands share. The text an attribute builds
// takes the place of the selection as one undoable step: the attribute's shared immutable form,
// a given list of entries used by the first import only, otherwise the entries collected from the
// text when the command runs.
#pragma once

#include "base/Report.h"
#include "editing/CmdReplaceText.h"

#include <vector>

namespace Vantri {

// The attribute's immutable form: a host's object still being built stays the host's, so the
// command seals a copy of it.
Kernel::CValuePtr<CAtt> ImmutableAttsOf(const CAtt* atts);

template <class Atts, class Entry>
class CCmdInsertCollected : public CCmdReplaceText {
public:
    using Entries = std::vector<Entry>;

    const Atts* GetAtts() const { return m_atts.get(); }
    bool IsEntriesGiven() const { return m_entriesGiven; }
    const Entries& GetEntries() const { return m_entries; }

protected:
    // The attribute is required (its absence reported as given); a given list is
    // copied and sorted.
    CCmdInsertCollected(Atts* atts, Entries* entries, const CReport& report) {
        if (Verify(atts != nullptr, report))
            m_atts = static_cast<const Atts*>(ImmutableAttsOf(atts).get());
        if (entries != nullptr) {
            m_entries = *entries;
            Atts::Sort(m_entries);
            m_entriesGiven = true;
        }
    }
    // A copy of a command whose list was used collects afresh: an emptied list builds nothing.
    CCmdInsertCollected(const CCmdInsertCollected& other)
        : CCmdReplaceText(other), m_atts(other.m_atts), m_entries(other.m_entries),
          m_entriesGiven(other.m_entriesGiven && !other.m_entriesUsed) {}
    ~CCmdInsertCollected() override = default;

    void ImportAt(CGlyphSink* sink) override {
        if (!m_atts)
            return;
        if (!m_entriesGiven || m_entriesUsed) {
            m_atts->ImportAt(sink);
            return;
        }
        m_atts->ImportAt(sink, m_entries);
        m_entries.clear();
        m_entriesUsed = true;
    }

private:
    Kernel::CValuePtr<Atts> m_atts;
    Entries m_entries;
    bool m_entriesGiven = false;
    bool m_entriesUsed = false;
};

} // namespace Vantri
