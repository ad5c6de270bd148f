/*
 * Exercises conversion between byte code pages and UTF-16 through the Win32-style calls, the
 * whole-string helpers and the stateful CodePageDecoder and CodePageEncoder. Most tests walk a
 * table of inputs and expected results, with ToWide and ToBytes wrapping the size-then-convert
 * pair of calls. The stream tests cut their input at every position, feed both pieces to one
 * object and finish with Flush, so characters held between buffers are covered. Tests that depend
 * on the ANSI code page set it with a ScopedAnsiCodePage. The rest covers code page queries, the
 * charset table and the guess whether a buffer is UTF-16.
 */
#include "win/CodePage.h"

#include "win/Locale.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace Platform;

namespace {

// The two-call Win32 pattern: ask for the size, then convert into exactly that much.
std::optional<std::u16string> ToWide(UINT codePage, std::string_view bytes, DWORD flags = 0) {
    // A size of 0 means failure, and empty input fails too, so both come back as nullopt. A caller
    // cannot tell them apart from the result.
    const int size = MultiByteToWideChar(codePage, flags, bytes.data(), int(bytes.size()), nullptr, 0);
    if (size <= 0)
        return std::nullopt;
    std::u16string out(std::size_t(size), u'\0');
    EXPECT_EQ(MultiByteToWideChar(codePage, flags, bytes.data(), int(bytes.size()), out.data(), size), size);
    return out;
}

// Works as ToWide does, in the other direction. The used pointer goes to both calls, because some
// code pages refuse it, and the sizing call has to fail for the same reason as the converting one.
std::optional<std::string> ToBytes(UINT codePage, std::u16string_view text, DWORD flags = 0,
                                   const char* defaultChar = nullptr, BOOL* used = nullptr) {
    const int size = WideCharToMultiByte(codePage, flags, text.data(), int(text.size()), nullptr, 0, defaultChar, used);
    if (size <= 0)
        return std::nullopt;
    std::string out(std::size_t(size), '\0');
    EXPECT_EQ(WideCharToMultiByte(codePage, flags, text.data(), int(text.size()), out.data(), size, defaultChar, used),
              size);
    return out;
}

// Under codePage, bytes and text must each convert exactly to the other. A mapping that works in
// one direction only, such as a best fit, does not belong in this table.
struct RoundTrip {
    UINT codePage;
    std::string_view bytes;
    std::u16string_view text;
};

// Exact mappings, both ways, from the code pages' published tables.
constexpr RoundTrip kRoundTrips[] = {
    {1252, "\x80", u"\u20AC"},
    {1252, "caf\xE9", u"caf\u00E9"},
    {1252, "\x81\x8D", u"\u0081\u008D"},      // the holes of 1252 are the C1 controls
    {1250, "\x8A\xB9", u"\u0160\u0105"},
    {1251, "\xC0\xFF", u"\u0410\u044F"},
    {1253, "\xC1", u"\u0391"},
    {874, "\xA1", u"\u0E01"},
    {437, "\x82\xB0", u"\u00E9\u2591"},
    {10000, "\x8E\xA5", u"\u00E9\u2022"},
    {932, "\x82\xA0", u"\u3042"},              // hiragana a
    {932, "\\~\xB1", u"\\~\uFF71"},            // ASCII stays ASCII; half-width katakana
    {932, "\x81\x60\x87\x40", u"\uFF5E\u2460"}, // Windows' wave dash; NEC circled 1
    {936, "\xC4\xE3", u"\u4F60"},
    {949, "\xB0\xA1", u"\uAC00"},
    {950, "\xA4\xA4", u"\u4E2D"},
    {CP_UTF8, "\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u20AC\U0001F600"},
    // RFC 2152's examples.
    {CP_UTF7, "Hi Mom -+Jjo--!", u"Hi Mom -\u263A-!"},
    {CP_UTF7, "A+ImIDkQ.", u"A\u2262\u0391."},
    {CP_UTF7, "+ZeVnLIqe-", u"\u65E5\u672C\u8A9E"},
    {CP_UTF7, "1 +- 1", u"1 + 1"},
    // Symbol: controls as themselves, everything else in the U+F0xx block.
    {CP_SYMBOL, "\x09\x1F\x20\x41\xFF", u"\u0009\u001F\uF020\uF041\uF0FF"},
};

TEST(CodePage, RoundTrips) {
    for (const auto& c : kRoundTrips) {
        SCOPED_TRACE(testing::Message() << "code page " << c.codePage << " case " << (&c - kRoundTrips));
        // The same row goes through the two-call wrappers and then through the whole-string
        // helpers, so the two routes are held to the same answer.
        EXPECT_EQ(ToWide(c.codePage, c.bytes), std::u16string(c.text));
        EXPECT_EQ(ToBytes(c.codePage, c.text), std::string(c.bytes));
        EXPECT_EQ(DecodeCodePage(c.codePage, c.bytes), c.text);
        EXPECT_EQ(EncodeCodePage(c.codePage, c.text), c.bytes);
    }
}

TEST(CodePage, PseudoCodePagesFollowTheSettings) {
    // While this object lives, CP_ACP and CP_THREAD_ACP read as 1251, so 0xC0 gives U+0410. The
    // OEM and Macintosh pages do not follow it: 0x82 and 0x8E both still give U+00E9.
    ScopedAnsiCodePage cyrillic(1251);
    EXPECT_EQ(ToWide(CP_ACP, "\xC0"), u"\u0410");
    EXPECT_EQ(ToWide(CP_THREAD_ACP, "\xC0"), u"\u0410");
    EXPECT_EQ(ToWide(CP_OEMCP, "\x82"), u"\u00E9");
    EXPECT_EQ(ToWide(CP_MACCP, "\x8E"), u"\u00E9");
    EXPECT_EQ(ToBytes(CP_ACP, u"\u044F"), "\xFF");
}

TEST(CodePage, SymbolEncodesLowBytes) {
    // Starts as TRUE so that the first call has to clear it. U+F0B7 loses its 0xF000 offset and
    // becomes 0xB7, while U+0100 is in neither accepted range and takes the default character.
    BOOL used = TRUE;
    // Plain text in a symbol font is written with its own byte.
    EXPECT_EQ(ToBytes(CP_SYMBOL, u"A\uF0B7", 0, nullptr, &used), "A\xB7");
    EXPECT_FALSE(used);
    EXPECT_EQ(ToBytes(CP_SYMBOL, u"\u0100", 0, nullptr, &used), "?");
    EXPECT_TRUE(used);
}

TEST(CodePage, Win32LengthConventions) {
    // A length of -1 means the input is zero-terminated and the terminator is converted as well,
    // so "abc" needs 4 units and a buffer of 3 fails. An explicit length converts just that many
    // bytes: 2 gives 2.
    WCHAR wide[8] = {};
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, nullptr, 0), 4); // the terminator counts
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, wide, 3), 0);    // too small
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, wide, 4), 4);
    EXPECT_EQ(std::u16string(wide), u"abc");
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 2, wide, 8), 2);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 0, wide, 8), 0);     // empty input fails
    EXPECT_EQ(MultiByteToWideChar(1252, 0, nullptr, 3, wide, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 3, wide, -1), 0);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 3, nullptr, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(4711, 0, "abc", 3, wide, 8), 0);     // unknown code page

    char narrow[8] = {};
    // U+3042 takes the two bytes 82 A0 in code page 932, and the terminator makes three. A buffer
    // of 2 therefore fails although the character alone would fit.
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042", -1, nullptr, 0, nullptr, nullptr), 3);
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042", -1, narrow, 2, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042", -1, narrow, 3, nullptr, nullptr), 3);
    EXPECT_EQ(std::string(narrow), "\x82\xA0");
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"x", 0, narrow, 8, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(4711, 0, u"x", 1, narrow, 8, nullptr, nullptr), 0);
}

