#include "layout/LayGlyphStates.h"

#include <algorithm>
#include <utility>

namespace Vantri {

CLayGlyphStates::CLayGlyphStates(CLayGlyphStates&& other) noexcept
    : m_buffer(std::exchange(other.m_buffer, Buffer())), m_front(std::exchange(other.m_front, 0)) {}

CLayGlyphStates& CLayGlyphStates::operator=(CLayGlyphStates&& other) noexcept {
    m_buffer = std::exchange(other.m_buffer, Buffer());
    m_front = std::exchange(other.m_front, 0);
    return *this;
}

CLayGlyphStates::Buffer CLayGlyphStates::Copy(const_iterator first, const_iterator last, std::size_t capacity) {
    Buffer copy;
    copy.reserve(capacity);
    copy.insert(copy.end(), first, last);
    return copy;
}

CLayGlyphStates::iterator CLayGlyphStates::insert(iterator at, const CLayGlyphState& state) {
    const std::size_t index = std::size_t(at - m_buffer.begin());
    if (m_front > 0 && index - m_front < m_buffer.size() - index) {
        const iterator first = m_buffer.begin() + std::ptrdiff_t(m_front);
        std::move(first, at, first - 1);
        --m_front;
        m_buffer[index - 1] = state;
        return m_buffer.begin() + std::ptrdiff_t(index - 1);
    }
    if (m_buffer.size() == m_buffer.capacity() && m_front > 0) {
        // Growing drops the room in front rather than carrying it along.
        const std::size_t offset = index - m_front;
        m_buffer = Copy(begin(), end(), 2 * std::size_t(size()) + 1);
        m_front = 0;
        return m_buffer.insert(m_buffer.begin() + std::ptrdiff_t(offset), state);
    }
    return m_buffer.insert(at, state);
}

CLayGlyphStates::iterator CLayGlyphStates::erase(iterator first, iterator last) {
    if (first - begin() < end() - last) {
        std::move_backward(begin(), first, last);
        m_front += std::size_t(last - first);
        return last;
    }
    return m_buffer.erase(first, last);
}

// Growing drops the room in front, which insert does.
CLayGlyphState& CLayGlyphStates::AppendGrowing(const CLayGlyphState& state) {
    if (m_front > 0)
        return *insert(end(), state);
    return m_buffer.emplace_back(state);
}

CLayGlyphStates CLayGlyphStates::SplitOff(iterator at) {
    CLayGlyphStates rest;
    if (at - begin() > end() - at) {
        // The shorter side is the rest: it gets storage of its own, this keeps the old one.
        rest.m_buffer = Copy(at, end(), std::size_t(end() - at));
        m_buffer.erase(at, end());
        return rest;
    }
    Buffer head = Copy(begin(), at, std::size_t(at - begin()));
    rest.m_front = std::size_t(at - m_buffer.begin());
    rest.m_buffer = std::exchange(m_buffer, std::move(head));
    m_front = 0;
    return rest;
}

void CLayGlyphStates::Join(CLayGlyphStates&& other) {
    const std::size_t mine = std::size_t(size());
    if (other.m_front >= mine && mine < std::size_t(other.size())) {
        std::copy(begin(), end(), other.begin() - std::ptrdiff_t(mine));
        other.m_front -= mine;
        *this = std::move(other);
        return;
    }
    m_buffer.insert(m_buffer.end(), other.begin(), other.end());
    other = CLayGlyphStates();
}

void CLayGlyphStates::Reserve(int n) {
    if (n <= 0 || m_buffer.capacity() - m_buffer.size() >= std::size_t(n))
        return;
    m_buffer = Copy(begin(), end(), std::size_t(size()) + std::size_t(n));
    m_front = 0;
}

void CLayGlyphStates::Shrink() {
    if (m_buffer.capacity() == std::size_t(size()))
        return;
    m_buffer = Copy(begin(), end(), std::size_t(size()));
    m_front = 0;
}

} // namespace Vantri
