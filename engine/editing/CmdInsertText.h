// CCmdInsertText: types a run of characters at the selection, replacing what is selected. A line
// feed stands for a paragraph end. Consecutive typing merges into one undo step while each
// command inserts where the previous one ended, deleted nothing, and carries the same delta; the
// description quotes the typed text.
#pragma once

#include "attributes/GlyphAttsDelta.h"
#include "editing/CmdReplaceText.h"

#include <cstddef>
#include <string>

namespace Vantri {

class CCmdInsertText : public CCmdReplaceText {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CCmdInsertText() = default;
    explicit CCmdInsertText(const WCHAR* text) { Append(text); }
    CCmdInsertText(const WCHAR* text, int n) { Append(text, n); }
    CCmdInsertText(const char* text, int n) { Append(text, n); }
    // The keyboard's form: the character repeated, smart trim for all but a line feed.
    CCmdInsertText(unsigned character, unsigned count, bool smartTrim) { Append(character, count, smartTrim); }

    // "Typing", and the typed text quoted when maxLen leaves room for more than five characters.
    CString GetDescription(int maxLen) const override;
    bool CanRepeat(CObject* target) const override;
    bool CanMerge(const ZKCmd* next) const override;
    void Merge(ZKCmd* next) override;
    CCmdInsertText* BaseClone() const override { return new CCmdInsertText(*this); }

    // Typing makes and drops one command a keystroke: the storage of a dropped one is kept, per
    // thread, for the next. Derived commands of another size use the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* storage, std::size_t size) noexcept;

    // n < 0: up to the terminating null; otherwise exactly n units, nulls included.
    void Append(const WCHAR* text, int n);
    void Append(const WCHAR* text) { Append(text, -1); }
    // Bytes of the ANSI code page; n < 0: up to the terminating null.
    void Append(const char* text, int n);
    // count copies of the character (a pair of surrogates above U+FFFF; nothing above U+10FFFF),
    // then the smart-trim option, also for a count of 0.
    void Append(unsigned character, unsigned count, bool smartTrim);
    void SetDelta(Kernel::CValuePtr<CGlyphAttsDelta> delta) { m_delta = std::move(delta); }
    void ClearChars() { m_chars.clear(); }
    int size() const { return int(m_chars.size()); }
    const std::u16string& GetChars() const { return m_chars; }

protected:
    // A subclass may record otherwise: only this class's own runs leave records out.
    bool ExpectMerge(const CSelection* selection) override {
        return GetRuntimeClass() == &s_runtimeClass && ExpectTypingMerge(selection);
    }
    // The characters and the delta; a copy has not run.
    CCmdInsertText(const CCmdInsertText& other) : CCmdReplaceText(), m_chars(other.m_chars), m_delta(other.m_delta) {}

    void ImportAt(CGlyphSink* sink) override;
    // The first min(n, size) characters, ending early at an embedded null.
    CString ToString(unsigned n) const;

private:
    std::u16string m_chars;
    Kernel::CValuePtr<CGlyphAttsDelta> m_delta;
};

} // namespace Vantri
