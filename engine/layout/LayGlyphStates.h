// CLayGlyphStates: the glyph states of one line part, contiguous and random-access.
//
// Line breaking fills one part with a whole paragraph and splits a line off its front again and
// again. A split therefore copies nothing: both parts go on in the one storage, each in its own
// range of it, so that the lines of a paragraph cost one block between them. A part writes only
// within its range, and a storage that other parts share is never moved: a part that must grow
// where it cannot grow in place first takes its states into storage of its own. The one part
// whose range ends where the storage's states end may append in place while room remains.
// The states are plain values; the line part that holds them does the reference counting.
#pragma once

#include "layout/LayGlyphState.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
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

    iterator begin() { return m_first; }
    iterator end() { return m_last; }
    const_iterator begin() const { return m_first; }
    const_iterator end() const { return m_last; }
    int size() const { return int(m_last - m_first); }
    bool empty() const { return m_first == m_last; }
    // How many states the part holds before it needs new storage: in storage of its own, all the
    // storage holds room for, before the first state included; in shared storage, its own.
    int capacity() const;
    CLayGlyphState& operator[](int i) { return m_first[i]; }
    const CLayGlyphState& operator[](int i) const { return m_first[i]; }

    // Shifts the shorter side: the states before `at` into the room in front when there is some.
    iterator insert(iterator at, const CLayGlyphState& state);
    // The answers are the glyph's GetCompositionAnswers.
    CLayGlyphState& emplace_back(CGlyph* glyph, const CGlyphAtts* atts, DWORD answers) {
        if (!CanAppendInPlace())
            return AppendGrowing(CLayGlyphState(glyph, atts, answers));
        // Built in place: a state copied in from the stack would be read back before its stores land.
        CLayGlyphState* state = ::new (static_cast<void*>(std::to_address(m_last))) CLayGlyphState(glyph, atts, answers);
        ++m_last;
        ++m_block->used;
        return *state;
    }
    // Appends up to n states, each made by `make(state)` in place, until it answers false; answers
    // how many it made.
    template <class Make>
    int AppendMade(std::size_t n, Make&& make) {
        MakeRoom(n);
        const iterator first = m_last;
        const iterator last = m_last + std::ptrdiff_t(n);
        iterator it = first;
        while (it != last && make(*it))
            ++it;
        m_last = it;
        m_block->used += std::size_t(it - first);
        return int(it - first);
    }
    iterator erase(iterator first, iterator last);
    // The states from `from` on give way to [first, last): in place while the room lasts, else
    // straight into storage of its own with the room an append that grows leaves, and as much
    // again as the tail grew.
    void ReplaceTail(iterator from, const CLayGlyphState* first, const CLayGlyphState* last);
    // Whether ReplaceTail would put n states in place of those from `from` on where they are.
    bool TailFitsInPlace(iterator from, std::size_t n) const;
    // ReplaceTail where the n states do not fit in place and are made from those they replace:
    // `make(into)` appends them to the new storage, which holds the states before `from`, while
    // the old states stay where they are. The tail is written once, not made elsewhere and copied.
    template <class Make>
    void ReplaceTailMade(iterator from, std::size_t n, Make&& make) {
        const std::size_t kept = std::size_t(from - m_first);
        const std::size_t tail = std::size_t(m_last - from);
        const std::size_t capacity = TailCapacity(kept, tail, n);
        auto block = std::make_shared<CBlock>(m_first, from, capacity);
        make(block->states);
        block->CloseRoom(capacity);
        m_block = std::move(block);
        m_first = m_block->states.begin();
        m_last = UsedEnd();
    }
    // The states from `at` on, in the same storage, which the two parts then share.
    CLayGlyphStates SplitOff(iterator at);
    // Appends the other's states. The two ranges of one storage that meet become one again; else,
    // when the other has room enough in front, these go before its states in its storage: either
    // way the shorter side is copied. The other is left empty.
    void Join(CLayGlyphStates&& other);
    // Room for n more states after the last.
    void Reserve(int n);
    // Storage of exactly the size, when the part's storage is its own; a shared one is left.
    void Shrink();

private:
    // Storage that never moves: its states are made when it is, and the first `used` of them are
    // some part's.
    struct CBlock {
        explicit CBlock(std::size_t capacity) : states(capacity) {}
        // The two ranges one after the other, then made room up to the capacity.
        CBlock(const_iterator keptFirst, const_iterator keptLast, const CLayGlyphState* first,
               const CLayGlyphState* last, std::size_t capacity);
        // The kept states, with room reserved for the capacity; CloseRoom once the rest follow.
        CBlock(const_iterator keptFirst, const_iterator keptLast, std::size_t capacity);
        // What the states hold is used; room is made up to the capacity.
        void CloseRoom(std::size_t capacity);
        Buffer states;
        std::size_t used = 0;
    };

    // The room MakeRoom would leave after the kept states and n new ones, and as much again as
    // a tail of `tail` states grew.
    static std::size_t TailCapacity(std::size_t kept, std::size_t tail, std::size_t n) {
        const std::size_t grown = n > tail ? n - tail : 0;
        return kept + std::max(n, kept / 2) + grown;
    }

    bool IsShared() const { return m_block.use_count() > 1; }
    std::size_t Front() const { return std::size_t(m_first - m_block->states.begin()); }
    iterator UsedEnd() const { return m_block->states.begin() + std::ptrdiff_t(m_block->used); }
    // The part's last state is the storage's last, and room remains after it: no other part's
    // states lie there, and nothing moves.
    bool CanAppendInPlace() const {
        return m_block != nullptr && m_last == UsedEnd() && m_block->used < m_block->states.size();
    }
    // Storage of its own whose last state is the part's, else false.
    bool OwnsTail();
    // Room for n appends after the last state without moving.
    bool HasRoomAfterLast(std::size_t n);
    void Append(const CLayGlyphState& state);
    // Room for n appends in place, the storage growing by half its size at least.
    void MakeRoom(std::size_t n);
    CLayGlyphState& AppendGrowing(const CLayGlyphState& state);
    // The states into new storage of their own, with room for n more after the last.
    void MoveToOwnStorage(std::size_t n);

    // Null while the part has never held a state.
    std::shared_ptr<CBlock> m_block;
    // The part's states: [m_first, m_last) of the block's.
    iterator m_first{};
    iterator m_last{};
};

} // namespace Vantri
