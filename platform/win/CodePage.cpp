/*
 * Converts between code pages and UTF-16 through ICU, in Win32-style calls, whole-string helpers
 * and stream classes. A number is resolved from its placeholder, then looked up in a per-thread
 * cache of open converters. Whole-buffer calls borrow the cached converter and reset it before and
 * after; the stream classes clone it, so that a character cut between calls waits in their own
 * copy. The symbol code page bypasses ICU. Callbacks write the replacements and note in a state
 * object what went wrong. The last part judges whether a buffer looks like UTF-16 text.
 */
#include "win/CodePage.h"

#include "win/AsciiBytes.h"
#include "win/Locale.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/uset.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace Platform {

namespace {

// Turns the placeholder numbers into real ones, since the converter table and the flag checks
// compare real numbers. A real number passes through unchanged, so resolving twice does no harm;
// DefaultCharOf does so by way of IsDBCSLeadByteEx.
UINT Resolve(UINT codePage) {
    switch (codePage) {
    case CP_ACP:
    case CP_THREAD_ACP:
        return GetACP();
    case CP_OEMCP:
        return GetOEMCP();
    case CP_MACCP:
        return 10000;
    default:
        return codePage;
    }
}

// ICU's tables that match Windows' for these code pages (932 is the table with Windows' NEC and
// IBM extensions and 0x5C/0x7E as ASCII).
struct NamedConverter {
    UINT codePage;
    const char* name;
};

constexpr NamedConverter kConverters[] = {
    {437, "ibm-437_P100-1995"},    {874, "windows-874-2000"},  {932, "ibm-943_P15A-2003"},
    {936, "windows-936-2000"},     {949, "windows-949-2000"},  {950, "windows-950-2000"},
    {1250, "windows-1250"},        {1251, "windows-1251"},     {1252, "windows-1252"},
    {1253, "windows-1253"},        {1254, "windows-1254"},     {1255, "windows-1255"},
    {1256, "windows-1256"},        {1257, "windows-1257"},     {1258, "windows-1258"},
    {10000, "macos-0_2-10.2"},     {20127, "US-ASCII"},        {28591, "ISO-8859-1"},
    {54936, "GB18030"},            {CP_UTF7, "UTF-7"},         {CP_UTF8, "UTF-8"},
};

// Other code pages are looked up as "windows-N", then "ibm-N", and taken only when the
// converter is a plain table (ICU also knows UTF-16 and UTF-32 under such numbers).
bool IsTableType(UConverterType type) { return type == UCNV_SBCS || type == UCNV_DBCS || type == UCNV_MBCS; }

// The caller owns the converter returned. One of the wrong type is closed here, because nobody
// else holds it.
UConverter* OpenTable(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name.c_str(), &status);
    if (U_FAILURE(status))
        return nullptr;
    if (!IsTableType(ucnv_getType(converter))) {
        ucnv_close(converter);
        return nullptr;
    }
    return converter;
}

UConverter* OpenConverter(UINT codePage) {
    // A listed number is settled here: if its named table does not open, the answer is null and
    // the general names below are not tried. Listed converters also skip the table-type check,
    // which would refuse UTF-8 and UTF-7.
    for (const auto& entry : kConverters) {
        if (entry.codePage == codePage) {
            UErrorCode status = U_ZERO_ERROR;
            UConverter* converter = ucnv_open(entry.name, &status);
            return U_SUCCESS(status) ? converter : nullptr;
        }
    }
    if (UConverter* converter = OpenTable("windows-" + std::to_string(codePage)))
        return converter;
    return OpenTable("ibm-" + std::to_string(codePage));
}

// ICU converters are slow to open and not thread-safe: each thread keeps its own, opened once
// per code page. Only code pages that open are kept, so unknown numbers from documents add
// nothing.
struct CachedConverter {
    icu::LocalUConverterPointer converter;
    // Empty until Starters is first asked; a page without lead bytes holds an array of false
    // instead.
    std::optional<std::array<bool, 256>> starters;
    // Null until RoundTrip builds it, frozen from then on.
    icu::LocalUSetPointer roundTrip;
    // The kept answer of ReadsAsciiAsItself, so the 128-byte probe runs once per page and thread.
    std::optional<bool> asciiItself;
};

// The pointer stays good while other pages are added, because an unordered_map does not move its
// elements when it grows. It belongs to the calling thread and must not be handed to another one.
// Null means that no converter opens for the number.
CachedConverter* Cached(UINT codePage) {
    thread_local std::unordered_map<UINT, CachedConverter> cache;
    if (auto found = cache.find(codePage); found != cache.end())
        return &found->second;
    UConverter* converter = OpenConverter(codePage);
    if (!converter)
        return nullptr;
    // The entry is made after the open has succeeded; indexing the map earlier would leave an
    // empty entry behind for an unknown number.
    CachedConverter& entry = cache[codePage];
    entry.converter.adoptInstead(converter);
    return &entry;
}

const std::array<bool, 256>& Starters(CachedConverter& entry) {
    if (!entry.starters) {
        std::array<bool, 256> lead{};
        UConverter* converter = entry.converter.getAlias();
        const UConverterType type = ucnv_getType(converter);
        // Lead bytes are reported for tables of at most two bytes per character. A longer form
        // such as GB18030, with up to four, gets an array of false, and so does a page for which
        // ICU reports an error.
        if ((type == UCNV_DBCS || type == UCNV_MBCS) && ucnv_getMaxCharSize(converter) == 2) {
            UBool starters[256] = {};
            UErrorCode status = U_ZERO_ERROR;
            ucnv_getStarters(converter, starters, &status);
            if (U_SUCCESS(status))
                for (std::size_t i = 0; i < lead.size(); ++i)
                    lead[i] = starters[i] != 0;
        }
        entry.starters = lead;
    }
    return *entry.starters;
}

