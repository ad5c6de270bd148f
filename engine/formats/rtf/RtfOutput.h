// The low-level RTF writer: every byte of an RTF export goes through one COutput, the buffered
// output file together with the pending-delimiter flag (a control word was just written whose name
// a following letter, digit, space or '-' would run into) and the code page of the character set
// in force, which decides whether a character beyond ASCII may stand as a byte. The free
// functions of RtfExport write control words, groups, line breaks and text with RTF's escapes.
#pragma once

#include "base/Strings.h"
#include "formats/BufferedFile.h"

namespace Vantri::RtfExport {

class COutput {
public:
    COutput() = default;
    explicit COutput(CFile* file) : m_file(file) {}

    CBufferedOutFile& File() { return m_file; }
    CFile* GetFile() const { return m_file.get(); }

    bool IsPendingDelimiter() const { return m_pendingDelimiter; }
    void SetPendingDelimiter(bool pending) { m_pendingDelimiter = pending; }

    // The character set of the formatting in force; its code page is remembered.
    void SetCharSet(int charSet);
    // Whether bytes of the ANSI setting are read back as the same characters under the character
    // set in force. The symbol set keeps its bytes whatever the setting.
    bool IsAnsiCharSet() const;

    // Raw bytes: the flag stays as it is.
    void Write(char c) { m_file.Write(c); }
    void Write(const char* text) { m_file.Write(text); }
    void Write(const char* bytes, int count) { m_file.Write(bytes, count); }
    void Flush() { m_file.Flush(); }

private:
    CBufferedOutFile m_file;
    bool m_pendingDelimiter = false;
    int m_charSet = 0;
};

// A backslash and the name; the flag becomes true unless the name is one character that is
// neither a letter nor a digit (a control symbol).
void WriteKeyword(COutput& out, const char* name);
// The keyword with n, clamped to a signed 16-bit number.
void WriteKeywordParam(COutput& out, const char* name, long long n);
// RTF's pair rule: the keyword alone for true, with 0 for false.
void WriteFlag(COutput& out, const char* name, bool value);
// "{" and the name with n, or the name alone when n is 0.
void OpenGroup(COutput& out, const char* name, long long n = 0);
// "{\*" and the name with n, or the name alone when n is 0.
void OpenIgnorableGroup(COutput& out, const char* name, long long n = 0);
void CloseGroup(COutput& out);
// CR LF.
void WriteLineBreak(COutput& out);

// One text character with RTF's escapes and named characters.
void WriteChar(COutput& out, WCHAR c);
void WriteText(COutput& out, const WCHAR* text, int length);
// Text bytes: a delimiting space where a control word would otherwise swallow the byte, bytes of
// 0x80 and above as \'hh.
void WriteAnsiBytes(COutput& out, const char* bytes, int count);
// "{", \uc when count is not 1, \u with c as a signed 16-bit number, the fallback bytes, "}".
void WriteUnicodeChar(COutput& out, WCHAR c, const char* fallback, int count);

// A name or an index entry's text: every character through the ANSI setting, bytes of 0x80 and
// above as \'hh and characters the setting lacks as \u with a one-byte fallback, without a group
// of their own; backslashes and braces escaped, and with separatorEscaped ';' written as \'3b,
// since ';' ends an entry of the font table and the style sheet.
void WriteNameText(COutput& out, const CString& text, bool separatorEscaped);

} // namespace Vantri::RtfExport
