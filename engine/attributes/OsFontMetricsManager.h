// COsFontMetricsManager: the process-wide cache of font metrics, one COsFontMetrics per distinct
// font description (all 92 bytes of the LOGFONTW), most recently used first, at most 32.
//
// Its lock (spin count 4000) covers each whole Get, the making of a new metrics object (which
// takes that object's lock) included; it comes after the attribute pools' locks and before any
// metrics object's.
#pragma once

#include "attributes/OsFontMetrics.h"
#include "common/CriticalSection.h"
#include "kernel/ValuePtr.h"
#include "win/Gdi.h"

#include <cstddef>
#include <vector>

namespace Vantri {

class COsFontMetricsManager {
public:
    // The tallest metrics font the character attribute sets ask for (they scale larger sizes
    // down to it), and the height of the descriptions they hand to the PANOSE mapper.
    static constexpr int c_maxHeight = 375;
    static constexpr std::size_t c_maxCached = 32;

    // Made on first use, destroyed at unload.
    static COsFontMetricsManager& Instance();

    // A manager of its own (tests); the engine uses Instance.
    COsFontMetricsManager();
    // Releases every cached object; those that clients hold live on.
    ~COsFontMetricsManager();
    COsFontMetricsManager(const COsFontMetricsManager&) = delete;
    COsFontMetricsManager& operator=(const COsFontMetricsManager&) = delete;

    // The shared metrics of the description, made when none is cached; an object evicted while
    // a client holds it lives on with that client.
    Kernel::CValuePtr<COsFontMetrics> Get(const LOGFONTW& lf);

    std::size_t GetCachedCount() const;

protected:
    // The entry at index becomes the first; those before it move back by one.
    void MoveToFront(std::size_t index);
    // Drops entries from the back while the cache is full, making room for one.
    void ManageCacheSize();

private:
    std::vector<const COsFontMetrics*> m_cache; // one reference each
    mutable ZKCriticalSection m_lock{4000};
};

} // namespace Vantri
