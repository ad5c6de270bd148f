// AutoCorrectEngine: the hub of as-you-type correction. The host subclasses it, registers the
// rules it wants (the engine owns them and dispatches to them in registration order), forwards
// its text view's key and character messages, and runs the commands the rules build through its
// own undo manager (DoCmd). Nothing else in the engine calls into autocorrect.
//
// The host keeps the selection pointer current; the engine does not observe it. All calls come
// from the host's user-interface thread; no lock is taken.
#pragma once

#include "attributes/AttributeValues.h"
#include "base/ControlsFwd.h"
#include "base/Report.h"
#include "base/Strings.h"
#include "kernel/Ptr.h"
#include "kernel/RefCount.h"
#include "model/LogPos.h"

#include <memory>
#include <vector>

namespace Vantri {

class AutoCorrectRule;
class CCmd;
class CListAtts;
class CParaAttsDelta;
class CSelection;
class ProofReaderLanguages;

// What the engine reports: a correction asked for without a selection, and a replacement whose
// ends are not in one paragraph in order.
inline constexpr CReport c_autoCorrectNoSelection{".\\AutoCorrectEngine", 1};
inline constexpr CReport c_autoCorrectNotOneParagraph{".\\AutoCorrectEngine", 2};

class AutoCorrectEngine : public Kernel::CRefCount {
public:
    AutoCorrectEngine();
    // The rules are owned through raw pointers the host handed over: a copy would delete them
    // twice.
    AutoCorrectEngine(const AutoCorrectEngine&) = delete;
    AutoCorrectEngine& operator=(const AutoCorrectEngine&) = delete;
    ~AutoCorrectEngine() override;

    virtual void SetCommandSessionName(const CString& name) { m_commandSessionName = name; }
    virtual const CString& GetCommandSessionName() const { return m_commandSessionName; }
    // Runs the command on the target before it returns: the target may be a temporary selection
    // that lives only during the call.
    virtual void DoCmd(Kernel::CPtr<CCmd> command, CSelection* target) = 0;
    // Called after every dispatch, so that a host can close the group of commands that one
    // keystroke produced.
    virtual void EndCommandSession() {}
    virtual ProofReaderLanguages* GetProofReaderLanguages() = 0;
    // A delta that turns a paragraph into an unindented list paragraph of the list; null here.
    virtual Kernel::CPtr<CParaAttsDelta> GetListPreset(const CListAtts* list, int level);

    // Appends the rule and takes ownership of it.
    void AddRule(AutoCorrectRule* rule);
    const std::vector<AutoCorrectRule*>& GetRules() const { return m_rules; }

    void Activate(bool active) { m_active = active; }
    bool IsActive() const { return m_active; }
    void SetSelection(CSelection* selection) { m_selection = selection; }
    CSelection* GetSelection() const { return m_selection; }
    unsigned GetCharEntered() const { return m_charEntered; }

    // Before the host handles a key or types a character: true when a rule consumed it, and the
    // host must then leave it alone.
    bool PreOnKeyDown(unsigned key, unsigned repeat, unsigned flags);
    bool PreOnChar(unsigned character, unsigned repeat, unsigned flags);
    // After the host typed the character.
    void OnChar(unsigned character, unsigned repeat, unsigned flags);

    // The caret; after a carriage return outside the first paragraph, the end of the paragraph
    // the return ended.
    CLogPos GetCaretPosition() const;
    // Replaces the characters between the positions (one paragraph, from <= to) by the text,
    // keeping fields, notes and anchors in place: each run of characters, right to left, takes as
    // many characters from the end of the text; what is left goes in front. One DoCmd per run.
    void ReplaceWord(CLogPos from, CLogPos to, const CString& text, CSelection* selection);

    // The options dialog's list: the described rules that apply to the language, in rule order.
    void PopulateCheckList(CCheckListBox& list, LanguageCode::Type language) const;
    void HarvestCheckList(CCheckListBox& list, LanguageCode::Type language);

protected:
    // Once, after the rules were added.
    void Init();

private:
    // Active, and reported when there is no selection with a position to correct on.
    bool CanCorrect() const;
    // Whether the rule is listed for the language.
    static bool IsListed(const AutoCorrectRule& rule, LanguageCode::Type language);

    CSelection* m_selection = nullptr;
    bool m_active = true;
    std::vector<AutoCorrectRule*> m_rules;
    unsigned m_charEntered = 0;
    CString m_commandSessionName;
};

} // namespace Vantri