// Whether every ASCII byte reads as itself and no other character's bytes include one: UTF-8 and
// the single-byte pages, whose text may then be cut at any ASCII byte.
bool ReadsAsciiAsItself(CachedConverter& entry) {
    if (!entry.asciiItself) {
        UConverter* converter = entry.converter.getAlias();
        const UConverterType type = ucnv_getType(converter);
        // Double-byte pages drop out at once: a second byte there can have an ASCII value, as 0x5C
        // can in 932, so an ASCII byte does not prove a character boundary. The types that remain
        // are still probed, because a single-byte table may map some byte below 0x80 elsewhere.
        bool itself = type == UCNV_UTF8 || type == UCNV_SBCS || type == UCNV_US_ASCII || type == UCNV_LATIN_1;
        if (itself) {
            icu::LocalUConverterPointer probe;
            UErrorCode status = U_ZERO_ERROR;
            // The probe runs on a clone, so the cached converter's own state is left alone.
            probe.adoptInstead(ucnv_clone(converter, &status));
            char ascii[0x80];
            for (int b = 0; b < 0x80; ++b)
                ascii[b] = char(b);
            UChar units[0x80] = {};
            const int32_t length = U_SUCCESS(status) ? ucnv_toUChars(probe.getAlias(), units, 0x80, ascii, 0x80, &status) : 0;
            // The buffer has no room for a terminator. ICU reports that as a warning, which
            // U_SUCCESS accepts, so a full 128 units counts as success.
            itself = U_SUCCESS(status) && length == 0x80;
            for (int b = 0; itself && b < 0x80; ++b)
                itself = units[b] == UChar(b);
        }
        entry.asciiItself = itself;
    }
    return *entry.asciiItself;
}

// The characters that convert to bytes and back to themselves.
const USet* RoundTrip(CachedConverter& entry) {
    if (entry.roundTrip.isNull()) {
        icu::LocalUSetPointer set(uset_openEmpty());
        UErrorCode status = U_ZERO_ERROR;
        ucnv_getUnicodeSet(entry.converter.getAlias(), set.getAlias(), UCNV_ROUNDTRIP_SET, &status);
        // After a failure the set is empty, and an encoder that insists on round trips then
        // replaces every character.
        if (U_FAILURE(status))
            uset_clear(set.getAlias());
        uset_freeze(set.getAlias());
        entry.roundTrip = std::move(set);
    }
    return entry.roundTrip.getAlias();
}

bool IsSymbol(UINT codePage) { return codePage == CP_SYMBOL; }

// Code page 42: control bytes are themselves, every other byte lives in the private use block
// at U+F0xx, where symbol fonts put their glyphs.
WCHAR SymbolToUnicode(BYTE b) { return b < 0x20 ? WCHAR(b) : WCHAR(0xF000 + b); }

// U+F000-U+F0FF and U+0000-U+00FF both give the low byte (the latter is how plain text in a
// symbol font is usually written); everything else has no mapping.
std::optional<BYTE> SymbolFromUnicode(WCHAR ch) {
    // Decoding 0x41 gives U+F041, and both U+F041 and U+0041 come back as 0x41, so decoded symbol
    // text encodes to the bytes it came from.
    if (ch <= 0xFF)
        return BYTE(ch);
    if (ch >= 0xF000 && ch <= 0xF0FF)
        return BYTE(ch - 0xF000);
    return std::nullopt;
}

// ---- decoding ----------------------------------------------------------------------------

struct DecoderState {
    // Conversion sets this mark but does not clear it, so over a stream it tells whether anything
    // so far was bad.
    bool invalid = false;
};

void ToUnicodeCallback(const void* context, UConverterToUnicodeArgs* args, const char*, int32_t,
                       UConverterCallbackReason reason, UErrorCode* status) {
    // ICU also calls back on reset, close and clone, with reasons above UCNV_IRREGULAR. These must
    // leave before the context is touched: DecodeWhole's state is a local variable, and the cached
    // converter that points to it lives longer.
    if (reason > UCNV_IRREGULAR)
        return;
    static_cast<DecoderState*>(const_cast<void*>(context))->invalid = true;
    static constexpr UChar replacement = 0xFFFD;
    *status = U_ZERO_ERROR;
    // The status is cleared before this call because ICU's write functions do nothing while it
    // holds a failure. With the error cleared, conversion goes on after the bad sequence, which
    // has become one U+FFFD.
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, status);
}

// Decoding uses fallbacks: Windows decodes the duplicate codes of its tables (932's NEC-selected
// IBM extensions, for one), which ICU keeps as one-way mappings.
void PrepareDecoder(UConverter* converter, DecoderState& state) {
    // Runs before each conversion, since a cached converter may still point to the state of an
    // earlier call.
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter, ToUnicodeCallback, &state, nullptr, nullptr, &status);
    ucnv_setFallback(converter, TRUE);
}

// Appends to out and leaves what is there. Without flush, an incomplete character at the end stays
// inside the converter for the next call; with flush it counts as malformed and comes out through
// the callback as U+FFFD.
void DecodeIcu(UConverter* converter, const char* bytes, std::size_t count, bool flush, DecoderState& state,
               std::u16string& out) {
    PrepareDecoder(converter, state);
    const char* source = bytes;
    const char* const end = bytes + count;
    UChar buffer[1024];
    for (;;) {
        UChar* target = buffer;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUnicode(converter, &target, buffer + std::size(buffer), &source, end, nullptr, flush, &status);
        out.append(buffer, std::size_t(target - buffer));
        // A full buffer is no error: ICU has moved source forward and may hold further output
        // itself, so the loop goes round with an emptied buffer until the status is something
        // else.
        if (status == U_BUFFER_OVERFLOW_ERROR)
            continue;
        if (U_FAILURE(status)) {
            // The callback handles every conversion error; anything else drops the rest.
            state.invalid = true;
            ucnv_resetToUnicode(converter);
        }
        return;
    }
}

