// CLogPos: a glyph of a flowing-text object, named by its paragraph and its index there. The
// address that editing, selections, spell checking, import and export use for text.
//
// No position is a null paragraph with index -1; past the end is a null paragraph with index 0
// (stepping forward from the end-of-text glyph gives it). A position is two words, passed by
// value; it refers to its paragraph without owning it.
#pragma once

#include "model/LogGlyphState.h"

#include <vector>

namespace Vantri {

class CGlyphSink;
class CLayout;
class CParaAtts;
class CParagraph;
class CRoot;
class CVantri;

class CLogPos {
public:
    using iterator = CLogGlyphStates::iterator;

    CLogPos() = default;
    CLogPos(CParagraph* paragraph, int index) : m_paragraph(paragraph), m_index(index) {}
    // The paragraph's end stands for glyph 0 of the next paragraph, or past the end.
    CLogPos(CParagraph* paragraph, iterator state);
    CLogPos(CParagraph* paragraph, const CLogGlyphState* state);

    void SetNoPosition() {
        m_paragraph = nullptr;
        m_index = -1;
    }
    bool HasPosition() const { return m_paragraph != nullptr; }
    bool operator!() const { return m_paragraph == nullptr; }
    explicit operator bool() const { return m_paragraph != nullptr; }

    CParagraph* GetParagraph() const { return m_paragraph; }
    int GetIGlyph() const { return m_index; }
    CVantri* GetVantri() const;
    CRoot* GetRoot() const;
    CLayout* GetFirstLayout() const;

    CLogGlyphState* GetGlyphState() const;
    CLogGlyphState* operator->() const { return GetGlyphState(); }
    CGlyph* GetGlyph() const { return GetGlyphState()->GetGlyph(); }
    iterator GetIterator() const;
    const CParaAtts* GetParaAtts() const;

    bool IsParagraphStart() const { return m_index == 0; }
    bool IsVantriStart() const;
    bool IsParagraphEnd() const { return GetGlyph()->IsParagraphEnd(); }
    bool IsVantriEnd() const { return GetGlyph()->IsVantriEnd(); }
    bool IsLastParagraph() const;
    bool IsComposed(const CLayout* layout) const;
    bool IsComposedAny() const;
    bool IsSameVantri(const CLogPos& other) const;
    // The paragraph end of the previous paragraph; no position in the first paragraph.
    CLogPos GetLastEop() const;

    CLogPos& operator++();
    CLogPos operator++(int);
    CLogPos& operator--();
    CLogPos operator--(int);
    // Walks paragraph by paragraph; past either end reports and stops on the end-of-text glyph or
    // on the first glyph.
    CLogPos& operator+=(int n);
    CLogPos& operator-=(int n) { return *this += -n; }

    CLogPos GetWordBegin() const;
    CLogPos GetWordEnd() const;

    void Uncompose(bool redraw) const;
    void SetNeedsSpellCheck() const;
    // A sink at the position (room for ten more glyphs reserved); the caller deletes it.
    CGlyphSink* NewSink() const;

    friend bool operator==(const CLogPos&, const CLogPos&) = default;

private:
    CParagraph* m_paragraph = nullptr;
    int m_index = -1;
};

// In one paragraph (or both without one) by index; otherwise by paragraph index, a position
// without paragraph never being less.
bool operator<(const CLogPos& a, const CLogPos& b);
inline bool operator>(const CLogPos& a, const CLogPos& b) { return b < a; }
inline bool operator<=(const CLogPos& a, const CLogPos& b) { return !(b < a); }
inline bool operator>=(const CLogPos& a, const CLogPos& b) { return !(a < b); }

CLogPos operator+(CLogPos position, int n);
// One glyph back; at the first glyph of the object it reports and stays.
CLogPos Prior(CLogPos position);

// The glyphs from `from` to `to`, paragraph by paragraph; `to` may be past the end. An end before
// the begin, or in another object, is reported and counts up to the end of the object.
int distance(const CLogPos& from, const CLogPos& to);

} // namespace Vantri
