// Code-page conversion on ICU converters, with the Win32 call shapes.
// CP_ACP and CP_THREAD_ACP are the ANSI setting (win/Locale.h), CP_OEMCP is 437, CP_MACCP 10000.
// Code page 42 (symbol) is converted by hand: bytes 0x00-0x1F are U+0000-U+001F and bytes
// 0x20-0xFF are U+F020-U+F0FF. Johab (1361) has no ICU converter and is not a valid code page.
#pragma once

#include "win/WinTypes.h"

#include <memory>
#include <string>
#include <string_view>

namespace Platform {

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_OEMCP = 1;
inline constexpr UINT CP_MACCP = 2;
inline constexpr UINT CP_THREAD_ACP = 3;
inline constexpr UINT CP_SYMBOL = 42;
inline constexpr UINT CP_UTF7 = 65000;
inline constexpr UINT CP_UTF8 = 65001;

inline constexpr DWORD MB_PRECOMPOSED = 0x1;
inline constexpr DWORD MB_COMPOSITE = 0x2;
inline constexpr DWORD MB_USEGLYPHCHARS = 0x4;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;
inline constexpr DWORD WC_DISCARDNS = 0x10;
inline constexpr DWORD WC_SEPCHARS = 0x20;
inline constexpr DWORD WC_DEFAULTCHAR = 0x40;
inline constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;
inline constexpr DWORD WC_COMPOSITECHECK = 0x200;
inline constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;

// Win32 semantics: a length of -1 means null-terminated (the terminator is converted and
// counted); an output size of 0 asks for the length needed; 0 answers failure, and so does a
// buffer too small or an empty input.
// Bytes that do not decode become U+FFFD, or fail the call under MB_ERR_INVALID_CHARS.
// MB_COMPOSITE and MB_USEGLYPHCHARS are accepted and have no effect.
// For UTF-8 only 0 and MB_ERR_INVALID_CHARS are valid flags; for UTF-7 and 42 only 0.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int srcLength, WCHAR* dst, int dstLength);
// A character without a mapping becomes the default character ('?' unless given; a second byte
// counts when the first is a lead byte) and sets *usedDefaultChar. Best-fit mappings are used
// unless WC_NO_BEST_FIT_CHARS asks for exact round trips only. The WC_COMPOSITECHECK family is
// accepted and has no effect. For UTF-8 (flags 0 or WC_ERR_INVALID_CHARS) and UTF-7 (flags 0)
// both default-character pointers must be null, as on Windows; a lone surrogate becomes U+FFFD in
// UTF-8, or fails the call under WC_ERR_INVALID_CHARS.
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* src, int srcLength, char* dst, int dstLength,
                        const char* defaultChar, BOOL* usedDefaultChar);

BOOL IsValidCodePage(UINT codePage);
// From the converter's lead-byte data; FALSE for every code page that is not double-byte.
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar);
BOOL IsDBCSLeadByte(BYTE testChar);

inline constexpr int MAX_LEADBYTES = 12;
inline constexpr int MAX_DEFAULTCHAR = 2;

struct CPINFO {
    UINT MaxCharSize;
    BYTE DefaultChar[MAX_DEFAULTCHAR];
    BYTE LeadByte[MAX_LEADBYTES]; // ranges as pairs, ended by a pair of zeros
};
BOOL GetCPInfo(UINT codePage, CPINFO* info);

// The Windows charset-to-code-page table. DEFAULT_CHARSET (1) and charsets that the table does
// not know answer the ANSI setting; OEM_CHARSET (255) answers the OEM code page.
UINT CharsetToCodePage(BYTE charset);

// Whole strings, for callers without Win32 buffers: the rules of the calls above with flags 0
// (U+FFFD for what does not decode, '?' for what does not encode). An invalid code page gives
// an empty result.
std::u16string DecodeCodePage(UINT codePage, std::string_view bytes);
std::string EncodeCodePage(UINT codePage, std::u16string_view text, bool* usedDefaultChar = nullptr);