void DecodeSymbol(const char* bytes, std::size_t count, std::u16string& out) {
    out.reserve(out.size() + count);
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(SymbolToUnicode(BYTE(bytes[i])));
}

// ---- encoding ----------------------------------------------------------------------------

struct EncoderState {
    // Already in the target encoding; it is written byte for byte, without conversion.
    std::string defaultChar = "?";
    // Set whenever the default character was written, for whatever reason.
    bool used = false;
    // Set for ill-formed UTF-16, not for a sound character that the code page lacks.
    bool invalid = false;
};

void FromUnicodeCallback(const void* context, UConverterFromUnicodeArgs* args, const UChar*, int32_t, UChar32,
                         UConverterCallbackReason reason, UErrorCode* status) {
    // As in decoding, the reset, close and clone calls must not touch the state, which may be gone
    // by then.
    if (reason > UCNV_IRREGULAR)
        return;
    auto* state = static_cast<EncoderState*>(const_cast<void*>(context));
    state->used = true;
    // An unassigned character just lacks a mapping and counts as used; a lone surrogate is illegal
    // input and counts as both used and invalid.
    if (reason == UCNV_ILLEGAL)
        state->invalid = true;
    *status = U_ZERO_ERROR;
    ucnv_cbFromUWriteBytes(args, state->defaultChar.data(), int32_t(state->defaultChar.size()), 0, status);
}

// The counterpart of DecodeIcu, with the same loop over a full buffer. An empty run with flush set
// still has an effect: a converter that holds bits back, as UTF-7 does, writes them out then.
void EncodeIcuRun(UConverter* converter, const WCHAR* text, std::size_t count, bool flush, EncoderState& state,
                  std::string& out) {
    const UChar* source = text;
    const UChar* const end = text + count;
    char buffer[1024];
    for (;;) {
        char* target = buffer;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_fromUnicode(converter, &target, buffer + sizeof buffer, &source, end, nullptr, flush, &status);
        out.append(buffer, std::size_t(target - buffer));
        if (status == U_BUFFER_OVERFLOW_ERROR)
            continue;
        if (U_FAILURE(status)) {
            state.invalid = true;
            ucnv_resetFromUnicode(converter);
        }
        return;
    }
}

void EncodeSymbol(const WCHAR* text, std::size_t count, EncoderState& state, std::string& out) {
    for (std::size_t i = 0; i < count; ++i) {
        if (auto b = SymbolFromUnicode(text[i])) {
            out.push_back(char(*b));
        } else {
            out += state.defaultChar;
            state.used = true;
        }
    }
}

// What one encoder needs, whoever owns the converter and the round-trip set.
struct EncoderCore {
    UINT codePage = 0;
    UConverter* converter = nullptr; // null for the symbol code page
    const USet* exactOnly = nullptr; // set under WC_NO_BEST_FIT_CHARS
    EncoderState state;

    // Binds the converter to this core's own state. It is repeated for every Encode because a
    // cached converter may last have served another core, with another default character and
    // another fallback setting.
    void Prepare() {
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setFromUCallBack(converter, FromUnicodeCallback, &state, nullptr, nullptr, &status);
        ucnv_setFallback(converter, exactOnly ? FALSE : TRUE);
    }

    // Whole code points only: the caller never splits a surrogate pair.
    void Encode(const WCHAR* text, std::size_t count, bool flush, std::string& out) {
        if (!converter) {
            EncodeSymbol(text, count, state, out);
            return;
        }
        Prepare();
        if (!exactOnly) {
            EncodeIcuRun(converter, text, count, flush, state, out);
            return;
        }
        // A character without a round trip gets the default character before ICU can apply a
        // fallback to it (ICU uses some fallbacks even with fallbacks off).
        std::size_t runStart = 0;
        std::size_t i = 0;
        // Characters in the set are gathered into runs, and each one outside it ends a run. For A,
        // X, B with X outside the set, the run [0, 1) is converted, the default character follows,
        // runStart becomes 2, and the last run [2, 3) is converted after the loop.
        while (i < count) {
            const std::size_t start = i;
            UChar32 c;
            U16_NEXT(text, i, count, c);
            if (uset_contains(exactOnly, c))
                continue;
            // The text before the character goes out first, to keep the order. It is not flushed,
            // because more text follows; the caller's flush belongs to the final run.
            EncodeIcuRun(converter, text + runStart, start - runStart, false, state, out);
            out += state.defaultChar;
            state.used = true;
            // This path does not go through the callback, so a lone surrogate has to be marked as
            // invalid here too.
            if (U_IS_SURROGATE(c))
                state.invalid = true;
            runStart = i;
        }
        EncodeIcuRun(converter, text + runStart, count - runStart, flush, state, out);
    }
};

bool IsUtf(UINT codePage) { return codePage == CP_UTF7 || codePage == CP_UTF8; }

// The default character from a caller: one byte, or two when the first is a lead byte.
std::string DefaultCharOf(UINT codePage, const char* defaultChar) {
    if (!defaultChar)
        return "?";
    // The second byte is read only after a lead byte: a caller may pass the address of one char.
    if (IsDBCSLeadByteEx(codePage, BYTE(defaultChar[0])) && defaultChar[1] != '\0')
        return std::string(defaultChar, 2);
    return std::string(1, defaultChar[0]);
}

// Reads a Win32 (pointer, length) input; -1 counts the terminator.
template <typename Char>
std::optional<std::basic_string_view<Char>> Input(const Char* src, int length) {
    // No value means a bad argument, for which the Win32 calls answer 0. With length -1 the
    // terminator is part of the input, so "ab" counts as three units and the output is terminated
    // too; with an explicit length nothing is added.
    if (!src || length == 0 || length < -1)
        return std::nullopt;
    if (length == -1)
        return std::basic_string_view<Char>(src, std::char_traits<Char>::length(src) + 1);
    return std::basic_string_view<Char>(src, std::size_t(length));
}

