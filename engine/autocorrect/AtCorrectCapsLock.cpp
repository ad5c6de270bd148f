/*
 * Runs after a typed character and makes its tests in order: the option, the end of a word, the
 * state of the caps lock key, then the shape of the token left of the caret. When all of them
 * hold, the token is replaced by its capitalised form and the host is asked to toggle the key.
 */
#include "autocorrect/AtCorrectCapsLock.h"

#include "autocorrect/AtCorrectSupport.h"
#include "autocorrect/AutoCorrectCfgOptions.h"
#include "autocorrect/AutoCorrectEngine.h"
#include "autocorrect/VisitorFormToken.h"
#include "base/Keys.h"
#include "base/Locale.h"
#include "resources/ResourceModule.h"

namespace Vantri {

namespace {
constexpr UINT c_description = 148;
// The low bit of a key's state: the key is toggled on.
constexpr BYTE c_keyToggled = 0x01;
}

bool AtCorrectCapsLock::IsInvertedWord(const CString& token) {
    return token.GetLength() > 1 && iswlower(token[0]) && iswupper(token[1]);
}

bool AtCorrectCapsLock::IsCapsLockOn() {
    // Zeroed at the start, so if the keyboard state cannot be read the key counts as off and the
    // rule changes nothing.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    return (keys[VK_CAPITAL] & c_keyToggled) != 0;
}

bool AtCorrectCapsLock::ApplyCorrection(WCHAR typed) {
    if (!IsApplicable())
        return false;
    AutoCorrectEngine* engine = GetAutoCorrectEngine();
    const CLogPos caret = engine->GetCaretPosition();
    // The shape of the word is not enough: "eBook" also starts with a small letter and a capital,
    // and with caps lock off it must stay as typed.
    if (!FinishesWord(caret, typed) || !IsCapsLockOn())
        return false;
    VisitorFormToken visitor(typed);
    CLogPos begin;
    CLogPos end = caret;
    CString token;
    if (!visitor.GetTokenToLeft(begin, end, token, true) || !IsInvertedWord(token))
        return false;
    ReplaceKeepingCaret(*this, c_autoFormatName, begin, end, Capitalised(token));
    // The host switches it; the engine never synthesises input.
    RequestCapsLockToggle();
    return true;
}

bool AtCorrectCapsLock::IsApplicable() const { return AutoCorrectCfgOptions::Instance().CorrectCapsLock(); }

void AtCorrectCapsLock::SetApplicable(bool applicable) { AutoCorrectCfgOptions::Instance().CorrectCapsLock(applicable); }

CString AtCorrectCapsLock::GetDescription() const { return LoadResourceString(c_description); }

} // namespace Vantri
