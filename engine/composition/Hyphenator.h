// CHyphenator: the hyphenation hook. The engine does not hyphenate; the root holds one counted
// hook and the line breaker asks it, word by word, where the word that overflows a line may end
// with a hyphen and whether hyphenating there changes its spelling. This class finds no points at
// all; a host installs a subclass with CRoot::SetHyphenator.
//
// How the line breaker uses a hook, for one line whose overflowing word it breaks:
// 1. IsEnabled (line), and only for paragraphs with automatic hyphenation. False ends it.
// 2. PrepareWord (line, begin, end): the word is the glyph states [begin, end) of the line. Every
//    question below is about the word prepared last; the hook keeps what it needs until the next
//    PrepareWord. The iterators stay valid until the breaker changes the line.
// 3. ContainsHyphens; when true, IsPossibleHyphen for each state of the word that lies within
//    the paragraph's prefix and suffix limits: may the line end before this state, with a hyphen
//    added?
// 4. Only when no ordinary point gave a fitting break: HasAlternateSpelling; when true,
//    IsPossibleAlternateHyphen for the same states: a point where hyphenating changes the
//    spelling ("Schiffahrt" becoming "Schiff-" and "fahrt").
// 5. When an alternate point is chosen, and only then: GetNewAltText, GetOldTextBegin,
//    GetOldTextEnd, GetNewAltOffset, in this order. They describe the point the breaker asked
//    about LAST through IsPossibleAlternateHyphen, which is the point applied: the breaker asks
//    about the chosen point once more just before applying it. The states [old begin, old end) of
//    the prepared line are hidden; the new text is inserted after them as layout-only glyphs; the
//    line ends after the first `offset` glyphs of the new text, and the breaker adds the hyphen.
//    "Schiffahrt" at the point before its second f: old [5, 6) "f", new "ff", offset 1 shows
//    "Schiff-" and "fahrt".
//    The breaker checks what the hook answers and applies nothing unless: old begin ≤ old end,
//    both within the prepared word and before the line's end, every old state is shown, logical
//    and not substituted, the new text is not empty and the offset lies within it (0 to its size).
#pragma once

#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "layout/LinePart.h"

namespace Vantri {

class CGlyphString;

class CHyphenator : public CObject, public Kernel::CRefCount {
public:
    using iterator = CLinePart::iterator;

    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CHyphenator() = default;
    CHyphenator(const CHyphenator&) = delete;
    CHyphenator& operator=(const CHyphenator&) = delete;

    // False: this hook hyphenates nothing.
    virtual bool IsEnabled(const CLinePart* line) const;
    // True.
    virtual bool ContainsHyphens() const;
    // False.
    virtual bool IsPossibleHyphen(iterator at) const;
    // False.
    virtual bool HasAlternateSpelling() const;
    // False.
    virtual bool IsPossibleAlternateHyphen(iterator at) const;
    // An empty glyph string, shared by every hook.
    virtual const CGlyphString& GetNewAltText() const;
    // 0.
    virtual int GetNewAltOffset() const;
    // Never asked of this hook; reported, and an empty iterator that must not be used.
    virtual iterator GetOldTextBegin() const;
    virtual iterator GetOldTextEnd() const;
    // Nothing.
    virtual void PrepareWord(CLinePart* line, iterator begin, iterator end);

    void Serialize(CArchive&) override {}

protected:
    ~CHyphenator() override;
};

} // namespace Vantri