TEST(CodePage, FlagsAndPointersWindowsRefuses) {
    BOOL used = FALSE;
    WCHAR wide[8];
    char narrow[8];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", 1, wide, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF7, MB_ERR_INVALID_CHARS, "a", 1, wide, 8), 0);
    // The two flags exclude each other. MB_PRECOMPOSED alone is accepted for 1252, though the same
    // flag is refused for UTF-8 above.
    EXPECT_EQ(MultiByteToWideChar(1252, MB_PRECOMPOSED | MB_COMPOSITE, "a", 1, wide, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(1252, MB_PRECOMPOSED, "a", 1, wide, 8), 1);
    // UTF-8 refuses a used-default pointer and UTF-7 refuses a default character, even when the
    // text would need neither. The ToBytes calls for UTF-8 elsewhere therefore pass no pointer.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, 8, nullptr, &used), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF7, 0, u"a", 1, narrow, 8, "?", nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_NO_BEST_FIT_CHARS, u"a", 1, narrow, 8, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(1252, WC_ERR_INVALID_CHARS, u"a", 1, narrow, 8, nullptr, nullptr), 0);
}

TEST(CodePage, InvalidBytesBecomeReplacementOrFail) {
    struct Case {
        UINT codePage;
        std::string_view bytes;
        std::u16string_view text;
    };
    // The literal "a\xFF" "b" is split because b is a hex digit and would otherwise be read as
    // part of the escape. The number of replacements depends on the input: the truncated E2 82
    // gives one U+FFFD, the encoded surrogate ED A0 80 gives one for each of its three bytes, and
    // the unassigned pair 85 40 gives one for the pair.
    const Case cases[] = {
        {CP_UTF8, "a\xFF" "b", u"a\uFFFD" "b"},
        {CP_UTF8, "a\xE2\x82", u"a\uFFFD"},      // truncated sequence
        {CP_UTF8, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // an encoded surrogate
        {932, "a\x82", u"a\uFFFD"},              // a lone lead byte
        {932, "\x85\x40", u"\uFFFD"},            // an unassigned pair
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(ToWide(c.codePage, c.bytes), std::u16string(c.text));
        // With the flag, the same bytes fail the whole conversion instead of yielding a partial
        // result.
        EXPECT_EQ(ToWide(c.codePage, c.bytes, MB_ERR_INVALID_CHARS), std::nullopt);
    }
    EXPECT_EQ(ToWide(CP_UTF8, "ok", MB_ERR_INVALID_CHARS), u"ok");
}

TEST(CodePage, DefaultCharAndBestFit) {
    struct Case {
        std::u16string_view text;
        DWORD flags;
        const char* defaultChar;
        std::string_view bytes;
        bool used;
    };
    // U+FF21 shows the effect of the flag: by default it becomes "A" and does not count as a
    // default character, but with WC_NO_BEST_FIT_CHARS it becomes "?" and does. The surrogate pair
    // gives one "?" and not two.
    const Case cases[] = {
        {u"plain", 0, nullptr, "plain", false},
        {u"\uFF21", 0, nullptr, "A", false},                    // full-width A: a best fit
        {u"\uFF21", WC_NO_BEST_FIT_CHARS, nullptr, "?", true},
        {u"\u0100", WC_NO_BEST_FIT_CHARS, nullptr, "?", true},   // A macron: no exact mapping
        {u"x\u0100y", WC_NO_BEST_FIT_CHARS, "*", "x*y", true},
        {u"\u20AC", WC_NO_BEST_FIT_CHARS, nullptr, "\x80", false},
        {u"\U0001F600", 0, nullptr, "?", true},                  // a pair is one character
        {u"a\xD800" "b", 0, nullptr, "a?b", true},               // a lone surrogate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        // 2 is neither TRUE nor FALSE, so the comparison below fails if the call leaves the flag
        // unwritten.
        BOOL used = 2;
        EXPECT_EQ(ToBytes(1252, c.text, c.flags, c.defaultChar, &used), std::string(c.bytes));
        EXPECT_EQ(used, c.used ? TRUE : FALSE);
    }
    // Double-byte code pages take a double-byte default character whole.
    EXPECT_EQ(ToBytes(932, u"\u0100", 0, "\x81\x45"), "\x81\x45");
}

TEST(CodePage, Utf8LoneSurrogates) {
    // The lone surrogate is written as U+FFFD, which is EF BF BD in UTF-8. With
    // WC_ERR_INVALID_CHARS it fails the call, while a complete pair still passes.
    EXPECT_EQ(ToBytes(CP_UTF8, u"a\xDC00"), "a\xEF\xBF\xBD");
    EXPECT_EQ(ToBytes(CP_UTF8, u"a\xDC00", WC_ERR_INVALID_CHARS), std::nullopt);
    EXPECT_EQ(ToBytes(CP_UTF8, u"a\U0001F600", WC_ERR_INVALID_CHARS), "a\xF0\x9F\x98\x80");
}

TEST(CodePage, LeadBytes) {
    struct Case {
        UINT codePage;
        BYTE b;
        bool lead;
    };
    // Code page 932 has the lead ranges 81-9F and E0-FC. The rows take both ends of each range and
    // the bytes just outside them: 80, A0, DF and FD. Single-byte pages, UTF-8 and an unknown page
    // have no lead bytes, so UTF-8's 0xE2 is not one although it starts a sequence.
    const Case cases[] = {
        {932, 0x81, true},  {932, 0x9F, true},  {932, 0xE0, true},  {932, 0xFC, true},
        {932, 0x41, false}, {932, 0x80, false}, {932, 0xA0, false}, {932, 0xDF, false},
        {932, 0xFD, false}, {936, 0x81, true},  {949, 0xFE, true},  {950, 0x80, false},
        {1252, 0x81, false}, {CP_UTF8, 0xE2, false}, {CP_SYMBOL, 0x81, false}, {4711, 0x81, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << c.codePage << " byte " << int(c.b));
        EXPECT_EQ(bool(IsDBCSLeadByteEx(c.codePage, c.b)), c.lead);
    }
    ScopedAnsiCodePage japanese(932);
    EXPECT_TRUE(IsDBCSLeadByte(0x82));
    EXPECT_TRUE(IsDBCSLeadByteEx(CP_ACP, 0x82));
}

TEST(CodePage, CPInfo) {
    CPINFO info;
    ASSERT_TRUE(GetCPInfo(932, &info));
    EXPECT_EQ(info.MaxCharSize, 2u);
    EXPECT_EQ(info.DefaultChar[0], '?');
    // LeadByte holds pairs of first and last byte, closed by a pair of zeros. A page without lead
    // bytes, such as 1252 below, starts with the zero.
    const BYTE ranges[] = {0x81, 0x9F, 0xE0, 0xFC, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(ranges), std::end(ranges), info.LeadByte));
    ASSERT_TRUE(GetCPInfo(1252, &info));
    EXPECT_EQ(info.MaxCharSize, 1u);
    EXPECT_EQ(info.LeadByte[0], 0);
    ASSERT_TRUE(GetCPInfo(CP_UTF8, &info));
    EXPECT_EQ(info.MaxCharSize, 4u);
    EXPECT_FALSE(GetCPInfo(4711, &info));
}

TEST(CodePage, Validity) {
    for (UINT cp : {37u, 437u, 850u, 874u, 932u, 936u, 949u, 950u, 1250u, 1252u, 1258u, 10000u, 20127u, 28591u,
                    CP_SYMBOL, CP_UTF7, CP_UTF8})
        EXPECT_TRUE(IsValidCodePage(cp)) << cp;
    // Placeholders, UTF-16 (not a byte code page), unknown numbers; ICU has no Johab.
    for (UINT cp : {CP_ACP, CP_OEMCP, CP_THREAD_ACP, 1200u, 1201u, 12000u, 1361u, 4711u})
        EXPECT_FALSE(IsValidCodePage(cp)) << cp;
}

TEST(CodePage, CharsetTable) {
    // Charset 1 and the unknown charset 99 both fall back to the ANSI code page. Setting it to
    // 1251 keeps that fallback distinct from charset 0, which is fixed at 1252.
    ScopedAnsiCodePage ansi(1251);
    const std::pair<BYTE, UINT> cases[] = {
        {0, 1252},   {1, 1251},   {2, 42},     {77, 10000}, {128, 932},  {129, 949},  {130, 1361},
        {134, 936},  {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256},
        {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}, {255, 437},  {99, 1251}, // unknown: ANSI
    };
    for (const auto& [charset, codePage] : cases)
        EXPECT_EQ(CharsetToCodePage(charset), codePage) << int(charset);
}

// Every split of a stream converts as the whole.
struct StreamCase {
    // The decoder test reads bytes and expects text, and the encoder test does the reverse, so
    // each row has to be exact in both directions.
    UINT codePage;
    std::string_view bytes;
    std::u16string_view text;
};

// Each row holds characters of several bytes, so some splits fall inside one. In the UTF-7 row,
// base64 digits do not line up with characters, so leftover bits have to be carried over as well.
constexpr StreamCase kStreams[] = {
    {932, "a\x82\xA0\x82\xA2z", u"a\u3042\u3044z"},
    {CP_UTF8, "\xF0\x9F\x98\x80\xE2\x82\xAC", u"\U0001F600\u20AC"},
    {CP_UTF7, "Hi +ZeVnLIqe x+2D3eAA-", u"Hi \u65E5\u672C\u8A9E x\U0001F600"},
    {936, "\xC4\xE3\xBA\xC3", u"\u4F60\u597D"},
};

TEST(CodePage, DecoderKeepsStateAcrossBuffers) {
    for (const auto& c : kStreams) {
        // Both ends are included, so the first or the second piece may be empty. For the 932 row,
        // split 2 ends the first piece after the lead byte 82, which has to wait for A0 in the
        // second piece to give U+3042.
        for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
            SCOPED_TRACE(testing::Message() << "code page " << c.codePage << " split " << split);
            CodePageDecoder decoder(c.codePage);
            ASSERT_TRUE(decoder.IsValid());
            std::u16string out = decoder.Decode(c.bytes.substr(0, split));
            out += decoder.Decode(c.bytes.substr(split));
            out += decoder.Flush();
            EXPECT_EQ(out, c.text);
            EXPECT_FALSE(decoder.HadInvalidInput());
        }
    }
}

