// CRefTally: the references a batch of holders takes, or gives back, counted by object and
// changed at once. Text repeats few glyphs and fewer sets, so a run of states costs one atomic
// step for each distinct object instead of one for each state. Nothing allocates: an object that
// finds no slot has its reference changed at once.
#pragma once

#include "kernel/RefCount.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Vantri {

class CRefTally {
public:
    enum class Mode { Take, Drop };

    explicit CRefTally(Mode mode) : m_mode(mode) {}
    CRefTally(const CRefTally&) = delete;
    CRefTally& operator=(const CRefTally&) = delete;
    // What is counted and not yet applied is forgotten: Apply is the holder's to call.
    ~CRefTally() = default;

    // One reference more to take or drop.
    void Add(const Kernel::CRefCount* object) {
        CSlot& slot = m_slots[SlotOf(object)];
        if (slot.object == object) {
            ++slot.count;
            return;
        }
        AddFurther(object);
    }
    // Takes or drops the counted references and forgets them. Taking never throws; dropping may
    // destroy objects, in the order of their slots.
    void Apply();

private:
    struct CSlot {
        const Kernel::CRefCount* object = nullptr;
        int count = 0;
    };
    static constexpr unsigned c_bits = 7;
    static constexpr std::size_t c_size = std::size_t(1) << c_bits;
    static constexpr std::size_t c_probes = 8;

    // The address in steps of 16 bytes, folded: objects made one after another, as the glyph
    // factory makes the characters, fall into neighbouring slots instead of colliding.
    static std::size_t SlotOf(const Kernel::CRefCount* object) {
        const auto address = reinterpret_cast<std::uintptr_t>(object) >> 4;
        return std::size_t(address ^ (address >> c_bits)) & (c_size - 1);
    }
    void AddFurther(const Kernel::CRefCount* object);
    void ApplyNow(const Kernel::CRefCount* object, int count) const;

    Mode m_mode;
    std::array<CSlot, c_size> m_slots{};
    // The slots given an object, so that Apply visits those alone.
    std::array<std::uint8_t, c_size> m_used{};
    std::size_t m_usedCount = 0;
};

} // namespace Vantri
