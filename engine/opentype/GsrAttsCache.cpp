#include "opentype/GsrAttsCache.h"

#include "attributes/GlyphAttsDelta.h"
#include "opentype/GsrBase.h"

#include <vector>

namespace Vantri {

namespace {

struct CEntry {
    Kernel::CValuePtr<CGlyphAtts> source;
    // Each made on first use.
    Kernel::CValuePtr<CGlyphAtts> substitution;
    Kernel::CValuePtr<CGlyphAtts> substituted;
};

// A line part has few distinct sets, and a run asks for the same one again and again: the last
// entry used is tried first, then the few others in turn.
constexpr std::size_t c_maxEntries = 32;

struct CCacheState {
    int depth = 0;
    std::vector<CEntry> entries;
    std::size_t last = 0;
};

thread_local CCacheState t_cache;

CEntry& EntryOf(const CGlyphAtts* atts) {
    CCacheState& cache = t_cache;
    if (cache.last < cache.entries.size() && cache.entries[cache.last].source.get() == atts)
        return cache.entries[cache.last];
    for (std::size_t i = 0; i < cache.entries.size(); ++i) {
        if (cache.entries[i].source.get() == atts) {
            cache.last = i;
            return cache.entries[i];
        }
    }
    if (cache.entries.size() >= c_maxEntries)
        cache.entries.clear();
    cache.entries.push_back(CEntry{atts, nullptr, nullptr});
    cache.last = cache.entries.size() - 1;
    return cache.entries.back();
}

// The delta is asked for only when the set is made: asking costs a guarded look-up every time.
template <class DeltaOf>
const CGlyphAtts* Derived(Kernel::CValuePtr<CGlyphAtts>& slot, const CGlyphAtts* atts, DeltaOf deltaOf) {
    if (!slot)
        slot = atts->ApplyToCopy(deltaOf());
    return slot.get();
}

} // namespace

CGsrAttsCache::CScope::CScope() { ++t_cache.depth; }

CGsrAttsCache::CScope::~CScope() {
    // Capacity stays with the thread: a later part allocates nothing for its entries.
    if (--t_cache.depth == 0)
        t_cache.entries.clear();
}

const CGlyphAtts* CGsrAttsCache::GetSubstitution(const CGlyphAtts* atts) {
    CEntry& entry = EntryOf(atts);
    return Derived(entry.substitution, atts, CGsrBase::GetSubstitutionDelta);
}

const CGlyphAtts* CGsrAttsCache::GetSubstituted(const CGlyphAtts* atts) {
    CEntry& entry = EntryOf(atts);
    return Derived(entry.substituted, atts, CGsrBase::GetSubstitutedDelta);
}

} // namespace Vantri
