// Runs of ASCII in bytes, found and widened to UTF-16 sixteen bytes at a time where SSE2 is there
// (every x86-64 processor): most text is ASCII, which every decoder here reads as itself.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Platform {

// How many bytes from the start are ASCII.
inline std::size_t AsciiRun(const char* bytes, std::size_t count) {
    std::size_t n = 0;
#if defined(__SSE2__)
    // The top bit of each byte says whether a block is ASCII, and where it stops being so.
    for (; count - n >= 16; n += 16) {
        __m128i block;
        std::memcpy(&block, bytes + n, sizeof block);
        if (const int high = _mm_movemask_epi8(block); high != 0)
            return n + std::size_t(std::countr_zero(unsigned(high)));
    }
#endif
    while (n < count && static_cast<unsigned char>(bytes[n]) < 0x80)
        ++n;
    return n;
}

// The ASCII bytes as UTF-16 units.
inline void WidenAscii(const char* bytes, std::size_t count, char16_t* units) {
    std::size_t n = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; count - n >= 16; n += 16) {
        __m128i block;
        std::memcpy(&block, bytes + n, sizeof block);
        const __m128i low = _mm_unpacklo_epi8(block, zero);
        const __m128i high = _mm_unpackhi_epi8(block, zero);
        std::memcpy(units + n, &low, sizeof low);
        std::memcpy(units + n + 8, &high, sizeof high);
    }
#endif
    for (; n < count; ++n)
        units[n] = static_cast<unsigned char>(bytes[n]);
}

} // namespace Platform