// Long runs of ASCII are read around the converter: text with runs long and short between other
// characters, a cut sequence before a long run among them, reads at every split as the
// converter reads it.
TEST(CodePage, AsciiRunsBetweenOtherCharactersReadAsTheConverterReadsThem) {
    // The pieces are joined at run time, which also keeps letters out of the escapes: written in
    // one literal, "\xA9" followed by "bc" would be read as a single longer escape.
    const std::string run(40, 'a');
    const std::string shortRun = "bc";
    const std::u16string wideRun(40, u'a');
    struct Case {
        UINT codePage;
        std::string bytes;
        std::u16string text;
        bool invalid;
    };
    // In the second row, E2 82 is cut off by the run that follows. It has to give one U+FFFD, lose
    // none of the 40 letters and be the only row that reports invalid input.
    const Case cases[] = {
        {CP_UTF8, run + "\xC3\xA9" + shortRun + "\xE2\x82\xAC" + run + "\xF0\x9F\x98\x80",
         wideRun + u"\u00E9bc\u20AC" + wideRun + u"\U0001F600", false},
        {CP_UTF8, run + "\xE2\x82" + run, wideRun + u"\uFFFD" + wideRun, true},
        {1252, run + "\x80" + shortRun + "\xE9" + run, wideRun + u"\u20ACbc\u00E9" + wideRun, false},
        {932, run + "\x82\xA0" + shortRun + "\x82\xA2" + run, wideRun + u"\u3042bc\u3044" + wideRun, false},
    };
    for (const auto& c : cases) {
        for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
            SCOPED_TRACE(testing::Message() << "code page " << c.codePage << " split " << split);
            CodePageDecoder decoder(c.codePage);
            std::u16string out = decoder.Decode(std::string_view(c.bytes).substr(0, split));
            out += decoder.Decode(std::string_view(c.bytes).substr(split));
            out += decoder.Flush();
            EXPECT_EQ(out, c.text);
            EXPECT_EQ(decoder.HadInvalidInput(), c.invalid);
        }
    }
}

