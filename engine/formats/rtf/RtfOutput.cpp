/*
 * Writes RTF control words, groups and text to a COutput while keeping its pending-delimiter flag
 * in step. A control word sets the flag; the next text byte checks it, puts a space first if the
 * word would swallow that byte, and clears it. A backslash or brace ends a word by itself, so
 * output starting with one needs no space. WriteChar tries plain ASCII, then named characters,
 * then bytes of the ANSI code page, and last a Unicode escape. The character set must be set
 * before the text it applies to, since it decides whether such bytes may be used.
 */
#include "formats/rtf/RtfOutput.h"

#include "base/CodePages.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace Vantri::RtfExport {

namespace {

constexpr int c_symbolCharSet = 2;

bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Characters that RTF names, and the two spaces it writes as groups of their own.
struct NamedChar {
    WCHAR c;
    const char* keyword;
    // The closing brace ends the word, so a grouped character leaves no delimiter pending: U+2002
    // becomes {\enspace}.
    bool grouped;
};
// Each character appears once, and the first match is taken. U+0091 to U+0097 are Windows-1252
// byte values widened without conversion; they get the same words as the real quotes, bullet and
// dashes.
constexpr NamedChar c_namedChars[] = {
    {u'\t', "tab", false},          {u'\u00A0', "~", false},      {u'\u00AD', "-", false},
    {u'\u2011', "_", false},        {u'\u2018', "lquote", false}, {u'\u0091', "lquote", false},
    {u'\u2019', "rquote", false},   {u'\u0092', "rquote", false}, {u'\u201C', "ldblquote", false},
    {u'\u0093', "ldblquote", false}, {u'\u201D', "rdblquote", false}, {u'\u0094', "rdblquote", false},
    {u'\u2022', "bullet", false},   {u'\u0095', "bullet", false}, {u'\u2013', "endash", false},
    {u'\u0096', "endash", false},   {u'\u2014', "emdash", false}, {u'\u0097', "emdash", false},
    {u'\u2002', "enspace", true},   {u'\u2003', "emspace", true},
};

const NamedChar* FindNamed(WCHAR c) {
    for (const NamedChar& named : c_namedChars) {
        if (named.c == c)
            return &named;
    }
    return nullptr;
}

bool IsEscaped(WCHAR c) { return c == u'\\' || c == u'{' || c == u'}'; }

void WriteEscaped(COutput& out, char c) {
    out.Write('\\');
    out.Write(c);
    out.SetPendingDelimiter(false);
}

// Two hex digits are written, so following text cannot run into the escape: 0xE9 becomes \'e9. The
// byte must be unsigned, or values from 0x80 up would print as negative ints with eight digits.
void WriteByteEscape(COutput& out, unsigned char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "\\'%02x", byte);
    out.Write(text);
    out.SetPendingDelimiter(false);
}

// The character in the ANSI setting, exactly; false when the setting has no such character.
bool ToAnsi(WCHAR c, std::array<char, 2>& bytes, int& count) {
    BOOL usedDefault = FALSE;
    count = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &c, 1, bytes.data(), int(bytes.size()), nullptr,
                                &usedDefault);
    if (count <= 0) {
        bytes[0] = '?';
        count = 1;
        return false;
    }
    return usedDefault == FALSE;
}

// A double-byte character is escaped whole: its trail byte may be a backslash or a brace.
void WriteConverted(COutput& out, const std::array<char, 2>& bytes, int count) {
    if (count == 2) {
        WriteByteEscape(out, static_cast<unsigned char>(bytes[0]));
        WriteByteEscape(out, static_cast<unsigned char>(bytes[1]));
    } else {
        WriteAnsiBytes(out, bytes.data(), count);
    }
}

void WriteUnicodeInline(COutput& out, WCHAR c) {
    char text[16];
    std::snprintf(text, sizeof text, "\\u%d", int(static_cast<short>(c)));
    out.Write(text);
    out.SetPendingDelimiter(true);
    WriteAnsiBytes(out, "?", 1);
}

} // namespace

void COutput::SetCharSet(int charSet) { m_charSet = charSet; }

bool COutput::IsAnsiCharSet() const {
    return m_charSet == c_symbolCharSet || CharsetToCodePage(BYTE(m_charSet)) == GetACP();
}

void WriteKeyword(COutput& out, const char* name) {
    out.Write('\\');
    out.Write(name);
    // A symbol such as "~" is complete in itself, while after a word like "tab" a letter would
    // extend the name, so only the word leaves the flag set.
    const bool symbol = name[0] != 0 && name[1] == 0 && !IsAsciiLetterOrDigit(name[0]);
    out.SetPendingDelimiter(!symbol);
}

