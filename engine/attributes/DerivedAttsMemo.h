// CDerivedAttsMemo: the last few display sets a thread derived from shared sets, by source set
// and a small key. Composition derives the same display set (a blank's shown mark, a paragraph
// mark) for every glyph it measures, and each derivation copies the whole set. The entries hold
// both sets, so an address is never taken for another set while it is remembered; only immutable
// sets are remembered.
#pragma once

#include "attributes/GlyphAtts.h"

#include <array>
#include <cstddef>

namespace Vantri {

class CDerivedAttsMemo {
public:
    // The derived set; valid until the memo's next call.
    template <class Derive>
    const Kernel::CValuePtr<CGlyphAtts>& Get(const CGlyphAtts* atts, int key, Derive derive) {
        if (!atts->IsImmutable()) {
            m_unremembered = derive(atts);
            return m_unremembered;
        }
        for (const Entry& entry : m_entries) {
            if (entry.source.get() == atts && entry.key == key)
                return entry.display;
        }
        Entry& entry = m_entries[m_next];
        m_next = (m_next + 1) % m_entries.size();
        entry = Entry{atts, key, derive(atts)};
        return entry.display;
    }

private:
    struct Entry {
        Kernel::CValuePtr<CGlyphAtts> source;
        int key = 0;
        Kernel::CValuePtr<CGlyphAtts> display;
    };

    std::array<Entry, 8> m_entries;
    std::size_t m_next = 0;
    Kernel::CValuePtr<CGlyphAtts> m_unremembered;
};

} // namespace Vantri
