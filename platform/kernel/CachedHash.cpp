/*
 * Drops the cached hash on loading; storing leaves it unchanged.
 */
#include "kernel/CachedHash.h"

#include "win/Archive.h"

namespace Kernel {

void CCachedHash::Serialize(Platform::CArchive& ar) {
    if (ar.IsLoading())
        ResetHash();
}

} // namespace Kernel