void WriteKeywordParam(COutput& out, const char* name, long long n) {
    WriteKeyword(out, name);
    char digits[16];
    // 40000 is written as 32767. The digits go out raw, so the flag set by WriteKeyword survives
    // and a digit of text after them still gets its space.
    std::snprintf(digits, sizeof digits, "%d", int(std::clamp(n, -32768LL, 32767LL)));
    out.Write(digits);
}

void WriteFlag(COutput& out, const char* name, bool value) {
    if (value)
        WriteKeyword(out, name);
    else
        WriteKeywordParam(out, name, 0);
}

namespace {

void WriteGroupName(COutput& out, const char* name, long long n) {
    if (n != 0)
        WriteKeywordParam(out, name, n);
    else
        WriteKeyword(out, name);
}

} // namespace

void OpenGroup(COutput& out, const char* name, long long n) {
    out.Write('{');
    out.SetPendingDelimiter(false);
    WriteGroupName(out, name, n);
}

void OpenIgnorableGroup(COutput& out, const char* name, long long n) {
    out.Write("{\\*");
    out.SetPendingDelimiter(false);
    WriteGroupName(out, name, n);
}

void CloseGroup(COutput& out) {
    // Only the delimiter flag is touched: the character set in COutput stays as last set, although
    // a reader restores its formatting here.
    out.Write('}');
    out.SetPendingDelimiter(false);
}

void WriteLineBreak(COutput& out) {
    out.Write("\r\n");
    out.SetPendingDelimiter(false);
}

void WriteChar(COutput& out, WCHAR c) {
    // Most text is ASCII, which names no character but the tab.
    if (c < 0x80 && c != u'\t') {
        if (IsEscaped(c)) {
            WriteEscaped(out, char(c));
        } else if (c != 0) {
            // A null character never gets here; it is dropped without output.
            const char byte = char(c);
            WriteAnsiBytes(out, &byte, 1);
        }
        return;
    }
    if (const NamedChar* named = FindNamed(c)) {
        if (named->grouped) {
            OpenGroup(out, named->keyword);
            CloseGroup(out);
        } else {
            WriteKeyword(out, named->keyword);
        }
        return;
    }
    std::array<char, 2> bytes{};
    int count = 0;
    // A byte stands for the character only where a reader decodes it by the same code page.
    if (out.IsAnsiCharSet() && ToAnsi(c, bytes, count)) {
        WriteConverted(out, bytes, count);
        return;
    }
    WriteUnicodeChar(out, c, "?", 1);
}

void WriteText(COutput& out, const WCHAR* text, int length) {
    for (int i = 0; i < length; ++i)
        WriteChar(out, text[i]);
}

// Backslashes and braces are not escaped here, so callers must deal with them first. After \tab,
// "5" is written as " 5" to keep it from becoming a parameter, and a space is doubled because a
// reader consumes the first; "?" needs nothing.
void WriteAnsiBytes(COutput& out, const char* bytes, int count) {
    for (int i = 0; i < count; ++i) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x80) {
            WriteByteEscape(out, byte);
            continue;
        }
        if (out.IsPendingDelimiter() && (IsAsciiLetterOrDigit(char(byte)) || byte == ' ' || byte == '-'))
            out.Write(' ');
        out.SetPendingDelimiter(false);
        out.Write(char(byte));
    }
}

void WriteUnicodeChar(COutput& out, WCHAR c, const char* fallback, int count) {
    out.Write('{');
    out.SetPendingDelimiter(false);
    if (count != 1)
        WriteKeywordParam(out, "uc", count);
    char text[16];
    std::snprintf(text, sizeof text, "\\u%d", int(static_cast<short>(c)));
    out.Write(text);
    out.SetPendingDelimiter(true);
    WriteAnsiBytes(out, fallback, count);
    CloseGroup(out);
}

// Ignores the character set in force and uses no named characters: with Windows-1252 as the ANSI
// setting an en dash becomes \'96, not \endash. Null characters are skipped.
void WriteNameText(COutput& out, const CString& text, bool separatorEscaped) {
    for (int i = 0; i < text.GetLength(); ++i) {
        const WCHAR c = text[i];
        if (c == 0)
            continue;
        if (IsEscaped(c)) {
            WriteEscaped(out, char(c));
        } else if (c == u';' && separatorEscaped) {
            WriteByteEscape(out, ';');
        } else if (c < 0x80) {
            const char byte = char(c);
            WriteAnsiBytes(out, &byte, 1);
        } else {
            std::array<char, 2> bytes{};
            int count = 0;
            if (ToAnsi(c, bytes, count))
                WriteConverted(out, bytes, count);
            else
                WriteUnicodeInline(out, c);
        }
    }
}

} // namespace Vantri::RtfExport
