/*
 * Converts UTF-16 units to UTF-8 and back, letting lone surrogates through in three-byte form. The
 * caller picks the Encode overload: a high surrogate followed by a low one goes to the pair form,
 * any other unit to the single form. Decode copies ASCII in runs and checks every other sequence
 * against the length and second-byte range that LeadOf gives for its first byte.
 */
#include "formats/NativeUtf8.h"

#include "win/AsciiBytes.h"

namespace Vantri {
using Platform::AsciiRun;
using Platform::WidenAscii;
} // namespace Vantri

namespace Vantri::NativeUtf8 {

namespace {

constexpr BYTE c_continuation = 0x80;
constexpr BYTE c_continuationMask = 0xC0;

bool IsContinuation(BYTE b) { return (b & c_continuationMask) == c_continuation; }

// The sequence a lead byte opens: its length and the range its second byte must lie in, which
// excludes overlong forms and code points above U+10FFFF. Length 0 for a byte that opens none.
struct Lead {
    int length;
    BYTE secondLow;
    BYTE secondHigh;
    // The lead byte's share of the code point, with the length marker already removed.
    DWORD bits;
};

// E0 needs a second byte from A0, as a lower one would give a code below 0x800, which fits two
// bytes. F4 stops at 8F, the last that stays within U+10FFFF. ED gets no narrower range, so ED A0
// 80 decodes to the lone surrogate D800.
Lead LeadOf(BYTE b) {
    if (b < 0x80)
        return {1, 0, 0, b};
    if (b >= 0xC2 && b <= 0xDF)
        return {2, 0x80, 0xBF, DWORD(b & 0x1F)};
    if (b == 0xE0)
        return {3, 0xA0, 0xBF, 0};
    if (b >= 0xE1 && b <= 0xEF)
        return {3, 0x80, 0xBF, DWORD(b & 0x0F)};
    if (b == 0xF0)
        return {4, 0x90, 0xBF, 0};
    if (b >= 0xF1 && b <= 0xF3)
        return {4, 0x80, 0xBF, DWORD(b & 0x07)};
    if (b == 0xF4)
        return {4, 0x80, 0x8F, 4};
    return {0, 0, 0, 0};
}

} // namespace

int Encode(WCHAR unit, BYTE out[c_maxBytes]) {
    if (unit < 0x80) {
        out[0] = BYTE(unit);
        return 1;
    }
    if (unit < 0x800) {
        out[0] = BYTE(0xC0 | (unit >> 6));
        out[1] = BYTE(c_continuation | (unit & 0x3F));
        return 2;
    }
    // For example, 0x20AC gives E2 82 AC.
    out[0] = BYTE(0xE0 | (unit >> 12));
    out[1] = BYTE(c_continuation | ((unit >> 6) & 0x3F));
    out[2] = BYTE(c_continuation | (unit & 0x3F));
    return 3;
}

int Encode(WCHAR high, WCHAR low, BYTE out[c_maxBytes]) {
    // Needs a true high and low surrogate, in that order, or the subtractions wrap. D83D DE00
    // gives 0x1F600, written as F0 9F 98 80.
    const DWORD code = 0x10000 + ((DWORD(high) - 0xD800) << 10) + (DWORD(low) - 0xDC00);
    out[0] = BYTE(0xF0 | (code >> 18));
    out[1] = BYTE(c_continuation | ((code >> 12) & 0x3F));
    out[2] = BYTE(c_continuation | ((code >> 6) & 0x3F));
    out[3] = BYTE(c_continuation | (code & 0x3F));
    return 4;
}

bool Decode(const BYTE* bytes, std::size_t count, std::u16string& out) {
    // No byte gives more than one unit, so the room is made once and trimmed at the end.
    const std::size_t start = out.size();
    out.resize(start + count);
    char16_t* units = out.data() + start;
    const auto* text = reinterpret_cast<const char*>(bytes);
    std::size_t i = 0;
    while (i < count) {
        if (const std::size_t ascii = AsciiRun(text + i, count - i); ascii != 0) {
            WidenAscii(text + i, ascii, units);
            units += ascii;
            i += ascii;
            continue;
        }
        // ASCII must already have been consumed above: the code below reads a second byte, which a
        // lead of length 1 would not have been checked for.
        const Lead lead = LeadOf(bytes[i]);
        if (lead.length == 0 || count - i < std::size_t(lead.length))
            return false;
        const BYTE second = bytes[i + 1];
        if (second < lead.secondLow || second > lead.secondHigh)
            return false;
        DWORD code = (lead.bits << 6) | (second & 0x3F);
        for (int k = 2; k < lead.length; ++k) {
            const BYTE next = bytes[i + std::size_t(k)];
            if (!IsContinuation(next))
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code >= 0x10000) {
            // The reverse of the pair form of Encode: 0x1F600 less 0x10000 is 0xF600, which splits
            // into D83D and DE00.
            code -= 0x10000;
            *units++ = WCHAR(0xD800 + (code >> 10));
            *units++ = WCHAR(0xDC00 + (code & 0x3FF));
        } else {
            *units++ = WCHAR(code);
        }
        i += std::size_t(lead.length);
    }
    // Measured from the start of the string, so text that was in out before the call is kept.
    out.resize(std::size_t(units - out.data()));
    return true;
}

} // namespace Vantri::NativeUtf8
