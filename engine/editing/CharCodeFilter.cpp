/*
 * Converts between glyphs and their hexadecimal code text, such as U+0041, in filters that stand
 * before a glyph sink. CToUnicodeFilter rewrites each glyph at once with FormatCode.
 * CFromUnicodeFilter has to wait: it buffers characters as long as ParseCode accepts them as the
 * start of a code, then Flush sends on either the converted glyph or the characters unchanged.
 * Characters still buffered after the last glyph go on only when Flush is called.
 */
#include "editing/CharCodeFilter.h"

#include "model/glyphs/GlyphChar.h"
#include "model/glyphs/GlyphFactory.h"
#include "model/glyphs/GlyphGlyphIndex.h"

namespace Vantri::CharCodeFilter {

namespace {

constexpr int c_maxDigits = 4;
constexpr int c_minDigits = 2;
constexpr WCHAR c_tab = 0x0009;
constexpr WCHAR c_firstPrintable = 0x0020;
constexpr WCHAR c_byteOrderMark = 0xFEFF;
constexpr WCHAR c_notACharacter = 0xFFFE;

bool IsPrefix(WCHAR c, bool glyphCodes) {
    return c == u'U' || c == u'u' || (glyphCodes && (c == u'G' || c == u'g'));
}

// ASCII digits only: full-width and other digits never count.
int HexValue(WCHAR c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

bool IsConvertible(WORD value) {
    // A line feed, 0x000A, fails this test, so Flush passes "U+000A" on as text.
    return value == c_tab || (value >= c_firstPrintable && value != c_byteOrderMark && value != c_notACharacter);
}

// At least four upper-case digits: "U+00E9", "G+1A2B3".
int FormatCode(WCHAR* out, WCHAR prefix, unsigned value) {
    // Eight places hold any 32-bit value. Digits are produced lowest first: 0xE9 gives 9, E and
    // two padding zeros, and the last loop copies them backwards as 00E9.
    WCHAR digits[8];
    int n = 0;
    do {
        digits[n++] = u"0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    while (n < c_maxDigits)
        digits[n++] = u'0';
    int length = 0;
    out[length++] = prefix;
    out[length++] = u'+';
    while (n > 0)
        out[length++] = digits[--n];
    return length;
}

} // namespace

bool ParseCode(WORD* code, bool* isGlyphIndex, const WCHAR* text, int n, bool glyphCodes, bool incomplete) {
    int i = 0;
    if (i < n && IsPrefix(text[i], glyphCodes))
        ++i;
    if (i < n && text[i] == u'+')
        ++i;
    WORD value = 0;
    int digits = 0;
    for (; i < n; ++i) {
        const int digit = HexValue(text[i]);
        if (digit < 0)
            break;
        value = WORD((value << 4) | digit);
        ++digits;
    }
    // Anything left over after the digits rejects the text, while with `incomplete` even "U+"
    // alone passes. The upper limit also covers the shift above, which drops high bits from the
    // fifth digit on.
    if (i != n || digits > c_maxDigits || (digits < c_minDigits && !incomplete))
        return false;
    if (code != nullptr)
        *code = value;
    if (isGlyphIndex != nullptr)
        *isGlyphIndex = n > 0 && (text[0] == u'G' || text[0] == u'g');
    return true;
}

// ---- to code text -----------------------------------------------------------------------------------

void CToUnicodeFilter::BaseAdd(CGlyph* glyph, const CGlyphAtts* atts) {
    CGlyphSink* sink = GetSink();
    sink->SetGlyphAtts(atts);
    WCHAR text[16];
    int length = 0;
    if (const CGlyphChar* character = glyph->AsChar())
        length = FormatCode(text, u'U', character->GetChar());
    else if (const CGlyphGlyphIndex* index = glyph->AsGlyphIndex())
        length = FormatCode(text, u'G', unsigned(index->GetGlyphIndex()));
    if (length == 0) {
        sink->BaseAdd(glyph, sink->GetGlyphAtts().get());
        return;
    }
    sink->Add(text, text + length);
}

// ---- from code text ---------------------------------------------------------------------------------

void CFromUnicodeFilter::BaseAdd(CGlyph* glyph, const CGlyphAtts* atts) {
    const CGlyphChar* character = glyph->AsChar();
    if (character == nullptr) {
        Flush();
        GetSink()->SetGlyphAtts(atts);
        GetSink()->BaseAdd(glyph, GetSink()->GetGlyphAtts().get());
        return;
    }
    m_buffer[std::size_t(m_count++)] = character->GetChar();
    // In "U+0041B" the B would be a fifth digit, so "U+0041" is flushed as the letter A and B
    // starts the buffer anew. The digit limit also bounds the buffer: at most six characters stay
    // in it between calls, and a seventh is there only during this test.
    if (!ParseCode(nullptr, nullptr, m_buffer.data(), m_count, m_glyphCodes, true)) {
        // What came before goes on; this character may begin a code text of its own.
        --m_count;
        Flush();
        m_buffer[0] = character->GetChar();
        m_count = 1;
    }
    m_lastAtts = atts;
}

void CFromUnicodeFilter::Flush() {
    if (m_count == 0)
        return;
    CGlyphSink* sink = GetSink();
    // The whole code takes the attributes of its last buffered character.
    sink->SetGlyphAtts(m_lastAtts.get());
    WORD value = 0;
    bool isGlyphIndex = false;
    if (ParseCode(&value, &isGlyphIndex, m_buffer.data(), m_count, m_glyphCodes, false) && IsConvertible(value)) {
        CGlyphFactory* factory = CGlyphFactory::GetInstance();
        sink->Add(isGlyphIndex ? factory->GetGlyphIndex(value, 0) : factory->GetChar(value));
    } else {
        sink->Add(m_buffer.data(), m_buffer.data() + m_count);
    }
    m_count = 0;
}

} // namespace Vantri::CharCodeFilter