template <typename Char>
int CopyOut(const std::basic_string<Char>& value, Char* dst, int dstLength) {
    // A dstLength of 0 asks for the size and leaves dst alone. A buffer that is too small also
    // answers 0 and receives nothing, rather than a cut result.
    if (value.size() > std::size_t(INT_MAX))
        return 0;
    const int needed = int(value.size());
    if (dstLength == 0)
        return needed;
    if (dstLength < needed)
        return 0;
    std::copy(value.begin(), value.end(), dst);
    return needed;
}

// Expects a resolved number: a placeholder such as CP_ACP would slip past the comparisons with
// particular pages.
bool ValidDecodeFlags(UINT codePage, DWORD flags) {
    if ((flags & ~(MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS)) != 0)
        return false;
    if ((flags & MB_PRECOMPOSED) && (flags & MB_COMPOSITE))
        return false;
    if (codePage == CP_UTF8)
        return (flags & ~MB_ERR_INVALID_CHARS) == 0;
    if (codePage == CP_UTF7 || IsSymbol(codePage))
        return flags == 0;
    return true;
}

bool ValidEncodeFlags(UINT codePage, DWORD flags) {
    constexpr DWORD composite = WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR;
    if ((flags & ~(composite | WC_ERR_INVALID_CHARS | WC_NO_BEST_FIT_CHARS)) != 0)
        return false;
    if (codePage == CP_UTF8)
        return (flags & ~WC_ERR_INVALID_CHARS) == 0;
    // As UTF-8 and UTF-7 refuse WC_NO_BEST_FIT_CHARS, WideCharToMultiByte does not ask for their
    // round-trip sets.
    if (codePage == CP_UTF7 || IsSymbol(codePage))
        return flags == 0;
    // 54936 is GB18030, which like UTF-8 can express every code point, so the flag has nothing but
    // ill-formed UTF-16 to report.
    if ((flags & WC_ERR_INVALID_CHARS) && codePage != 54936)
        return false;
    return true;
}

// No value means that the code page does not open. Bad bytes are no failure here: they become
// U+FFFD and set invalid, and the caller decides whether that matters. For the symbol page invalid
// is not written, so callers start it at false.
std::optional<std::u16string> DecodeWhole(UINT codePage, std::string_view bytes, bool& invalid) {
    std::u16string out;
    if (IsSymbol(codePage)) {
        DecodeSymbol(bytes.data(), bytes.size(), out);
        return out;
    }
    CachedConverter* entry = Cached(codePage);
    if (!entry)
        return std::nullopt;
    UConverter* converter = entry->converter.getAlias();
    // An earlier use must not leave half a character that would join these bytes.
    ucnv_resetToUnicode(converter);
    DecoderState state;
    DecodeIcu(converter, bytes.data(), bytes.size(), true, state, out);
    ucnv_resetToUnicode(converter);
    invalid = state.invalid;
    return out;
}

struct Encoded {
    std::string bytes;
    bool used = false;
    bool invalid = false;
};

// Like DecodeWhole, this fails just for a page that does not open. The converter and the
// round-trip set are borrowed from the thread's cache, so the core must not outlive this call; the
// bytes and the two marks are copied out.
std::optional<Encoded> EncodeWhole(UINT codePage, DWORD flags, std::u16string_view text, const char* defaultChar) {
    EncoderCore core;
    core.codePage = codePage;
    // The three bytes are U+FFFD in UTF-8, which stands for a lone surrogate there; a caller's
    // default character is not looked at.
    core.state.defaultChar = codePage == CP_UTF8 ? "\xEF\xBF\xBD" : DefaultCharOf(codePage, defaultChar);
    if (!IsSymbol(codePage)) {
        CachedConverter* entry = Cached(codePage);
        if (!entry)
            return std::nullopt;
        core.converter = entry->converter.getAlias();
        if (flags & WC_NO_BEST_FIT_CHARS)
            core.exactOnly = RoundTrip(*entry);
        ucnv_resetFromUnicode(core.converter);
    }
    Encoded result;
    core.Encode(text.data(), text.size(), true, result.bytes);
    if (core.converter)
        ucnv_resetFromUnicode(core.converter);
    result.used = core.state.used;
    result.invalid = core.state.invalid;
    return result;
}

} // namespace

// Answers the number of units, or 0 for any refusal or failure. A size query decodes the whole
// input too, so it gives exactly the size that the second call will need. Bad bytes fail the call
// under MB_ERR_INVALID_CHARS; without it they are replaced.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int srcLength, WCHAR* dst, int dstLength) {
    const UINT resolved = Resolve(codePage);
    const auto input = Input(src, srcLength);
    if (!input || dstLength < 0 || (dstLength > 0 && !dst) || !ValidDecodeFlags(resolved, flags))
        return 0;
    bool invalid = false;
    const auto text = DecodeWhole(resolved, *input, invalid);
    if (!text || (invalid && (flags & MB_ERR_INVALID_CHARS)))
        return 0;
    return CopyOut(*text, dst, dstLength);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* src, int srcLength, char* dst, int dstLength,
                        const char* defaultChar, BOOL* usedDefaultChar) {
    const UINT resolved = Resolve(codePage);
    const auto input = Input(src, srcLength);
    if (!input || dstLength < 0 || (dstLength > 0 && !dst) || !ValidEncodeFlags(resolved, flags))
        return 0;
    // These two pages accept neither a default character nor the question whether one was used.
    if (IsUtf(resolved) && (defaultChar || usedDefaultChar))
        return 0;
    // Written before the conversion, so the caller finds FALSE even if that fails. The argument
    // checks above return without touching it.
    if (usedDefaultChar)
        *usedDefaultChar = FALSE;
    const auto encoded = EncodeWhole(resolved, flags, *input, defaultChar);
    if (!encoded || (encoded->invalid && (flags & WC_ERR_INVALID_CHARS)))
        return 0;
    if (usedDefaultChar)
        *usedDefaultChar = encoded->used ? TRUE : FALSE;
    return CopyOut(encoded->bytes, dst, dstLength);
}

