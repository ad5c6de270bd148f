// Lines broken by hand with CLineBreaker in the fixed face at height 200, where every glyph is 100
// wide (A 10, B 80, C 10), with the paragraph's spacing and hyphenation set to known values.
#pragma once

#include "attributes/ListAtt.h"
#include "attributes/ListAtts.h"
#include "composition/Hyphenator.h"
#include "composition/LineBreaker.h"
#include "model/glyphs/GlyphString.h"
#include "support/ComposedFixture.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace CompositionTest {

using Vantri::CGlyphAttsDelta;
using Vantri::CGlyphString;
using Vantri::CHyphenator;
using Vantri::CLayGlyphState;
using Vantri::CLineBreaker;
using Vantri::CLinePart;
using Vantri::CListAtt;
using Vantri::CListAtts;
using Vantri::CRect;
using Vantri::Delta;

// Paragraphs of `lines` lines of "xxxx xxxx" each (ten units a line in a column 1000 wide).
inline std::u16string LinesOfX(int paragraphs, int lines) {
    std::u16string text;
    for (int p = 0; p < paragraphs; ++p) {
        if (p > 0)
            text += u"\n";
        for (int line = 0; line < lines; ++line)
            text += line > 0 ? u" xxxx xxxx" : u"xxxx xxxx";
    }
    return text;
}

// Every text a test breaks: ragged and stretched, no hyphenation, a zone of 200, natural spaces.
class LineBreakerFixture : public TestSupport::ComposedFixture {
protected:
    LineBreakerFixture() { m_breaker.SetLayout(m_layout.get()); }

    void TearDown() override {
        DeleteParts();
        ComposedFixture::TearDown();
    }

    void Text(std::u16string_view text) { Text(CGlyphString(std::u16string(text).c_str())); }
    void Text(const CGlyphString& text) {
        SetText(text, 200);
        Para(Vantri::ParaFloat::RelOptSpace, 1.0);
        Para(Vantri::ParaFloat::RelMinSpace, 0.8);
        Para(Vantri::ParaFloat::RelMaxSpace, 1.8);
        Para(Vantri::ParaFloat::RelMinSpaceLastLine, 0.6);
        Para(Vantri::ParaFloat::RelHyphenationZone, 2.0);
        Para(Vantri::ParaFloat::TargetPrecision, 1.0);
        Para(Vantri::ParaFloat::RelMinLetterSpace, 1.0);
        Para(Vantri::ParaFloat::RelMaxLetterSpace, 1.0);
        Para(Vantri::ParaInt::MaxConsecutiveHyphens, 0);
        Para(Vantri::ParaInt::MinAutoHyphenWordLength, 4);
        Para(Vantri::ParaInt::MinAutoHyphenPrefixLength, 2);
        Para(Vantri::ParaInt::MinAutoHyphenSuffixLength, 2);
        Para(Vantri::ParaInt::AlignType, int(Vantri::Align::Left));
        Para(Vantri::ParaBool::IsAutoHyphenation, false);
        Para(Vantri::ParaBool::DontStretchRaggedText, false);
        // Paragraph formatting outlives the text: no list either.
        ApplyToText(Delta(Vantri::ParaAtt::Lists, Kernel::CPtr<CListAtts>(new CListAtts()).get()).get());
    }
    void Para(Vantri::ParaFloat::Type type, double value) { ApplyToText(Delta(type, value).get()); }
    void Para(Vantri::ParaInt::Type type, int value) { ApplyToText(Delta(type, value).get()); }
    void Para(Vantri::ParaBool::Type type, bool value) { ApplyToText(Delta(type, value).get()); }
    void Glyphs(const CGlyphAttsDelta* delta) { ApplyToText(delta); }
    void List(Vantri::Align::Type align, int tabStopPosition, int numberGap) {
        const Kernel::CPtr<CListAtt> level = new CListAtt(Vantri::ParaList::Number);
        level->SetAlign(align);
        level->SetTabStopPosition(tabStopPosition);
        level->SetNumberGap(numberGap);
        const Kernel::CPtr<CListAtts> lists = new CListAtts(level.get());
        ApplyToText(Delta(Vantri::ParaAtt::Lists, lists.get()).get());
    }

