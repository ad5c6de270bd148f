#include "model/RefTally.h"

namespace Vantri {

// The object's slot is one of a few from its hash on; when they all hold other objects, its
// reference is changed alone rather than one of theirs applied early.
void CRefTally::AddFurther(const Kernel::CRefCount* object) {
    const std::size_t first = SlotOf(object);
    for (std::size_t i = 0; i < c_probes; ++i) {
        const std::size_t index = (first + i) % c_size;
        CSlot& slot = m_slots[index];
        if (slot.object == object) {
            ++slot.count;
            return;
        }
        if (slot.object == nullptr) {
            slot = CSlot{object, 1};
            m_used[m_usedCount++] = std::uint8_t(index);
            return;
        }
    }
    ApplyNow(object, 1);
}

void CRefTally::ApplyNow(const Kernel::CRefCount* object, int count) const {
    if (m_mode == Mode::Take)
        object->AddRef(count);
    else
        object->Release(count);
}

void CRefTally::Apply() {
    for (std::size_t i = 0; i < m_usedCount; ++i) {
        CSlot& slot = m_slots[m_used[i]];
        ApplyNow(slot.object, slot.count);
        slot = CSlot{};
    }
    m_usedCount = 0;
}

} // namespace Vantri
