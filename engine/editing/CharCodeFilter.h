// The character-code filters: glyph sinks that rewrite text while it passes on to an inner sink.
// CToUnicodeFilter writes each character as its code text ("U+00E9"), each glyph-index glyph as
// "G+" and its index; CFromUnicodeFilter turns code texts back into the characters or glyph
// indexes they name. Other glyphs pass unchanged. ParseCode is the one reader of code texts.
//
// A code text: an optional prefix letter U or u (G or g too where glyph codes are allowed), an
// optional plus sign, then two to four hexadecimal digits of ASCII, and nothing after them.
#pragma once

#include "model/GlyphSink.h"

#include <array>

namespace Vantri::CharCodeFilter {

// Whether the n characters are a code text; with incomplete, also whether they can still become
// one (no digit or one digit yet). Either out-pointer may be null.
bool ParseCode(WORD* code, bool* isGlyphIndex, const WCHAR* text, int n, bool glyphCodes, bool incomplete);

// A sink that writes to an inner sink it does not own. Every glyph arrives with its own set, which
// the inner sink takes before the glyph's text goes on.
class CBaseFilter : public CGlyphSink {
public:
    virtual void SetSink(CGlyphSink* sink) { m_sink = sink; }
    // The end of the input.
    virtual void Flush() {}

protected:
    CGlyphSink* GetSink() const { return m_sink; }

private:
    CGlyphSink* m_sink = nullptr;
};

class CToUnicodeFilter : public CBaseFilter {
public:
    void BaseAdd(CGlyph* glyph, const CGlyphAtts* atts) override;
};

// Buffers the characters that can still begin a code text; at the first character that cannot
// extend it, at another glyph and at the end, the buffer becomes the glyph it names, or passes as
// it is when it names none or a control character (a tab excepted) or a non-character.
class CFromUnicodeFilter : public CBaseFilter {
public:
    explicit CFromUnicodeFilter(bool glyphCodes) : m_glyphCodes(glyphCodes) {}

    void BaseAdd(CGlyph* glyph, const CGlyphAtts* atts) override;
    void Flush() override;

private:
    // The longest acceptable beginning has six characters, so one more never stays.
    std::array<WCHAR, 8> m_buffer{};
    int m_count = 0;
    // The set of the character buffered last, which the buffered text takes when it goes on.
    Kernel::CValuePtr<CGlyphAtts> m_lastAtts;
    bool m_glyphCodes;
};

} // namespace Vantri::CharCodeFilter
