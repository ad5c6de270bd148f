/*
 * Drops references atomically: fetch_sub answers the count from before the drop, so just one
 * releasing thread sees before == n.
 */
#include "kernel/RefCount.h"

#include <cassert>

namespace Kernel {

CRefCount::~CRefCount() = default;

void CRefCount::Release(int n) const {
    if (n <= 0)
        return;
    const int before = m_count.fetch_sub(n, std::memory_order_acq_rel);
    assert(before >= n && "released more references than were held");
    if (before == n)
        delete this;
}

} // namespace Kernel