BOOL IsValidCodePage(UINT codePage) {
    if (codePage <= CP_THREAD_ACP)
        return FALSE; // placeholders, not code pages
    // The test is to open the converter, which then stays in this thread's cache for later calls.
    return IsSymbol(codePage) || Cached(codePage) ? TRUE : FALSE;
}

// A page that does not open has no lead bytes, so the answer is FALSE, not an error.
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar) {
    CachedConverter* entry = Cached(Resolve(codePage));
    return entry && Starters(*entry)[testChar] ? TRUE : FALSE;
}

BOOL IsDBCSLeadByte(BYTE testChar) { return IsDBCSLeadByteEx(CP_ACP, testChar); }

BOOL GetCPInfo(UINT codePage, CPINFO* info) {
    if (!info)
        return FALSE;
    const UINT resolved = Resolve(codePage);
    *info = CPINFO{};
    info->DefaultChar[0] = '?';
    if (IsSymbol(resolved)) {
        info->MaxCharSize = 1;
        return TRUE;
    }
    CachedConverter* entry = Cached(resolved);
    // By now info has already been reset, so a caller does not get its old contents back on
    // failure.
    if (!entry)
        return FALSE;
    // Windows counts whole code points: UTF-8 up to four bytes, UTF-7 up to five.
    info->MaxCharSize = resolved == CP_UTF8 ? 4
                      : resolved == CP_UTF7 ? 5
                                            : UINT(ucnv_getMaxCharSize(entry->converter.getAlias()));
    const auto& lead = Starters(*entry);
    int pair = 0;
    // Lead bytes are stored as inclusive first and last pairs. For lead bytes 0x81-0x9F and
    // 0xE0-0xFC the array gets 81 9F E0 FC, and the zeros from the reset above end the list. The
    // loop condition leaves room for both halves of a pair.
    for (int b = 0; b < 256 && pair + 1 < MAX_LEADBYTES;) {
        if (!lead[std::size_t(b)]) {
            ++b;
            continue;
        }
        const int first = b;
        while (b < 256 && lead[std::size_t(b)])
            ++b;
        info->LeadByte[pair++] = BYTE(first);
        info->LeadByte[pair++] = BYTE(b - 1);
    }
    return TRUE;
}

namespace {

struct CharsetCodePage {
    BYTE charset;
    UINT codePage;
};

constexpr CharsetCodePage kCharsetCodePages[] = {
    {0, 1252},   {2, CP_SYMBOL}, {77, 10000}, {128, 932},  {129, 949},  {130, 1361},
    {134, 936},  {136, 950},     {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255},
    {178, 1256}, {186, 1257},    {204, 1251}, {222, 874},  {238, 1250},
};

} // namespace

// Charset 255 stands for the OEM page. A charset without an entry, 1 among them, gets the ANSI
// page, so the answer is always some code page.
UINT CharsetToCodePage(BYTE charset) {
    if (charset == 255)
        return GetOEMCP();
    for (const auto& entry : kCharsetCodePages)
        if (entry.charset == charset)
            return entry.codePage;
    return GetACP();
}

// An unknown page gives an empty string, the same answer as for empty input; callers who must tell
// them apart can ask IsValidCodePage.
std::u16string DecodeCodePage(UINT codePage, std::string_view bytes) {
    bool invalid = false;
    return DecodeWhole(Resolve(codePage), bytes, invalid).value_or(std::u16string());
}

// Runs without flags, so ICU's fallbacks may pick a similar character. For a page that does not
// open the result is empty and usedDefaultChar is set to false.
std::string EncodeCodePage(UINT codePage, std::u16string_view text, bool* usedDefaultChar) {
    const auto encoded = EncodeWhole(Resolve(codePage), 0, text, nullptr);
    if (usedDefaultChar)
        *usedDefaultChar = encoded && encoded->used;
    return encoded ? encoded->bytes : std::string();
}

// ---- stream decoder ------------------------------------------------------------------------

struct CodePageDecoder::Impl {
    UINT codePage = 0;
    // Stays false when no converter could be opened or cloned; the decoding methods then do
    // nothing.
    bool valid = false;
    icu::LocalUConverterPointer converter; // null for the symbol code page
    // Lives in the heap-held Impl, so its address, which the converter's callback holds, survives
    // a move of the decoder.
    DecoderState state;
    bool asciiItself = false;
};

namespace {

// Runs of ASCII shorter than this go through the converter with the characters around them.
constexpr std::size_t c_minAsciiRun = 32;

// The caller must have checked that the bytes are ASCII: widening just adds a zero byte to each.
// The string is resized first, because WidenAscii writes through a bare pointer.
void AppendAscii(const char* bytes, std::size_t count, std::u16string& out) {
    const std::size_t start = out.size();
    out.resize(start + count);
    WidenAscii(bytes, count, out.data() + start);
}

// Where the first run of c_minAsciiRun ASCII bytes from `from` on starts; count when none does.
std::size_t NextLongAsciiRun(const char* bytes, std::size_t from, std::size_t count) {
    std::size_t run = 0;
    for (std::size_t i = from; i < count; ++i) {
        run = BYTE(bytes[i]) < 0x80 ? run + 1 : 0;
        // The run includes byte i: if the 32nd byte in a row is at 41, the run began at 41 + 1 -
        // 32 = 10.
        if (run == c_minAsciiRun)
            return i + 1 - run;
    }
    return count;
}

bool HoldsBytes(UConverter* converter) {
    UErrorCode status = U_ZERO_ERROR;
    // ICU answers -1 on an error, which also counts as holding bytes and sends the input through
    // the converter.
    return ucnv_toUCountPending(converter, &status) != 0;
}

} // namespace

