#include "layout/LayGlyphStates.h"

#include <algorithm>
#include <utility>

namespace Vantri {

CLayGlyphStates::CLayGlyphStates(CLayGlyphStates&& other) noexcept
    : m_block(std::move(other.m_block)), m_first(std::exchange(other.m_first, iterator())),
      m_last(std::exchange(other.m_last, iterator())) {}

CLayGlyphStates& CLayGlyphStates::operator=(CLayGlyphStates&& other) noexcept {
    if (this != &other) {
        m_block = std::move(other.m_block);
        m_first = std::exchange(other.m_first, iterator());
        m_last = std::exchange(other.m_last, iterator());
    }
    return *this;
}

CLayGlyphStates::CBlock::CBlock(const_iterator keptFirst, const_iterator keptLast, const CLayGlyphState* first,
                                const CLayGlyphState* last, std::size_t capacity)
    : CBlock(keptFirst, keptLast, capacity) {
    states.insert(states.end(), first, last);
    CloseRoom(capacity);
}

CLayGlyphStates::CBlock::CBlock(const_iterator keptFirst, const_iterator keptLast, std::size_t capacity) {
    states.reserve(capacity);
    states.insert(states.end(), keptFirst, keptLast);
}

void CLayGlyphStates::CBlock::CloseRoom(std::size_t capacity) {
    used = states.size();
    states.resize(std::max(capacity, used));
}

int CLayGlyphStates::capacity() const {
    if (m_block == nullptr)
        return 0;
    return IsShared() ? size() : int(m_block->states.size());
}

bool CLayGlyphStates::OwnsTail() {
    if (m_block == nullptr || IsShared())
        return false;
    // What lies after the part's last state is left over from parts gone since.
    m_block->used = std::size_t(m_last - m_block->states.begin());
    return true;
}

void CLayGlyphStates::MoveToOwnStorage(std::size_t n) {
    auto own = std::make_shared<CBlock>(std::size_t(size()) + n);
    std::copy(m_first, m_last, own->states.begin());
    own->used = std::size_t(size());
    m_block = std::move(own);
    m_first = m_block->states.begin();
    m_last = UsedEnd();
}

void CLayGlyphStates::Append(const CLayGlyphState& state) {
    if (!CanAppendInPlace()) {
        AppendGrowing(state);
        return;
    }
    *m_last = state;
    ++m_last;
    ++m_block->used;
}

// A shared storage takes appends in place at its end while room remains.
bool CLayGlyphStates::HasRoomAfterLast(std::size_t n) {
    return m_block != nullptr && (OwnsTail() || m_last == UsedEnd()) && m_block->states.size() - m_block->used >= n;
}

void CLayGlyphStates::MakeRoom(std::size_t n) {
    if (!HasRoomAfterLast(n))
        MoveToOwnStorage(std::max(n, std::size_t(size()) / 2));
}

CLayGlyphState& CLayGlyphStates::AppendGrowing(const CLayGlyphState& state) {
    // Growing drops the room in front rather than carrying it along.
    if (!OwnsTail() || m_block->used == m_block->states.size())
        MoveToOwnStorage(std::size_t(size()) + 1);
    *m_last = state;
    ++m_block->used;
    return *m_last++;
}

CLayGlyphStates::iterator CLayGlyphStates::insert(iterator at, const CLayGlyphState& state) {
    const std::ptrdiff_t offset = at - m_first;
    if (at == m_last) {
        Append(state);
        return m_first + offset;
    }
    if (!OwnsTail()) {
        MoveToOwnStorage(std::size_t(size()) + 1);
        at = m_first + offset;
    }
    if (Front() > 0 && offset < size() - offset) {
        std::move(m_first, at, m_first - 1);
        --m_first;
        *(at - 1) = state;
        return at - 1;
    }
    if (m_block->used == m_block->states.size()) {
        MoveToOwnStorage(std::size_t(size()) + 1);
        at = m_first + offset;
    }
    std::move_backward(at, m_last, m_last + 1);
    *at = state;
    ++m_last;
    ++m_block->used;
    return at;
}

CLayGlyphStates::iterator CLayGlyphStates::erase(iterator first, iterator last) {
    const std::ptrdiff_t n = last - first;
    if (n == 0)
        return first;
    if (first - m_first < m_last - last) {
        std::move_backward(m_first, first, last);
        m_first += n;
        return last;
    }
    const bool atEnd = m_last == UsedEnd();
    std::move(last, m_last, first);
    m_last -= n;
    // No other part lies after the storage's last state: what was there is room again.
    if (atEnd)
        m_block->used -= std::size_t(n);
    return first;
}

void CLayGlyphStates::ReplaceTail(iterator from, const CLayGlyphState* first, const CLayGlyphState* last) {
    const std::size_t tail = std::size_t(m_last - from);
    // What erase does to a tail, where nothing moves; no other part's states lie behind the
    // storage's last, so its room comes back.
    if (from != m_last) {
        if (m_last == UsedEnd())
            m_block->used -= std::size_t(m_last - from);
        m_last = from;
    }
    const std::size_t n = std::size_t(last - first);
    if (HasRoomAfterLast(n)) {
        m_last = std::copy(first, last, m_last);
        m_block->used += n;
        return;
    }
    // The room MakeRoom would leave, its states made once rather than made empty to be overwritten;
    // for a tail that grew, room to grow as much again: the next of a part's substitution passes
    // mostly adds as many states, and then need not move the part once more.
    m_block = std::make_shared<CBlock>(m_first, m_last, first, last, TailCapacity(std::size_t(size()), tail, n));
    m_first = m_block->states.begin();
    m_last = UsedEnd();
}

// ReplaceTail's erase and HasRoomAfterLast, without changing the storage.
bool CLayGlyphStates::TailFitsInPlace(iterator from, std::size_t n) const {
    if (m_block == nullptr)
        return false;
    const std::size_t last = std::size_t(from - m_block->states.begin());
    std::size_t used = m_block->used;
    if (from != m_last && m_last == UsedEnd())
        used -= std::size_t(m_last - from);
    if (!IsShared())
        used = last;
    else if (used != last)
        return false;
    return m_block->states.size() - used >= n;
}

CLayGlyphStates CLayGlyphStates::SplitOff(iterator at) {
    CLayGlyphStates rest;
    if (at == m_last)
        return rest;
    rest.m_block = m_block;
    rest.m_first = at;
    rest.m_last = m_last;
    m_last = at;
    return rest;
}

void CLayGlyphStates::Join(CLayGlyphStates&& other) {
    if (other.empty()) {
        other = CLayGlyphStates();
        return;
    }
    if (empty()) {
        *this = std::move(other);
        return;
    }
    if (m_block == other.m_block && m_last == other.m_first) {
        m_last = other.m_last;
        other = CLayGlyphStates();
        return;
    }
    const std::ptrdiff_t mine = size();
    if (!other.IsShared() && std::ptrdiff_t(other.Front()) >= mine && mine < other.size()) {
        std::copy(m_first, m_last, other.m_first - mine);
        other.m_first -= mine;
        *this = std::move(other);
        return;
    }
    const std::size_t theirs = std::size_t(other.size());
    if (!OwnsTail() || m_block->states.size() - m_block->used < theirs)
        MoveToOwnStorage(theirs);
    m_last = std::copy(other.m_first, other.m_last, m_last);
    m_block->used += theirs;
    other = CLayGlyphStates();
}

void CLayGlyphStates::Reserve(int n) {
    if (n > 0 && !HasRoomAfterLast(std::size_t(n)))
        MoveToOwnStorage(std::size_t(n));
}

void CLayGlyphStates::Shrink() {
    if (m_block == nullptr || IsShared())
        return;
    if (m_first == m_block->states.begin() && m_last == m_block->states.end())
        return;
    MoveToOwnStorage(0);
}

} // namespace Vantri
