/*
 * Gives back an immutable attribute object itself, otherwise the immutable form of a mutable copy.
 */
#include "editing/CmdInsertCollected.h"

namespace Vantri {

Kernel::CValuePtr<CAtt> ImmutableAttsOf(const CAtt* atts) {
    if (atts->IsImmutable())
        return atts;
    const Kernel::CValuePtr<CAtt> copy(atts->GetMutable());
    return copy->GetImmutable();
}

} // namespace Vantri
