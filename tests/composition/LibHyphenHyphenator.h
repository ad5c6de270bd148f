// A hyphenation hook over libhyphen, for tests and benchmarks: the word's points and its
// non-standard spellings come from a pattern file. Words are lower-cased unit by unit; a word
// the dictionary cannot take (longer than it allows) has no points.
#pragma once

#include "composition/Hyphenator.h"
#include "model/glyphs/GlyphString.h"

#include <string>
#include <string_view>
#include <vector>

struct _HyphenDict;

namespace CompositionTest {

class CLibHyphenHyphenator : public Vantri::CHyphenator {
public:
    // Where a word may break: before `point`, and for a non-standard point the units
    // [oldBegin, oldEnd) replaced by text, the line ending after `offset` units of it.
    struct CAlternate {
        int point = 0;
        int oldBegin = 0;
        int oldEnd = 0;
        std::u16string text;
        int offset = 0;
    };
    struct CAnalysis {
        std::vector<int> points;
        std::vector<CAlternate> alternates;
    };

    // Throws std::runtime_error when the file does not load.
    explicit CLibHyphenHyphenator(const std::string& path);

    CAnalysis Analyse(std::u16string_view word) const;

    bool IsEnabled(const Vantri::CLinePart*) const override { return true; }
    bool ContainsHyphens() const override { return !m_word.points.empty(); }
    bool IsPossibleHyphen(iterator at) const override;
    bool HasAlternateSpelling() const override { return !m_word.alternates.empty(); }
    bool IsPossibleAlternateHyphen(iterator at) const override;
    const Vantri::CGlyphString& GetNewAltText() const override { return m_text; }
    int GetNewAltOffset() const override { return m_asked != nullptr ? m_asked->offset : 0; }
    iterator GetOldTextBegin() const override { return m_begin + (m_asked != nullptr ? m_asked->oldBegin : 0); }
    iterator GetOldTextEnd() const override { return m_begin + (m_asked != nullptr ? m_asked->oldEnd : 0); }
    void PrepareWord(Vantri::CLinePart* line, iterator begin, iterator end) override;

protected:
    ~CLibHyphenHyphenator() override;

private:
    _HyphenDict* m_dict;
    iterator m_begin{};
    CAnalysis m_word;
    mutable const CAlternate* m_asked = nullptr;
    mutable Vantri::CGlyphString m_text;
};

} // namespace CompositionTest
