#include "kernel/IsImmutable.h"

namespace Kernel {

CIsImmutable::~CIsImmutable() = default;

const CIsImmutable* CIsImmutable::BaseGetImmutable() const {
    if (!IsImmutable()) {
        auto* self = const_cast<CIsImmutable*>(this);
        self->MakeImmutable();
        // An override that forgets the base call must still not run twice.
        self->m_immutable.store(true, std::memory_order_release);
    }
    return this;
}

} // namespace Kernel