// Bytes to UTF-16 over a stream of buffers: converter state is kept between calls, so a
// character split across two buffers converts as if it were not. Flush ends the stream and
// turns a held-back incomplete tail into U+FFFD.
class CodePageDecoder {
public:
    explicit CodePageDecoder(UINT codePage);
    ~CodePageDecoder();
    CodePageDecoder(CodePageDecoder&&) noexcept;
    CodePageDecoder& operator=(CodePageDecoder&&) noexcept;

    // False when the code page cannot be converted; the decoder then yields nothing.
    bool IsValid() const;
    UINT CodePage() const;

    void Decode(const char* bytes, std::size_t count, std::u16string& out);
    std::u16string Decode(std::string_view bytes);
    void Flush(std::u16string& out);
    std::u16string Flush();
    // Forgets the held state and the invalid-input mark; for a new stream.
    void Reset();
    // Some input did not decode (and became U+FFFD) since construction or Reset.
    bool HadInvalidInput() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// UTF-16 to bytes over a stream of buffers: a surrogate pair split across two buffers is held
// back and converted whole; stateful encodings (UTF-7) keep their state. Flush ends the stream
// (closes a UTF-7 run; a held-back lone lead surrogate gets the default character).
class CodePageEncoder {
public:
    // flags as for WideCharToMultiByte (WC_NO_BEST_FIT_CHARS); defaultChar null means '?'.
    explicit CodePageEncoder(UINT codePage, DWORD flags = 0, const char* defaultChar = nullptr);
    ~CodePageEncoder();
    CodePageEncoder(CodePageEncoder&&) noexcept;
    CodePageEncoder& operator=(CodePageEncoder&&) noexcept;

    bool IsValid() const;
    UINT CodePage() const;

    void Encode(const WCHAR* text, std::size_t count, std::string& out);
    std::string Encode(std::u16string_view text);
    void Flush(std::string& out);
    std::string Flush();
    void Reset();
    // Some character had no mapping and became the default character.
    bool UsedDefaultChar() const;
    // Some input was a lone surrogate.
    bool HadInvalidInput() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

inline constexpr int IS_TEXT_UNICODE_ASCII16 = 0x0001;
inline constexpr int IS_TEXT_UNICODE_STATISTICS = 0x0002;
inline constexpr int IS_TEXT_UNICODE_CONTROLS = 0x0004;
inline constexpr int IS_TEXT_UNICODE_SIGNATURE = 0x0008;
inline constexpr int IS_TEXT_UNICODE_REVERSE_ASCII16 = 0x0010;
inline constexpr int IS_TEXT_UNICODE_REVERSE_STATISTICS = 0x0020;
inline constexpr int IS_TEXT_UNICODE_REVERSE_CONTROLS = 0x0040;
inline constexpr int IS_TEXT_UNICODE_REVERSE_SIGNATURE = 0x0080;
inline constexpr int IS_TEXT_UNICODE_ILLEGAL_CHARS = 0x0100;
inline constexpr int IS_TEXT_UNICODE_ODD_LENGTH = 0x0200;
inline constexpr int IS_TEXT_UNICODE_DBCS_LEADBYTE = 0x0400; // accepted, never reported
inline constexpr int IS_TEXT_UNICODE_NULL_BYTES = 0x1000;
inline constexpr int IS_TEXT_UNICODE_UNICODE_MASK = 0x000F;
inline constexpr int IS_TEXT_UNICODE_REVERSE_MASK = 0x00F0;
inline constexpr int IS_TEXT_UNICODE_NOT_UNICODE_MASK = 0x0F00;
inline constexpr int IS_TEXT_UNICODE_NOT_ASCII_MASK = 0xF000;

// *result on input selects the tests to run (null: all); on output holds those that passed.
// Answers TRUE when the buffer is judged UTF-16LE. See CodePage.cpp for the tests.
BOOL IsTextUnicode(const void* buffer, int size, int* result);

} // namespace Platform