CodePageDecoder::CodePageDecoder(UINT codePage) : m_impl(std::make_unique<Impl>()) {
    m_impl->codePage = Resolve(codePage);
    if (IsSymbol(m_impl->codePage)) {
        m_impl->valid = true;
    } else if (CachedConverter* entry = Cached(m_impl->codePage)) {
        UErrorCode status = U_ZERO_ERROR;
        // The clone gives each stream its own place for a cut character, so several streams and
        // the whole-buffer calls can take turns on one page. It is reset below, because a clone
        // copies the state of its source.
        m_impl->converter.adoptInstead(ucnv_clone(entry->converter.getAlias(), &status));
        m_impl->valid = U_SUCCESS(status) && m_impl->converter.isValid();
        if (m_impl->valid)
            ucnv_resetToUnicode(m_impl->converter.getAlias());
        m_impl->asciiItself = m_impl->valid && ReadsAsciiAsItself(*entry);
    }
}

CodePageDecoder::~CodePageDecoder() = default;
// A move leaves the source with a null m_impl, which is why IsValid and CodePage test the pointer
// first.
CodePageDecoder::CodePageDecoder(CodePageDecoder&&) noexcept = default;
CodePageDecoder& CodePageDecoder::operator=(CodePageDecoder&&) noexcept = default;

bool CodePageDecoder::IsValid() const { return m_impl && m_impl->valid; }
UINT CodePageDecoder::CodePage() const { return m_impl ? m_impl->codePage : 0; }

// Appends what can be decoded so far. A character cut at the end of bytes is kept in the converter
// and appears with a later call, or as U+FFFD from Flush.
void CodePageDecoder::Decode(const char* bytes, std::size_t count, std::u16string& out) {
    if (!IsValid() || !bytes || count == 0)
        return;
    UConverter* converter = m_impl->converter.getAlias();
    if (converter == nullptr) {
        DecodeSymbol(bytes, count, out);
        return;
    }
    // Where an ASCII byte may be the second half of a character, everything has to go through the
    // converter.
    if (!m_impl->asciiItself) {
        DecodeIcu(converter, bytes, count, false, m_impl->state, out);
        return;
    }
    // Long runs of ASCII, most of most text, are widened without the converter while it holds
    // no cut character; the converter reads what lies between them.
    for (std::size_t i = 0; i < count;) {
        // While the converter holds the start of a character, even an ASCII byte must go to it, so
        // that the broken character is replaced before the ASCII that follows.
        if (!HoldsBytes(converter)) {
            const std::size_t ascii = AsciiRun(bytes + i, count - i);
            // A short run is also widened here when it reaches the end of the input.
            if (ascii >= c_minAsciiRun || i + ascii == count) {
                AppendAscii(bytes + i, ascii, out);
                i += ascii;
                continue;
            }
        }
        // Searching from i + 1 makes each pass consume at least one byte. With 40 ASCII bytes, a
        // two-byte character and 58 more ASCII bytes, the first 40 are widened, the search from 41
        // finds the next run at 42, the converter gets bytes 40 and 41, and the last 58 are
        // widened.
        const std::size_t end = NextLongAsciiRun(bytes, i + 1, count);
        DecodeIcu(converter, bytes + i, end - i, false, m_impl->state, out);
        i = end;
    }
}

std::u16string CodePageDecoder::Decode(std::string_view bytes) {
    std::u16string out;
    Decode(bytes.data(), bytes.size(), out);
    return out;
}

// Marks the end of a stream. A character still incomplete becomes U+FFFD and counts as invalid
// input; the mark stays readable, and the converter is ready for a new stream. The symbol page
// holds nothing between calls.
void CodePageDecoder::Flush(std::u16string& out) {
    if (!IsValid() || m_impl->converter.isNull())
        return;
    DecodeIcu(m_impl->converter.getAlias(), "", 0, true, m_impl->state, out);
    ucnv_resetToUnicode(m_impl->converter.getAlias());
}

std::u16string CodePageDecoder::Flush() {
    std::u16string out;
    Flush(out);
    return out;
}

// Drops a held partial character without writing anything and clears the invalid mark. The state
// is overwritten in place, so the callback's pointer to it remains good.
void CodePageDecoder::Reset() {
    if (!IsValid())
        return;
    if (m_impl->converter.isValid())
        ucnv_resetToUnicode(m_impl->converter.getAlias());
    m_impl->state = DecoderState{};
}

// Covers everything since construction or the last Reset. A character cut at the end does not
// count until Flush or the next bytes show it to be broken.
bool CodePageDecoder::HadInvalidInput() const { return IsValid() && m_impl->state.invalid; }

// ---- stream encoder ------------------------------------------------------------------------

struct CodePageEncoder::Impl {
    bool valid = false;
    icu::LocalUConverterPointer converter;
    // A copy of the set, so the encoder does not depend on the cache of the thread that created
    // it. Null allows fallbacks.
    icu::LocalUSetPointer exactOnly;
    EncoderCore core;
    // A high surrogate that ended the previous Encode and waits for its other half; 0 when there
    // is none.
    WCHAR pendingLead = 0;

    void EncodeUnits(const WCHAR* text, std::size_t count, bool flush, std::string& out) {
        // The core borrows both pointers from the members that own them. A null converter makes
        // the core take the symbol route.
        core.converter = converter.getAlias();
        core.exactOnly = exactOnly.getAlias();
        core.Encode(text, count, flush, out);
    }
};