TEST(CodePage, EncoderKeepsStateAcrossBuffers) {
    for (const auto& c : kStreams) {
        // Splits count UTF-16 units, so one falls between D83D and DE00 of U+1F600. The encoder
        // has to hold the lead unit, because writing it alone would produce a default or
        // replacement character.
        for (std::size_t split = 0; split <= c.text.size(); ++split) {
            SCOPED_TRACE(testing::Message() << "code page " << c.codePage << " split " << split);
            CodePageEncoder encoder(c.codePage);
            ASSERT_TRUE(encoder.IsValid());
            std::string out = encoder.Encode(c.text.substr(0, split));
            out += encoder.Encode(c.text.substr(split));
            // The UTF-7 row needs this even though its text is complete: the closing "-" can be
            // written only once it is known that no more text follows.
            out += encoder.Flush();
            EXPECT_EQ(out, c.bytes);
            EXPECT_FALSE(encoder.UsedDefaultChar());
        }
    }
}

TEST(CodePage, FlushEndsAnIncompleteTail) {
    CodePageDecoder decoder(932);
    // 82 is a lead byte in 932, so it is held back and not yet reported. Flush then has to give up
    // on it, which yields U+FFFD and sets the invalid flag.
    EXPECT_EQ(decoder.Decode("a\x82"), u"a");
    EXPECT_EQ(decoder.Flush(), u"\uFFFD");
    EXPECT_TRUE(decoder.HadInvalidInput());
    // Clears the flag along with the conversion state. If 82 were still pending, the A0 that
    // follows would complete it to U+3042.
    decoder.Reset();
    EXPECT_FALSE(decoder.HadInvalidInput());
    EXPECT_EQ(decoder.Decode("\xA0"), u"\uFFFD"); // nothing was held over the reset
    EXPECT_EQ(decoder.Flush(), u"");

    CodePageEncoder utf8(CP_UTF8);
    // The lead surrogate at the end is held, so only "a" comes out. Flush writes it as U+FFFD in
    // UTF-8.
    EXPECT_EQ(utf8.Encode(u"a\xD83D"), "a");
    EXPECT_EQ(utf8.Flush(), "\xEF\xBF\xBD");
    EXPECT_TRUE(utf8.HadInvalidInput());

    CodePageEncoder ansi(1252, WC_NO_BEST_FIT_CHARS, "#");
    // Nothing is written until the next call shows what follows the lead. There, x proves it
    // unpaired, giving "#", then "x", then a second "#" for U+FF21, whose best fit is switched
    // off.
    EXPECT_EQ(ansi.Encode(u"\xD83D"), "");
    EXPECT_EQ(ansi.Encode(u"x\uFF21"), "#x#"); // the held lead was lone after all
    EXPECT_TRUE(ansi.UsedDefaultChar());

    EXPECT_FALSE(CodePageDecoder(4711).IsValid());
    // An object made for an unknown code page can still be called and gives empty output.
    EXPECT_EQ(CodePageDecoder(4711).Decode("abc"), u"");
}

