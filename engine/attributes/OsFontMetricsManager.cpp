/*
 * Shares metrics objects between callers that ask for the same font description. Get searches the
 * list under the manager's lock, moves a hit to the front or makes a new object there, and hands
 * out the front entry. The list owns one reference per entry, which eviction and destruction
 * release.
 */
#include "attributes/OsFontMetricsManager.h"

#include "base/Locks.h"

#include <algorithm>

namespace Vantri {

COsFontMetricsManager& COsFontMetricsManager::Instance() {
    static COsFontMetricsManager manager;
    return manager;
}

// One slot beyond the limit is reserved, so inserting in Get does not reallocate.
COsFontMetricsManager::COsFontMetricsManager() { m_cache.reserve(c_maxCached + 1); }

COsFontMetricsManager::~COsFontMetricsManager() {
    for (const COsFontMetrics* metrics : m_cache)
        metrics->Release();
}

Kernel::CValuePtr<COsFontMetrics> COsFontMetricsManager::Get(const LOGFONTW& lf) {
    ZKRecursiveLock lock(&m_lock, true);
    const auto known = std::find_if(m_cache.begin(), m_cache.end(),
                                    [&](const COsFontMetrics* metrics) { return metrics->IsSameFont(lf); });
    if (known != m_cache.end()) {
        MoveToFront(std::size_t(known - m_cache.begin()));
    } else {
        // Room is made first: a full list of 32 drops to 31 before the new entry goes in.
        ManageCacheSize();
        Kernel::CPtr<COsFontMetrics> made(new COsFontMetrics(lf));
        m_cache.insert(m_cache.begin(), made.get());
        static_cast<void>(made.Detach()); // the cache's reference
    }
    return Kernel::CValuePtr<COsFontMetrics>(m_cache.front()->GetImmutable());
}

std::size_t COsFontMetricsManager::GetCachedCount() const {
    ZKRecursiveLock lock(&m_lock, true);
    return m_cache.size();
}

void COsFontMetricsManager::MoveToFront(std::size_t index) {
    if (index >= m_cache.size())
        return;
    const auto entry = m_cache.begin() + std::ptrdiff_t(index);
    // Index 2 of A, B, C gives C, A, B.
    std::rotate(m_cache.begin(), entry, entry + 1);
}

void COsFontMetricsManager::ManageCacheSize() {
    while (m_cache.size() >= c_maxCached) {
        const COsFontMetrics* evicted = m_cache.back();
        m_cache.pop_back();
        evicted->Release();
    }
}

} // namespace Vantri