CodePageEncoder::CodePageEncoder(UINT codePage, DWORD flags, const char* defaultChar)
    : m_impl(std::make_unique<Impl>()) {
    Impl& impl = *m_impl;
    impl.core.codePage = Resolve(codePage);
    const UINT resolved = impl.core.codePage;
    impl.core.state.defaultChar = resolved == CP_UTF8 ? "\xEF\xBF\xBD" : DefaultCharOf(resolved, defaultChar);
    if (IsSymbol(resolved)) {
        impl.valid = true;
        return;
    }
    CachedConverter* entry = Cached(resolved);
    if (!entry)
        return;
    UErrorCode status = U_ZERO_ERROR;
    impl.converter.adoptInstead(ucnv_clone(entry->converter.getAlias(), &status));
    if (U_FAILURE(status) || !impl.converter.isValid())
        return;
    ucnv_resetFromUnicode(impl.converter.getAlias());
    // UTF-8 and UTF-7 have a form for every character, so here the flag is passed over for them,
    // whereas WideCharToMultiByte refuses it.
    if ((flags & WC_NO_BEST_FIT_CHARS) && !IsUtf(resolved))
        impl.exactOnly.adoptInstead(uset_clone(RoundTrip(*entry)));
    impl.valid = true;
}

CodePageEncoder::~CodePageEncoder() = default;
CodePageEncoder::CodePageEncoder(CodePageEncoder&&) noexcept = default;
CodePageEncoder& CodePageEncoder::operator=(CodePageEncoder&&) noexcept = default;

bool CodePageEncoder::IsValid() const { return m_impl && m_impl->valid; }
UINT CodePageEncoder::CodePage() const { return m_impl ? m_impl->core.codePage : 0; }

// Keeps the core's rule that a surrogate pair is not split, however the caller cuts the text.
void CodePageEncoder::Encode(const WCHAR* text, std::size_t count, std::string& out) {
    if (!IsValid() || !text || count == 0)
        return;
    Impl& impl = *m_impl;
    // If one call ends with 0xD83D and the next begins with 0xDE00, the two are encoded together
    // as U+1F600. If the next unit is no low surrogate, the held one is encoded alone, as
    // ill-formed, and text[0] is left for the normal path.
    if (impl.pendingLead) {
        const WCHAR pair[2] = {impl.pendingLead, text[0]};
        const bool joins = U16_IS_TRAIL(text[0]);
        impl.pendingLead = 0;
        impl.EncodeUnits(pair, joins ? 2 : 1, false, out);
        if (joins) {
            ++text;
            --count;
        }
    }
    // The count is tested again because joining a pair may have used up the only unit.
    if (count > 0 && U16_IS_LEAD(text[count - 1])) {
        impl.pendingLead = text[count - 1];
        --count;
    }
    impl.EncodeUnits(text, count, false, out);
}

std::string CodePageEncoder::Encode(std::u16string_view text) {
    std::string out;
    Encode(text.data(), text.size(), out);
    return out;
}

// A high surrogate still waiting has lost its partner, so it is encoded alone and becomes the
// default character. Even with nothing waiting the call is made with flush set, to let the
// converter write its ending.
void CodePageEncoder::Flush(std::string& out) {
    if (!IsValid())
        return;
    Impl& impl = *m_impl;
    const WCHAR lead = impl.pendingLead;
    impl.pendingLead = 0;
    impl.EncodeUnits(&lead, lead ? 1 : 0, true, out);
    if (impl.converter.isValid())
        ucnv_resetFromUnicode(impl.converter.getAlias());
}

std::string CodePageEncoder::Flush() {
    std::string out;
    Flush(out);
    return out;
}

void CodePageEncoder::Reset() {
    if (!IsValid())
        return;
    Impl& impl = *m_impl;
    if (impl.converter.isValid())
        ucnv_resetFromUnicode(impl.converter.getAlias());
    impl.pendingLead = 0;
    // Cleared one by one, because the default character in the same struct was chosen at
    // construction and must stay.
    impl.core.state.used = false;
    impl.core.state.invalid = false;
}

bool CodePageEncoder::UsedDefaultChar() const { return IsValid() && m_impl->core.state.used; }
bool CodePageEncoder::HadInvalidInput() const { return IsValid() && m_impl->core.state.invalid; }

// ---- IsTextUnicode -------------------------------------------------------------------------

namespace {

// The tests, each over the little-endian words of the buffer (after a byte-order mark):
// - ASCII16: every word is 0x0001-0x007F or 0 (at least one is not 0); REVERSE_ASCII16 the same
//   with the bytes swapped.
// - CONTROLS: some word is TAB, LF, CR or SPACE; REVERSE_CONTROLS the same with the bytes swapped.
// - STATISTICS: the high bytes of neighbouring words differ less than half as much, in sum, as
//   the low bytes (one script occupies few 256-blocks), and not every byte is printable ASCII
//   (which would make the buffer plain 8-bit text); REVERSE_STATISTICS with the roles swapped.
// - SIGNATURE / REVERSE_SIGNATURE: the buffer starts with FF FE / FE FF.
// - ILLEGAL_CHARS: a word 0xFFFF, an embedded 0xFFFE, a CR LF packed into one word (0x0A0D), or a
//   0 word before the last.
// - ODD_LENGTH: the size is odd. NULL_BYTES: some byte is 0.
// Verdict: odd length, a reverse signature, illegal words or any reverse result answer FALSE;
// a signature answers TRUE; otherwise TRUE when ASCII16, STATISTICS or CONTROLS passed.
struct TextAnalysis {
    // Borrowed from the caller for the length of the analysis.
    const BYTE* bytes;
    std::size_t size;

    // With an odd size the last byte belongs to no word: five bytes make two words.
    std::size_t Words() const { return size / 2; }
    // Put together from single bytes, so the buffer needs no alignment; 41 00 reads as 0x0041.
    WORD Word(std::size_t i) const { return WORD(bytes[2 * i] | (bytes[2 * i + 1] << 8)); }
    // Skips a mark in either byte order, which would otherwise fail the ASCII tests and distort
    // the statistics.
    std::size_t FirstTextWord() const {
        return Words() > 0 && (Word(0) == 0xFEFF || Word(0) == 0xFFFE) ? 1 : 0;
    }

