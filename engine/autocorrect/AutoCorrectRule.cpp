/*
 * Supplies the actions and character tests that correction rules share. Plain replacements go
 * straight to the engine's ReplaceWord together with its current selection, while formatted
 * replacements and spell-status changes become commands that pass through the virtual DoCmd and
 * from there to the engine. The engine pointer is the base's whole state, so a rule needs a live
 * engine for everything here except the static text helpers.
 */
#include "autocorrect/AutoCorrectRule.h"

#include "attributes/Delta.h"
#include "autocorrect/AtCorrectReplacementText.h"
#include "autocorrect/AutoCorrectEngine.h"
#include "autocorrect/CmdAtCorrectFormatted.h"
#include "base/Locale.h"
#include "editing/CmdApplyGlyphDelta.h"
#include "model/Selection.h"

#include <algorithm>
#include <array>
#include <string>

namespace Vantri {

namespace {

// The one delimiter set of the subsystem, in the order of its table; 0 counts too.
constexpr std::array<WCHAR, 34> c_delimiters = {
    u'!', u'"', u'\u00A3', u'$', u'%', u'^', u'&', u'*', u'(', u')', u'-', u'=', u'_', u'+', u'{', u'}', u'[',
    u']', u':', u'@', u'~', u';', u'\'', u'#', u'\\', u'|', u',', u'.', u'/', u'<', u'>', u'?', u'`', u'\u00AC'};
constexpr std::array<WCHAR, 4> c_typographicQuotes = {u'\u2018', u'\u2019', u'\u201C', u'\u201D'};
// Where the Windows-1252 curly quotes land when text comes in byte by byte.
constexpr WCHAR c_firstByteQuote = 0x91;
constexpr WCHAR c_lastByteQuote = 0x94;

template <std::size_t N>
bool Contains(const std::array<WCHAR, N>& set, WCHAR ch) {
    return std::find(set.begin(), set.end(), ch) != set.end();
}

} // namespace

// Formatted replacements and spell-status changes come through here, so an override sees them;
// plain replacements bypass it.
void AutoCorrectRule::DoCmd(Kernel::CPtr<CCmd> command, CSelection* target) { m_engine->DoCmd(std::move(command), target); }

bool AutoCorrectRule::IsWordDelimiter(WCHAR ch) {
    return ch == 0 || (ch >= c_firstByteQuote && ch <= c_lastByteQuote) || Contains(c_typographicQuotes, ch) ||
           Contains(c_delimiters, ch);
}

bool AutoCorrectRule::ContainsWordDelimiter(const CString& text) {
    return std::any_of(text.str().begin(), text.str().end(), IsWordDelimiter);
}

bool AutoCorrectRule::IsUpper(const CString& text) {
    return std::any_of(text.str().begin(), text.str().end(), [](WCHAR ch) { return iswupper(ch) != 0; });
}

void AutoCorrectRule::ApplyCase(CString& target, const CString& model) {
    if (target.IsEmpty() || model.IsEmpty())
        return;
    // The model's first two characters decide: with the target "the", "Teh" gives "The", "TEH"
    // gives "THE" and "tEH" gives "tHE".
    const bool firstUpper = iswupper(model[0]) != 0;
    target.SetAt(0, firstUpper ? towupper(target[0]) : towlower(target[0]));
    if (model.GetLength() > 1 && iswupper(model[1])) {
        for (int i = 1; i < target.GetLength(); ++i)
            target.SetAt(i, towupper(target[i]));
    }
}

CString AutoCorrectRule::Convert(const CString& text, int flags) {
    if (text.IsEmpty())
        return text;
    // Simple case mapping keeps the length.
    std::u16string mapped(std::size_t(text.GetLength()), u'\0');
    const int length = LCMapStringW(GetThreadLocale(), DWORD(flags), text.GetString(), text.GetLength(), mapped.data(),
                                    int(mapped.size()));
    // LCMapStringW answers 0 when it fails, so a failed conversion gives an empty text rather than
    // the original.
    mapped.resize(std::size_t(std::max(length, 0)));
    return CString(mapped);
}

const CString& AutoCorrectRule::GetSessionName() const { return m_engine->GetCommandSessionName(); }

void AutoCorrectRule::SetSessionName(const CString& name) { m_engine->SetCommandSessionName(name); }

void AutoCorrectRule::ReplaceWord(CLogPos from, CLogPos to, const CString& text) {
    m_engine->ReplaceWord(from, to, text, m_engine->GetSelection());
}

void AutoCorrectRule::ReplaceWord(CLogPos from, CLogPos to, unsigned character, unsigned count) {
    ReplaceWord(from, to, CString(std::u16string(count, WCHAR(character))));
}

void AutoCorrectRule::ReplaceWord(CLogPos from, CLogPos to, const AtCorrectReplacementText& replacement) {
    if (!replacement.IsFormattedTextType()) {
        ReplaceWord(from, to, replacement.GetNormalText());
        return;
    }
    CSelection* selection = m_engine->GetSelection();
    if (!Verify(selection != nullptr && selection->HasPosition(), c_autoCorrectNoSelection))
        return;
    // What stood between the word and the caret (the delimiter just typed) stays between them.
    const CLogPos caret = selection->GetCaret();
    // Measured before SetRange moves the selection: with the word at 10 to 13 and one space typed
    // after it, the caret is at 14 and the gap is 1. A caret at or before the end of the word
    // gives 0.
    const int gap = to < caret ? distance(to, caret) : 0;
    const AtFormattedText& formatted = replacement.GetFormattedText();
    selection->SetRange(from, to, nullptr);
    DoCmd(Kernel::CPtr<CCmd>(new CmdAtCorrectFormatted(formatted.GetBuffer(), formatted.GetSize())), selection);
    // This relies on the command leaving the caret at the end of the imported text; the gap then
    // leads past the delimiter.
    selection->SetCaret(selection->GetCaret() + gap, false, nullptr);
}

void AutoCorrectRule::SetSpellStatus(CLogPos from, CLogPos to, SpellStatus::Type status) {
    // A local selection carries the range, so the user's selection is not the command's target.
    CSelection range(from, to);
    DoCmd(Kernel::CPtr<CCmd>(new CCmdApplyGlyphDelta(Delta(status).get())), &range);
}

} // namespace Vantri
