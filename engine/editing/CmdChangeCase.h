// CCmdChangeCase: changes the case of the letters in every range of a selection: all upper, all
// lower, inverted, each word capitalised, or each sentence. Title and sentence case keep acronyms
// and capitalised words unless nothing else in the sentence could change. Character glyphs are
// replaced in place, so the text keeps its length, formatting and positions; what a paragraph
// held goes into a deleted-text record first, one entry per range, from which undo puts it back.
//
// Case mapping is the simple per-unit mapping, the same in every locale: a character never
// becomes two (ß stays ß).
#pragma once

#include "editing/CmdWithSelection.h"
#include "editing/UndoText.h"

#include <memory>
#include <string>

namespace Vantri {

namespace ChangeCase {
enum Type : int { Upper = 0, Lower = 1, Toggle = 2, Title = 3, Sentence = 4 };
}

class CCmdChangeCase : public CCmdWithSelection {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    using iterator = CParagraph::iterator;

    explicit CCmdChangeCase(Vantri::ChangeCase::Type mode) : m_mode(mode) {}

    // "Change case".
    CString GetDescription(int maxLen) const override;
    bool IsEdit() const override { return true; }
    bool CanUndo() const override { return true; }
    CCmdChangeCase* BaseClone() const override { return new CCmdChangeCase(*this); }

    void Apply(CSelection* selection) override { Reapply(selection); }
    void Unapply(CSelection* selection) override;
    void Reapply(CSelection* selection) override;
    // Whether a word, not the first of its sentence, stays lower case in title case; asked for
    // its first run. None here.
    virtual bool IsTitleCaseException(const WCHAR* run, int n, iterator runBegin) const;

    Vantri::ChangeCase::Type GetMode() const { return m_mode; }
    const CUndoText* GetRecord() const { return m_record.get(); }

    // Maps the units in place, each alone: LCMAP_UPPERCASE or LCMAP_LOWERCASE.
    static void MapText(WCHAR* text, int n, DWORD flags);

protected:
    // The mode; a copy has not run.
    CCmdChangeCase(const CCmdChangeCase& other) : CCmdWithSelection(other), m_mode(other.m_mode) {}

private:
    // Sentence by sentence; a part that does not start its paragraph does not start a sentence.
    void ApplyParagraph(CParagraph* paragraph, iterator from, iterator to);
    iterator GetSentenceEnd(iterator from, iterator to) const;
    bool ApplySentence(CParagraph* paragraph, iterator from, iterator to, bool sentenceStart, bool force);
    // A word: its leading blanks, then non-blank glyphs, punctuation included.
    iterator GetWordEnd(iterator from, iterator to) const;
    bool ApplyWord(CParagraph* paragraph, iterator from, iterator to, bool sentenceStart, bool force);
    bool CanChange(iterator from, iterator to) const;
    bool IsAcronym(iterator from, iterator to) const;
    bool IsProperNoun(iterator from, iterator to) const;
    // One run of letters and digits of a word.
    void ChangeCase(WCHAR* run, int n, bool sentenceStart, bool firstRun, iterator runBegin);

    Vantri::ChangeCase::Type m_mode;
    std::unique_ptr<CUndoText> m_record;
    // The run being changed, kept so that a long text does not allocate per word.
    std::u16string m_run;
};

} // namespace Vantri
