// CLayGlyphStates: the glyph states of one line part, contiguous and random-access, with room
// that may lie before the first state as well as after the last.
//
// Line breaking fills one part with a whole paragraph and splits a line off its front again and
// again. SplitOff therefore hands the storage itself, with the states from the split on, to the
// new part and copies only the states before the split: a split costs the length of the line, not
// of the paragraph's rest, and the room before the first state is what the earlier lines left.
// The states are plain values; the line part that holds them does the reference counting.
#pragma once

#include "layout/LayGlyphState.h"

#include <cstddef>
#include <vector>

namespace Vantri {

class CLayGlyphStates {
public:
    using Buffer = std::vector<CLayGlyphState>;
    using iterator = Buffer::iterator;
    using const_iterator = Buffer::const_iterator;

    CLayGlyphStates() = default;
    CLayGlyphStates(CLayGlyphStates&& other) noexcept;
    CLayGlyphStates& operator=(CLayGlyphStates&& other) noexcept;
    CLayGlyphStates(const CLayGlyphStates&) = delete;
    CLayGlyphStates& operator=(const CLayGlyphStates&) = delete;

    iterator begin() { return m_buffer.begin() + std::ptrdiff_t(m_front); }
    iterator end() { return m_buffer.end(); }
    const_iterator begin() const { return m_buffer.begin() + std::ptrdiff_t(m_front); }
    const_iterator end() const { return m_buffer.end(); }
    int size() const { return int(m_buffer.size() - m_front); }
    bool empty() const { return m_buffer.size() == m_front; }
    // Every state the storage holds room for, before the first state included.
    int capacity() const { return int(m_buffer.capacity()); }
    CLayGlyphState& operator[](int i) { return m_buffer[m_front + std::size_t(i)]; }
    const CLayGlyphState& operator[](int i) const { return m_buffer[m_front + std::size_t(i)]; }

    // Shifts the shorter side: the states before `at` into the room in front when there is some.
    iterator insert(iterator at, const CLayGlyphState& state);
    // Built in place: a state copied in from the stack would be read back before its stores land.
    // The answers are the glyph's GetCompositionAnswers.
    CLayGlyphState& emplace_back(CGlyph* glyph, const CGlyphAtts* atts, DWORD answers) {
        if (m_buffer.size() == m_buffer.capacity())
            return AppendGrowing(CLayGlyphState(glyph, atts, answers));
        return m_buffer.emplace_back(glyph, atts, answers);
    }
    iterator erase(iterator first, iterator last);
    // The states from `at` on, in this storage; this keeps a copy of those before `at`.
    CLayGlyphStates SplitOff(iterator at);
    // Appends the other's states, or, when the other has room enough in front, puts these before
    // them in the other's storage: either way the shorter side is copied. The other is left empty.
    void Join(CLayGlyphStates&& other);
    // Room for n more states after the last.
    void Reserve(int n);
    // Storage of exactly the size.
    void Shrink();

private:
    CLayGlyphState& AppendGrowing(const CLayGlyphState& state);
    // A new storage of the given capacity holding [first, last).
    static Buffer Copy(const_iterator first, const_iterator last, std::size_t capacity);

    Buffer m_buffer;
    // The states are m_buffer[m_front, size): the ones before are dead copies.
    std::size_t m_front = 0;
};

} // namespace Vantri
