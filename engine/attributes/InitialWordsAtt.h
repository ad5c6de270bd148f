// CInitialWordsAtt: a character formatting for the first words of a paragraph's first line, the
// object of the paragraph slot InitialWords: the delta, how many words it covers, and glyphs
// after which it ends even before that many words.
#pragma once

#include "attributes/Att.h"
#include "attributes/GlyphAttsDelta.h"
#include "model/glyphs/GlyphString.h"

#include <iterator>

namespace Vantri {

class CLinePart;

// The glyph of an element of a sequence of glyph states or of a glyph string.
inline const CGlyph* GlyphOfState(const Kernel::CPtr<CGlyph>& glyph) { return glyph.get(); }
template <class State>
    requires requires(const State& state) { state.GetGlyph(); }
const CGlyph* GlyphOfState(const State& state) {
    return state.GetGlyph();
}

class CInitialWordsAtt : public CAtt {
public:
    static constexpr int c_defaultWordCount = 3;

    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // No delta, three words, nothing to end after.
    CInitialWordsAtt() = default;
    CInitialWordsAtt(const CInitialWordsAtt& other);
    CInitialWordsAtt& operator=(const CInitialWordsAtt&) = delete;

    // Keeps the delta's shared form; null for none.
    void SetGlyphAttsDelta(const CGlyphAttsDelta* delta);
    void SetWordCount(int count) { m_wordCount = count; }
    void SetEndAfter(const CGlyphString& glyphs) { m_endAfter = glyphs; }
    const CGlyphAttsDelta* GetGlyphAttsDelta() const { return m_delta.get(); }
    int GetWordCount() const { return m_wordCount; }
    const CGlyphString& GetEndAfter() const { return m_endAfter; }
    // The delta sets no attribute; asking to clear old formatting alone counts as none.
    bool IsNone() const;

    // The delta over the first words of a freshly expanded part: after its drop cap and its list
    // text.
    void ApplyToParagraph(CLinePart* line) const;

    // The end of the first words in the sequence [first, last) of glyph states: after wordCount
    // words (the blanks between them included, the blank after the last not), or just after a
    // glyph that matches one of endAfter, or last. A word count of 0 or less covers nothing.
    template <class Iterator>
    Iterator GetEnd(Iterator first, Iterator last) const {
        if (m_wordCount <= 0)
            return first;
        bool inWord = false;
        int words = 0;
        for (Iterator it = first; it != last; ++it) {
            const CGlyph* glyph = GlyphOfState(*it);
            if (m_endAfter.FindMatch(glyph, true) != m_endAfter.end())
                return std::next(it);
            if (glyph->IsWordPart() == inWord)
                continue;
            inWord = !inWord;
            if (!inWord && ++words >= m_wordCount)
                return it;
        }
        return last;
    }

    DWORD GetHash() const override;
    bool operator==(const CAtt& other) const override;
    bool IsScalable(double, double) const override { return true; }
    // A copy whose delta is scaled; no delta stays none.
    CAtt* MakeScaled(double x, double y) const override;
    virtual bool operator==(const CInitialWordsAtt& other) const;

    CIsImmutable* BaseGetMutable() const override { return new CInitialWordsAtt(*this); }

    // Schema 10. After reading, a missing delta becomes the shared empty one.
    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    ~CInitialWordsAtt() override;

private:
    void NormalizeDelta();

    Kernel::CValuePtr<CGlyphAttsDelta> m_delta;
    int m_wordCount = c_defaultWordCount;
    CGlyphString m_endAfter;
};

} // namespace Vantri
