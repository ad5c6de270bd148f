// Code-page conversions both ways, for every code page the platform converts (and some it does
// not). The input is: a byte choosing the code page, a byte choosing the conversion, a byte of
// flags, then the text (bytes, or UTF-16LE units for the conversions from Unicode).
//
// Besides running clean, the conversions must agree with themselves: the length a call asks for
// is the length it writes, a buffer one unit short fails, and a stream cut into pieces converts
// as the whole text does.
#include "CodePages.h"
#include "FuzzSupport.h"

#include "win/CodePage.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace Platform;

namespace {

// Stops the fuzzer on a broken promise, as a sanitizer report would.
void Require(bool condition) {
    if (!condition)
        std::abort();
}

struct Input {
    UINT codePage;
    BYTE conversion;
    BYTE flags;
    std::string_view text;

    std::u16string Units() const {
        std::u16string units(text.size() / 2, u'\0');
        for (std::size_t i = 0; i < units.size(); ++i)
            units[i] = char16_t(BYTE(text[2 * i]) | (BYTE(text[2 * i + 1]) << 8));
        return units;
    }
    // Piece sizes 1 to 16.
    std::size_t Piece() const { return std::size_t(flags % 16) + 1; }
};

void ToUnicode(const Input& in) {
    const DWORD flags = ((in.flags & 1) ? MB_ERR_INVALID_CHARS : 0) | ((in.flags & 2) ? MB_PRECOMPOSED : 0);
    std::string text(in.text);
    const bool terminated = (in.flags & 4) != 0;
    const int length = terminated ? -1 : int(text.size());
    const int needed = MultiByteToWideChar(in.codePage, flags, text.c_str(), length, nullptr, 0);
    if (needed <= 0)
        return;
    std::vector<WCHAR> out(static_cast<std::size_t>(needed));
    Require(MultiByteToWideChar(in.codePage, flags, text.c_str(), length, out.data(), needed) == needed);
    // An output size of 0 would ask for the length again.
    if (needed > 1) {
        std::vector<WCHAR> tooSmall(std::size_t(needed - 1));
        Require(MultiByteToWideChar(in.codePage, flags, text.c_str(), length, tooSmall.data(), needed - 1) == 0);
    }
}

void FromUnicode(const Input& in) {
    const DWORD flags = ((in.flags & 1) ? WC_NO_BEST_FIT_CHARS : 0) | ((in.flags & 2) ? WC_ERR_INVALID_CHARS : 0);
    const char* defaultChar = (in.flags & 4) ? "*" : nullptr;
    BOOL used = FALSE;
    BOOL* usedDefault = (in.flags & 8) ? &used : nullptr;
    const std::u16string units = in.Units();
    const int needed =
        WideCharToMultiByte(in.codePage, flags, units.data(), int(units.size()), nullptr, 0, defaultChar, usedDefault);
    if (needed <= 0)
        return;
    std::vector<char> out(static_cast<std::size_t>(needed));
    Require(WideCharToMultiByte(in.codePage, flags, units.data(), int(units.size()), out.data(), needed, defaultChar,
                                usedDefault) == needed);
    if (needed > 1) {
        std::vector<char> tooSmall(std::size_t(needed - 1));
        Require(WideCharToMultiByte(in.codePage, flags, units.data(), int(units.size()), tooSmall.data(), needed - 1,
                                    defaultChar, usedDefault) == 0);
    }
}

void DecodeInPieces(const Input& in) {
    CodePageDecoder decoder(in.codePage);
    std::u16string pieces;
    for (std::size_t at = 0; at < in.text.size(); at += in.Piece())
        decoder.Decode(in.text.data() + at, std::min(in.Piece(), in.text.size() - at), pieces);
    decoder.Flush(pieces);
    Require(pieces == DecodeCodePage(in.codePage, in.text));
    decoder.Reset();
    Require(decoder.Decode(in.text) + decoder.Flush() == pieces);
}

void EncodeInPieces(const Input& in) {
    const std::u16string units = in.Units();
    CodePageEncoder encoder(in.codePage);
    std::string pieces;
    for (std::size_t at = 0; at < units.size(); at += in.Piece())
        encoder.Encode(units.data() + at, std::min(in.Piece(), units.size() - at), pieces);
    encoder.Flush(pieces);
    Require(pieces == EncodeCodePage(in.codePage, units));
    CodePageEncoder strict(in.codePage, WC_NO_BEST_FIT_CHARS, "#");
    strict.Encode(units);
    strict.Flush();
}

void Inspect(const Input& in) {
    // An odd flags byte runs every test; an even one a selection.
    int tests = int(in.flags) * 0x0101;
    IsTextUnicode(in.text.data(), int(in.text.size()), (in.flags & 1) ? nullptr : &tests);
    CPINFO info{};
    GetCPInfo(in.codePage, &info);
    IsValidCodePage(in.codePage);
    for (char c : in.text.substr(0, 64)) {
        IsDBCSLeadByteEx(in.codePage, BYTE(c));
        CharsetToCodePage(BYTE(c));
    }
}

void RoundTrip(const Input& in) {
    bool used = false;
    EncodeCodePage(in.codePage, DecodeCodePage(in.codePage, in.text), &used);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const Input in{Fuzz::CodePageAt(data[0]), BYTE(data[1] % 6), data[2],
                   std::string_view(reinterpret_cast<const char*>(data + 3), size - 3)};
    switch (in.conversion) {
    case 0: ToUnicode(in); break;
    case 1: FromUnicode(in); break;
    case 2: DecodeInPieces(in); break;
    case 3: EncodeInPieces(in); break;
    case 4: Inspect(in); break;
    default: RoundTrip(in); break;
    }
    return 0;
}
