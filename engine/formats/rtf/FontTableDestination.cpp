/*
 * Gathers one font entry at a time in pending fields: keywords fill in the number, family,
 * character set and pitch, while plain characters build the face. A semicolon stores the entry in
 * the table under its number and clears the fields for the next. The PANOSE digits go to a
 * destination of their own, which passes the bytes back when it closes, so that has to happen
 * before the semicolon for them to be stored with their entry.
 */
#include "formats/rtf/FontTableDestination.h"

#include "base/Fonts.h"
#include "base/Scan.h"
#include "common/InstalledFonts.h"
#include "formats/rtf/RtfFontTable.h"
#include "formats/rtf/RtfKeywords.h"
#include "formats/rtf/RtfLimits.h"
#include "resources/ResourceModule.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace Vantri::RtfImport {

namespace {

constexpr UINT c_badHexString = 35;
constexpr int c_panoseDigits = 2 * int(sizeof(PANOSE));

// Words that name a style or a foundry rather than a script, so they belong to the face name.
constexpr const WCHAR* c_faceNameWords[] = {
    u"light",   u"medium", u"heavy", u"bold",   u"italic", u"black",  u"unicode",  u"ms",
    u"sf",      u"bt",     u"new",   u"roman",  u"gothic", u"style",  u"linotype", u"fixed",
};

// Compares the whole word, ignoring case: "BLACK" matches, "Blackletter" does not.
bool IsFaceNameWord(const CString& word) {
    return std::any_of(std::begin(c_faceNameWords), std::end(c_faceNameWords),
                       [&](const WCHAR* known) { return word.CompareNoCase(known) == 0; });
}

} // namespace

CFontTableDestination::CFontTableDestination(CRtfFontTable* table)
    : m_table(table), m_panoseDestination(new CPanoseDestination(this)) {
    AddKeyword(u"f", new CGetParam(&m_number, 0));
    AddKeyword(u"fnil", new CGetParam(&m_family, FF_DONTCARE));
    AddKeyword(u"froman", new CGetParam(&m_family, FF_ROMAN));
    AddKeyword(u"fswiss", new CGetParam(&m_family, FF_SWISS));
    AddKeyword(u"fmodern", new CGetParam(&m_family, FF_MODERN));
    AddKeyword(u"fscript", new CGetParam(&m_family, FF_SCRIPT));
    AddKeyword(u"fdecor", new CGetParam(&m_family, FF_DECORATIVE));
    AddKeyword(u"ftech", new CGetParam(&m_family, FF_DONTCARE));
    AddKeyword(u"fbidi", new CGetParam(&m_family, FF_DONTCARE));
    AddKeyword(u"fcharset", new CGetParam(&m_charSet, DEFAULT_CHARSET));
    AddKeyword(u"fprq", new CGetParam(&m_pitch, DEFAULT_PITCH));
    AddKeyword(u"panose", new CSetDestination(Kernel::CPtr<CDestination>(m_panoseDestination.get())));
}

CFontTableDestination::~CFontTableDestination() = default;

// The semicolon is tested before the length, so an overlong name is cut but its entry is still
// stored.
void CFontTableDestination::Write(WCHAR character) {
    if (character == u';')
        Commit();
    else if (m_face.GetLength() < c_maxNameLength)
        m_face += character;
}

void CFontTableDestination::Commit() {
    if (!m_face.IsEmpty()) {
        RepairFaceName();
        // Pitch takes the low bits and family the high four, so one byte holds both: pitch 2 with
        // FF_SWISS (0x20) gives 0x22.
        CRtfFont font(m_face, BYTE(m_charSet), BYTE(m_pitch | m_family));
        font.m_panose = m_panose;
        m_table->Set(m_number, font);
    }
    // Runs for a nameless entry too, or its number and character set would carry over to the next
    // one.
    Reset();
}

void CFontTableDestination::Reset() {
    m_number = 0;
    m_face.Empty();
    m_panose = PANOSE{};
    m_family = 0;
    // Not zero, which is ANSI_CHARSET; an entry that names no character set keeps its face
    // unrepaired.
    m_charSet = DEFAULT_CHARSET;
    m_pitch = 0;
}

void CFontTableDestination::RepairFaceName() {
    // Western, default and symbol entries use the face as it is.
    if (m_charSet == ANSI_CHARSET || m_charSet == DEFAULT_CHARSET || m_charSet == SYMBOL_CHARSET)
        return;
    if (IsInstalled(m_face))
        return;
    // Only the last word can go: "Arial Cyr" splits into "Arial" and "Cyr".
    const int space = m_face.ReverseFind(u' ');
    if (space < 0)
        return;
    const CString family = m_face.Left(space);
    if (!IsInstalled(family))
        return;
    CString word = m_face.Mid(space + 1);
    const int length = word.GetLength();
    // Parentheses come off before the lookup, so "(Light)" counts as the style word "light" and
    // the face stays whole.
    if (length > 2 && word[0] == u'(' && word[length - 1] == u')')
        word = word.Mid(1, length - 2);
    if (!IsFaceNameWord(word))
        m_face = family;
}

bool CFontTableDestination::IsInstalled(const CString& face) {
    if (!m_installed)
        m_installed = std::make_unique<Platform::ZKInstalledFonts>();
    return m_installed->HasFont(face);
}

void CPanoseDestination::Write(WCHAR character) {
    // One more than a valid text holds, so that a longer one is still told apart.
    if (m_text.GetLength() < c_maxPanoseText)
        m_text += character;
}

void CPanoseDestination::Close() {
    const CString text = m_text;
    // Emptied ahead of every exit, so rejected digits cannot run into the next entry's.
    m_text.Empty();
    if (text.GetLength() != c_panoseDigits)
        return;
    BYTE bytes[sizeof(PANOSE)];
    for (int i = 0; i < c_panoseDigits; i += 2) {
        const int high = HexDigitValue(text[i]);
        const int low = HexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            Fail(GetKeptResourceString(c_badHexString));
        // Two digits make one byte, high digit first: "1F" gives 1 * 16 + 15 = 31.
        bytes[i / 2] = BYTE(high * 16 + low);
    }
    PANOSE panose;
    std::memcpy(&panose, bytes, sizeof(panose));
    m_fontTable->SetPanose(panose);
}

} // namespace Vantri::RtfImport
