// AutoCorrectRule: the base of the correction rules. A rule is bound to one engine (not owned)
// and reacts to the engine's three hooks: a key before it is handled, a character before it is
// typed, a character after it was typed. The base gives every rule its means to act on the
// text, all through undoable commands that the engine's host runs: replacing a range by a plain
// or formatted replacement, and marking a range as not to be spell-checked; and the character
// tests and case conversions the rules share, with the one word-delimiter set of the subsystem.
//
// White space is no delimiter: every rule tests it on its own (iswspace).
#pragma once

#include "attributes/AttributeValues.h"
#include "base/Strings.h"
#include "base/Types.h"
#include "kernel/Ptr.h"
#include "model/LogPos.h"

namespace Vantri {

class AtCorrectReplacementText;
class AutoCorrectEngine;
class CCmd;
class CSelection;

class AutoCorrectRule {
public:
    explicit AutoCorrectRule(AutoCorrectEngine* engine) : m_engine(engine) {}
    AutoCorrectRule(const AutoCorrectRule&) = default;
    AutoCorrectRule& operator=(const AutoCorrectRule&) = default;
    virtual ~AutoCorrectRule() = default;

    // After the character was inserted; the engine ignores the answer.
    virtual bool ApplyCorrection(WCHAR character) = 0;
    // True swallows the character or the key.
    virtual bool PreOnChar(WCHAR character) { return false; }
    virtual bool PreOnKeyDown(WCHAR key) { return false; }
    // Once, from AutoCorrectEngine::Init.
    virtual void InitialiseCorrection() {}
    virtual bool IsApplicable() const = 0;
    virtual void SetApplicable(bool applicable) = 0;
    // Hands the command to the engine's host, holding it for the length of the call.
    virtual void DoCmd(Kernel::CPtr<CCmd> command, CSelection* target);
    virtual bool IsApplicableToLanguage(LanguageCode::Type language) const { return true; }
    // The text of the host's option list; an empty text keeps the rule out of it.
    virtual CString GetDescription() const = 0;

    AutoCorrectEngine* GetAutoCorrectEngine() const { return m_engine; }

    // The quotes U+2018, U+2019, U+201C, U+201D, the Windows-1252 quotes as code points 0x91 to
    // 0x94, 0, and 34 punctuation marks and symbols.
    static bool IsWordDelimiter(WCHAR ch);
    static bool ContainsWordDelimiter(const CString& text);
    // Whether any character is upper case.
    static bool IsUpper(const CString& text);
    // The target takes the model's case: its first character that of the model's first; all the
    // rest upper case when the model's second character is; otherwise the rest as it was. The
    // model has at least one character.
    static void ApplyCase(CString& target, const CString& model);
    // LCMapStringW in the thread's locale (LCMAP_LOWERCASE, LCMAP_UPPERCASE).
    static CString Convert(const CString& text, int flags);

    const CString& GetSessionName() const;
    void SetSessionName(const CString& name);

    void ReplaceWord(CLogPos from, CLogPos to, const CString& text);
    void ReplaceWord(CLogPos from, CLogPos to, unsigned character, unsigned count);
    // A formatted replacement replaces the range by its imported text and puts the caret past
    // the delimiter the user typed after the word.
    void ReplaceWord(CLogPos from, CLogPos to, const AtCorrectReplacementText& replacement);
    // Status 3 keeps the spell checker off the range.
    void SetSpellStatus(CLogPos from, CLogPos to, SpellStatus::Type status);

private:
    AutoCorrectEngine* m_engine;
};

} // namespace Vantri
