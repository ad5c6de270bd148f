// Scans of UTF-16 text for the first unit that ends a run, eight units at a time where SSE2 is
// there (every x86-64 processor) and one at a time elsewhere. Text is entered in runs between
// such units, so the scans are what entering plain text costs besides storing it.
#pragma once

#include "base/Types.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Vantri::TextScan {

#if defined(__SSE2__)
namespace Detail {

// The first unit of [begin, end) whose lane `hits` marks, the lanes of eight units at a time.
template <class Hits, class One>
const WCHAR* Find(const WCHAR* begin, const WCHAR* end, Hits hits, One one) {
    for (; end - begin >= 8; begin += 8) {
        __m128i units;
        std::memcpy(&units, begin, sizeof units);
        if (const int mask = _mm_movemask_epi8(hits(units)); mask != 0)
            return begin + std::countr_zero(unsigned(mask)) / 2;
    }
    return std::find_if(begin, end, one);
}

inline __m128i Equal(__m128i units, WCHAR unit) { return _mm_cmpeq_epi16(units, _mm_set1_epi16(short(unit))); }

} // namespace Detail
#endif

// The first line feed or unit from `limit` on.
inline const WCHAR* FindLineFeedOrFrom(const WCHAR* begin, const WCHAR* end, WCHAR limit) {
    const auto one = [limit](WCHAR unit) { return unit == 0x000A || unit >= limit; };
#if defined(__SSE2__)
    const __m128i below = _mm_set1_epi16(short(limit - 1));
    return Detail::Find(
        begin, end,
        [below](__m128i units) {
            // A unit above limit - 1 is what saturating subtraction leaves non-zero.
            const __m128i from = _mm_xor_si128(_mm_cmpeq_epi16(_mm_subs_epu16(units, below), _mm_setzero_si128()),
                                               _mm_set1_epi16(-1));
            return _mm_or_si128(from, Detail::Equal(units, 0x000A));
        },
        one);
#else
    return std::find_if(begin, end, one);
#endif
}

// The first unit that is one of the given four (repeat one to ask for fewer).
inline const WCHAR* FindAnyOf(const WCHAR* begin, const WCHAR* end, WCHAR a, WCHAR b, WCHAR c, WCHAR d) {
    const auto one = [=](WCHAR unit) { return unit == a || unit == b || unit == c || unit == d; };
#if defined(__SSE2__)
    return Detail::Find(
        begin, end,
        [=](__m128i units) {
            return _mm_or_si128(_mm_or_si128(Detail::Equal(units, a), Detail::Equal(units, b)),
                                _mm_or_si128(Detail::Equal(units, c), Detail::Equal(units, d)));
        },
        one);
#else
    return std::find_if(begin, end, one);
#endif
}

} // namespace Vantri::TextScan