    bool Ascii16(bool swapped) const {
        bool any = false;
        for (std::size_t i = FirstTextWord(); i < Words(); ++i) {
            WORD w = Word(i);
            if (swapped)
                w = WORD((w >> 8) | (w << 8));
            if (w > 0x7F)
                return false;
            any = any || w != 0;
        }
        // A buffer of zeros passes the loop but is not text, hence the separate flag.
        return any;
    }

    bool Controls(bool swapped) const {
        for (std::size_t i = FirstTextWord(); i < Words(); ++i) {
            WORD w = Word(i);
            if (swapped)
                w = WORD((w >> 8) | (w << 8));
            if (w == 0x0009 || w == 0x000A || w == 0x000D || w == 0x0020)
                return true;
        }
        return false;
    }

    bool AllPrintableAscii() const {
        return std::all_of(bytes, bytes + size, [](BYTE b) { return (b >= 0x20 && b < 0x7F) || b == 0x09 || b == 0x0A || b == 0x0D; });
    }

    // Sum of the differences between neighbouring words' high and low bytes.
    std::pair<unsigned long, unsigned long> Variation() const {
        unsigned long high = 0;
        unsigned long low = 0;
        // For 0x0041 0x0062 0x0043 the high bytes do not differ and the low bytes add up to 33 +
        // 31 = 64, so 0 * 2 < 64 passes STATISTICS. With fewer than two words both sums are 0, and
        // neither strict comparison can pass.
        for (std::size_t i = FirstTextWord() + 1; i < Words(); ++i) {
            const WORD a = Word(i - 1);
            const WORD b = Word(i);
            high += unsigned(std::abs(int(a >> 8) - int(b >> 8)));
            low += unsigned(std::abs(int(a & 0xFF) - int(b & 0xFF)));
        }
        return {high, low};
    }

    bool Illegal() const {
        for (std::size_t i = 0; i < Words(); ++i) {
            const WORD w = Word(i);
            // 0xFFFE in first place is the reversed mark and has its own test; a 0 in last place
            // may be the terminator.
            if (w == 0xFFFF || w == 0x0A0D || (w == 0xFFFE && i > 0) || (w == 0 && i + 1 < Words()))
                return true;
        }
        return false;
    }

    int Run(int requested) const {
        int found = 0;
        // Takes the check as a callable, so a test that was not requested costs nothing.
        auto test = [&](int bit, auto passes) {
            if ((requested & bit) && passes())
                found |= bit;
        };
        test(IS_TEXT_UNICODE_SIGNATURE, [&] { return Words() > 0 && Word(0) == 0xFEFF; });
        test(IS_TEXT_UNICODE_REVERSE_SIGNATURE, [&] { return Words() > 0 && Word(0) == 0xFFFE; });
        test(IS_TEXT_UNICODE_ASCII16, [&] { return Ascii16(false); });
        test(IS_TEXT_UNICODE_REVERSE_ASCII16, [&] { return Ascii16(true); });
        test(IS_TEXT_UNICODE_CONTROLS, [&] { return Controls(false); });
        test(IS_TEXT_UNICODE_REVERSE_CONTROLS, [&] { return Controls(true); });
        // Both directions share one pass over the buffer, made when at least one of them is
        // requested.
        if (requested & (IS_TEXT_UNICODE_STATISTICS | IS_TEXT_UNICODE_REVERSE_STATISTICS)) {
            const auto variation = Variation();
            const unsigned long high = variation.first, low = variation.second;
            const bool text = !AllPrintableAscii();
            test(IS_TEXT_UNICODE_STATISTICS, [&] { return text && high * 2 < low; });
            test(IS_TEXT_UNICODE_REVERSE_STATISTICS, [&] { return text && low * 2 < high; });
        }
        test(IS_TEXT_UNICODE_ILLEGAL_CHARS, [&] { return Illegal(); });
        test(IS_TEXT_UNICODE_ODD_LENGTH, [&] { return size % 2 != 0; });
        test(IS_TEXT_UNICODE_NULL_BYTES, [&] { return std::find(bytes, bytes + size, BYTE(0)) != bytes + size; });
        return found;
    }
};

// The order decides conflicts: a signature is accepted before illegal words are looked at, so a
// marked buffer passes despite them. The verdict sees just the tests that were requested; odd
// length comes as its own argument, so it counts even when its bit was not asked for.
bool Verdict(int found, bool oddLength) {
    if (oddLength || (found & IS_TEXT_UNICODE_REVERSE_SIGNATURE))
        return false;
    if (found & IS_TEXT_UNICODE_SIGNATURE)
        return true;
    if (found & (IS_TEXT_UNICODE_ILLEGAL_CHARS | IS_TEXT_UNICODE_REVERSE_MASK))
        return false;
    return (found & (IS_TEXT_UNICODE_ASCII16 | IS_TEXT_UNICODE_STATISTICS | IS_TEXT_UNICODE_CONTROLS)) != 0;
}

} // namespace

// The int behind result goes both ways: it names the tests to run on entry and holds those that
// passed on return. Without it every test runs.
BOOL IsTextUnicode(const void* buffer, int size, int* result) {
    const int requested = result ? *result : ~0;
    if (!buffer || size <= 0) {
        if (result)
            *result = 0;
        return FALSE;
    }
    const TextAnalysis analysis{static_cast<const BYTE*>(buffer), std::size_t(size)};
    const int found = analysis.Run(requested);
    if (result)
        *result = found;
    // A single byte holds no word, so it is not judged at all.
    return size >= 2 && Verdict(found, size % 2 != 0) ? TRUE : FALSE;
}

} // namespace Platform
