// CSpell: the spell-check hook. The engine walks the words of paragraphs, asks the word test
// whether each is spelt correctly and writes the glyphs' SpellStatus; the test itself is the
// virtual IsSpellingCorrect, which the host supplies in a subclass. This class's test finds every
// word misspelt.
#pragma once

#include "attributes/AttributeValues.h"
#include "model/LogRange.h"
#include "model/Paragraph.h"

namespace Vantri {

class CSpell : public CObject, public Kernel::CRefCount {
public:
    using iterator = CParagraph::iterator;
    using const_iterator = CParagraph::const_iterator;

    CSpell() = default;
    ~CSpell() override;

    // From the word begin to the word end of the position.
    virtual CLogRange GetWordRange(CLogPos position);

    // Checks every word of the paragraph and marks it checked.
    void CheckParagraph(CParagraph* paragraph);
    // The word at the position, redrawn when its status changed. Without force, a word that
    // holds the caret and is not yet marked misspelt is left until the caret leaves it.
    void CheckOneWord(CLogPos position, bool force);

    // Sets the status on the stretch and redraws when that changed anything.
    bool SetStatus(CParagraph* paragraph, iterator first, iterator last, SpellStatus::Type status);
    bool IsSpellingDirty(const CParagraph* paragraph, const_iterator first, const_iterator last) const;
    // True for an empty stretch.
    bool IsStatusSetAll(const CLogRange& range, SpellStatus::Type status) const;
    bool IsStatusSetAll(const_iterator first, const_iterator last, SpellStatus::Type status) const;

protected:
    // The first position in [from, to) that belongs to a word; `to` when none.
    virtual CLogPos SkipNonWord(CLogPos from, CLogPos to);
    virtual bool IsSpellingCorrect(const CLogRange& word);

private:
    friend class CSelection;

    CLogPos CheckOneWordPrivate(CLogPos position, bool force, bool notify);
    bool SetStatusImpl(CParagraph* paragraph, iterator first, iterator last, SpellStatus::Type status);
    // The states from `from` up to `to`, within from's paragraph.
    bool SetStatusImpl(const CLogPos& from, const CLogPos& to, SpellStatus::Type status);
    // False for an empty stretch.
    bool IsStatusSetAny(const CLogRange& range, SpellStatus::Type status) const;
    bool ContainsSelection(const CLogRange& range) const;
    void OnSpellStatusChanged(CParagraph* paragraph);
};

} // namespace Vantri
