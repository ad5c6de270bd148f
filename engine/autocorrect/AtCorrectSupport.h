// What the correction rules share beyond their base: the test for a character that ends a word,
// the language of the text at a position, a word's capitalised form, and the caret that a
// correction keeps where the user left it.
#pragma once

#include "attributes/AttributeValues.h"
#include "base/Strings.h"
#include "base/Types.h"
#include "model/LogPos.h"

namespace Vantri {

class AutoCorrectRule;
class CSelection;

// The names under which the host groups the commands of a correction.
inline constexpr UINT c_autoCorrectName = 136;
inline constexpr UINT c_autoCorrectReplaceName = 137;
inline constexpr UINT c_autoFormatName = 138;

// A delimiter or white space: the characters after which a finished word is corrected.
bool EndsWord(WCHAR typed);

// EndsWord, and something other than white space stands just before the typed character.
bool FinishesWord(const CLogPos& caret, WCHAR typed);

// The language of the character attributes of the glyph at the position; unknown without one.
LanguageCode::Type LanguageAt(const CLogPos& position);

// The first character in upper case, the rest in lower case, in the thread's locale.
CString Capitalised(const CString& word);

// The selection's caret, remembered before a replacement and put back after it without
// extending, so that a correction never moves the caret the user typed to.
class AtCorrectCaret {
public:
    explicit AtCorrectCaret(CSelection* selection);
    void Restore() const;
    // Puts the caret this many glyphs right of where it was.
    void RestoreAfter(int glyphs) const;

private:
    CSelection* m_selection;
    CLogPos m_caret;
};

// Replaces begin..end by the text under the named command session, the caret kept in place.
void ReplaceKeepingCaret(AutoCorrectRule& rule, UINT sessionName, const CLogPos& begin, const CLogPos& end,
                         const CString& text);

} // namespace Vantri