    // The first paragraph as one part in a flow box of the width.
    CLinePart* Line(int width) {
        DeleteParts();
        m_first = m_lines.Expand(0);
        m_first->SetFlowBox(CRect(0, 0, width, 200), 0, true);
        return m_first;
    }
    // The shown text of each part from the first on.
    std::vector<std::u16string> Parts() const {
        std::vector<std::u16string> parts;
        for (const CLinePart* part = m_first; part != nullptr; part = part->GetNextLine())
            parts.push_back(Shown(part));
        return parts;
    }
    std::u16string Shown(const CLinePart* part) const {
        std::u16string text;
        for (const CLayGlyphState& state : *part) {
            if (!state.IsHidden(m_layout.get()) && !state.IsParagraphEnd())
                text.push_back(state.GetGlyph()->GetUnicode());
        }
        return text;
    }
    std::vector<int> Advances(const CLinePart* part) const {
        std::vector<int> advances;
        for (const CLayGlyphState& state : *part)
            advances.push_back(state.GetAdvance());
        return advances;
    }
    // The text broken once at the width.
    std::vector<std::u16string> BreakOnce(int width, bool force = false) {
        m_broken = m_breaker.BreakLine(Line(width), force);
        return Parts();
    }
    // Breaks the last part in a flow box of the width; true when that split it.
    bool BreakLast(int width, bool force = false) {
        CLinePart* last = Last();
        last->SetFlowBox(CRect(0, 0, width, 200), 0, true);
        m_broken = m_breaker.BreakLine(last, force);
        return last != Last();
    }
    CLinePart* Last() const {
        CLinePart* part = m_first;
        while (part->GetNextLine() != nullptr)
            part = part->GetNextLine();
        return part;
    }

    void DeleteParts() {
        std::vector<CLinePart*> parts;
        for (CLinePart* part = m_first; part != nullptr; part = part->GetNextLine())
            parts.push_back(part);
        for (auto it = parts.rbegin(); it != parts.rend(); ++it)
            delete *it;
        m_first = nullptr;
    }

    CLineBreaker m_breaker;
    CLinePart* m_first = nullptr;
    bool m_broken = false;
};

// A hook that answers from a script: points and one alternate spelling, by offset in the word.
class CScriptedHyphenator : public CHyphenator {
public:
    struct Alternate {
        int point;
        int oldBegin;
        int oldEnd;
        std::u16string text;
        int offset;
    };

    bool enabled = true;
    std::set<int> points;
    std::optional<Alternate> alternate;
    mutable std::vector<int> asked;
    int prepared = 0;

    bool IsEnabled(const CLinePart*) const override { return enabled; }
    bool ContainsHyphens() const override { return !points.empty(); }
    bool IsPossibleHyphen(iterator at) const override {
        asked.push_back(int(at - m_begin));
        return points.count(int(at - m_begin)) != 0;
    }
    bool HasAlternateSpelling() const override { return alternate.has_value(); }
    bool IsPossibleAlternateHyphen(iterator at) const override {
        return alternate.has_value() && alternate->point == int(at - m_begin);
    }
    const CGlyphString& GetNewAltText() const override {
        m_text = CGlyphString(alternate->text.c_str());
        return m_text;
    }
    int GetNewAltOffset() const override { return alternate->offset; }
    iterator GetOldTextBegin() const override { return m_begin + alternate->oldBegin; }
    iterator GetOldTextEnd() const override { return m_begin + alternate->oldEnd; }
    void PrepareWord(CLinePart*, iterator begin, iterator) override {
        m_begin = begin;
        ++prepared;
    }

private:
    iterator m_begin{};
    mutable CGlyphString m_text;
};

} // namespace CompositionTest
