#include "formats/rtf/FieldDestination.h"

#include "base/CodePages.h"
#include "formats/rtf/ImportFormatRtf.h"
#include "formats/rtf/RtfLimits.h"
#include "model/glyphs/GlyphSymbol.h"
#include "resources/ResourceModule.h"
#include "win/Arithmetic.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>

namespace Vantri::RtfImport {

namespace {

constexpr UINT c_symbolFontString = 61;
constexpr int c_japaneseCodePage = 932;
// The switch \u: the character is Unicode already.
constexpr int c_noConversion = -1;

bool IsSpace(WCHAR c) { return std::iswspace(wint_t(c)) != 0; }

// Like the C library's reading of an int: an optional sign and the digits that follow; anything
// else gives 0. Saturated, however many digits follow.
int ToInt(const CString& token) {
    int i = 0;
    const bool negative = token.GetLength() > 0 && token[0] == u'-';
    if (token.GetLength() > 0 && (token[0] == u'-' || token[0] == u'+'))
        ++i;
    std::int64_t value = 0;
    for (; i < token.GetLength() && token[i] >= u'0' && token[i] <= u'9'; ++i)
        value = std::min<std::int64_t>(value * 10 + (token[i] - u'0'), std::int64_t(1) << 32);
    return SaturateToInt(negative ? -value : value);
}

} // namespace

class CFieldDestination::CReader {
public:
    explicit CReader(const CString& text) : m_text(text) {}

    // A word, or the text between double quotation marks (to the end when the closing one is
    // missing).
    CString NextToken() {
        SkipSpace();
        const int length = m_text.GetLength();
        int begin = m_cursor;
        if (m_cursor < length && m_text[m_cursor] == u'"') {
            begin = ++m_cursor;
            while (m_cursor < length && m_text[m_cursor] != u'"')
                ++m_cursor;
            const CString token = m_text.Mid(begin, m_cursor - begin);
            if (m_cursor < length)
                ++m_cursor;
            return token;
        }
        while (m_cursor < length && !IsSpace(m_text[m_cursor]))
            ++m_cursor;
        return m_text.Mid(begin, m_cursor - begin);
    }

    // The letter of the next switch, its backslash optional; 0 at the end.
    WCHAR NextSwitch() {
        SkipSpace();
        const int length = m_text.GetLength();
        if (m_cursor < length && m_text[m_cursor] == u'\\')
            ++m_cursor;
        if (m_cursor >= length)
            return 0;
        return m_text[m_cursor++];
    }

private:
    void SkipSpace() {
        while (m_cursor < m_text.GetLength() && IsSpace(m_text[m_cursor]))
            ++m_cursor;
    }

    const CString& m_text;
    int m_cursor = 0;
};

CFieldDestination::CFieldDestination(CDestination* result) {
    AddDestination(u"fldinst", new CFieldInstructDestination(&m_instruction));
    AddDestination(u"fldrslt", result);
}

void CFieldDestination::Begin() {
    m_enclosing.push_back(std::move(m_instruction));
    m_instruction.Empty();
}

void CFieldDestination::Close() {
    CReader reader(m_instruction);
    // Field names are case-sensitive: "symbol" is no symbol field.
    if (reader.NextToken() == u"SYMBOL")
        InsertSymbol(reader);
    if (m_enclosing.empty()) {
        m_instruction.Empty();
        return;
    }
    m_instruction = std::move(m_enclosing.back());
    m_enclosing.pop_back();
}

void CFieldDestination::InsertSymbol(CReader& reader) {
    CImportFormatRtf* importer = GetImporter();
    if (importer == nullptr)
        return;
    CString face = GetKeptResourceString(c_symbolFontString);
    int codePage = 0;
    int points = 0;
    WCHAR character = WCHAR(unsigned(ToInt(reader.NextToken())) & 0xFFFF);
    for (WCHAR letter = reader.NextSwitch(); letter != 0; letter = reader.NextSwitch()) {
        switch (letter) {
        case u'a':
            codePage = 0;
            break;
        case u'f':
            face = reader.NextToken();
            break;
        case u'j':
            codePage = c_japaneseCodePage;
            break;
        case u'u':
            codePage = c_noConversion;
            break;
        case u's':
            points = ToInt(reader.NextToken());
            break;
        default:
            // Any argument of an unknown switch is read as further switches.
            break;
        }
    }
    if (codePage != c_noConversion) {
        const char byte = char(character & 0xFF);
        WCHAR converted = 0;
        // A byte the code page does not define keeps its code.
        if (MultiByteToWideChar(UINT(codePage), MB_ERR_INVALID_CHARS, &byte, 1, &converted, 1) == 1)
            character = converted;
    }
    if (character == 0 || points < 0)
        return;
    const int size = importer->FromTwip(SaturateToInt(std::int64_t(points) * 20));
    importer->Write(Kernel::CPtr<CGlyph>(new CGlyphSymbol(character, face, size)));
}

void CFieldInstructDestination::Write(WCHAR character) {
    if (m_instruction->GetLength() < c_maxFieldInstruction)
        *m_instruction += character;
}

} // namespace Vantri::RtfImport