// Lays out each unit in the byte order asked for, whatever the host's order is: "H" becomes 48 00,
// or 00 48 when bigEndian is set.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
    std::string out;
    for (WCHAR ch : text) {
        const char low = char(ch & 0xFF);
        const char high = char(ch >> 8);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

// One buffer to judge, with the tests requested, the verdict, and the flags expected to remain in
// the result. Rows with tests of -1 pass no result pointer, so their found value is not compared.
struct TextCase {
    const char* name;
    std::string bytes;
    int tests; // -1: all (null result pointer)
    bool unicode;
    int found;
};

constexpr int kAscii16 = IS_TEXT_UNICODE_ASCII16;
constexpr int kStatistics = IS_TEXT_UNICODE_STATISTICS;
constexpr int kControls = IS_TEXT_UNICODE_CONTROLS;
constexpr int kSignature = IS_TEXT_UNICODE_SIGNATURE;
constexpr int kNull = IS_TEXT_UNICODE_NULL_BYTES;

TEST(CodePage, IsTextUnicodeTable) {
    const int all = IS_TEXT_UNICODE_UNICODE_MASK | IS_TEXT_UNICODE_REVERSE_MASK | IS_TEXT_UNICODE_NOT_UNICODE_MASK
                    | IS_TEXT_UNICODE_NOT_ASCII_MASK;
    // The space in "Hello world" sets the controls flag, which the "Hi" and "ab" rows lack. A zero
    // word at the end is accepted as a terminator, but one in the middle counts as illegal and
    // turns the verdict to false. An odd length does the same, even when the ASCII and statistics
    // tests pass. Big-endian text sets the reverse flags but is not reported as Unicode.
    const TextCase cases[] = {
        {"UTF-16LE ASCII", Utf16Bytes(u"Hello world", false), all, true, kAscii16 | kStatistics | kControls | kNull},
        {"UTF-16LE with BOM", Utf16Bytes(u"\uFEFFHi", false), all, true, kSignature | kAscii16 | kStatistics | kNull},
        {"UTF-16LE Cyrillic", Utf16Bytes(u"\u041F\u0440\u0438\u0432\u0435\u0442", false), all, true, kStatistics},
        {"UTF-16LE Japanese", Utf16Bytes(u"\u3053\u3093\u306B\u3061\u306F", false), all, true, kStatistics},
        {"UTF-16LE terminated", Utf16Bytes(std::u16string_view(u"ab\0", 3), false), all, true,
         kAscii16 | kStatistics | kNull},
        {"UTF-16BE ASCII", Utf16Bytes(u"Hello world", true), all, false,
         IS_TEXT_UNICODE_REVERSE_ASCII16 | IS_TEXT_UNICODE_REVERSE_STATISTICS | IS_TEXT_UNICODE_REVERSE_CONTROLS | kNull},
        {"UTF-16BE with BOM", Utf16Bytes(u"\uFEFFHi", true), all, false,
         IS_TEXT_UNICODE_REVERSE_SIGNATURE | IS_TEXT_UNICODE_REVERSE_ASCII16 | IS_TEXT_UNICODE_REVERSE_STATISTICS | kNull},
        {"odd length", Utf16Bytes(u"Hi", false) + "!", all, false,
         kAscii16 | kStatistics | IS_TEXT_UNICODE_ODD_LENGTH | kNull},
        {"plain ASCII", "Hello world, this is plain text.", all, false, 0},
        {"ASCII of the famous false positive", "Bush hid the facts", all, false, 0},
        {"ASCII with CR LF", "ab\r\ncd", all, false, IS_TEXT_UNICODE_ILLEGAL_CHARS},
        {"embedded zero word", std::string("a\0\0\0b\0", 6), all, false,
         kAscii16 | kStatistics | IS_TEXT_UNICODE_ILLEGAL_CHARS | kNull},
        {"one byte", "a", all, false, IS_TEXT_UNICODE_ODD_LENGTH},
        {"signature only asked", Utf16Bytes(u"\uFEFFHi", false), kSignature, true, kSignature},
        {"ASCII16 only asked, big-endian", Utf16Bytes(u"Hi", true), kAscii16, false, 0},
        {"all tests, null result", Utf16Bytes(u"Hello world", false), -1, true, 0},
        {"all tests, null result, plain", "plain text", -1, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Used in both directions: it goes in as the tests to run and comes back as the flags
        // found.
        int result = c.tests;
        const BOOL unicode = IsTextUnicode(c.bytes.data(), int(c.bytes.size()), c.tests < 0 ? nullptr : &result);
        EXPECT_EQ(bool(unicode), c.unicode);
        if (c.tests >= 0) {
            EXPECT_EQ(result, c.found) << std::hex << result;
        }
    }
    // A null buffer is refused, and the requested flags are cleared so that none reads as passed.
    int result = kSignature;
    EXPECT_FALSE(IsTextUnicode(nullptr, 4, &result));
    EXPECT_EQ(result, 0);
}

} // namespace
