/*
 * Matches rules written in glyph classes. The constructor makes a rule list for each input class,
 * AddRule files a rule under its first input class, and RulesOf finds the list again from the
 * glyph at hand, so only rules that can start there are tried. Apply and ApplyToGlyphIds take the
 * first rule that matches, in the order added, and run its records.
 */
#include "opentype/GsrContextualGlyphClass.h"

#include "opentype/GsrLookup.h"

namespace Vantri {

constinit const CRuntimeClass CGsrContextualGlyphClass::s_runtimeClass =
    MakeRuntimeClass<CGsrContextualGlyphClass, CGsrBase>("Vantri::CGsrContextualGlyphClass");

CGsrContextualGlyphClass::CGsrContextualGlyphClass(CGsrCoverage* coverage, CGsrClassDef input)
    : CGsrContextualGlyphClass(coverage, CGsrClassDef(), std::move(input), CGsrClassDef()) {}

CGsrContextualGlyphClass::CGsrContextualGlyphClass(CGsrCoverage* coverage, CGsrClassDef backtrack, CGsrClassDef input,
                                                   CGsrClassDef lookahead)
    : m_coverage(coverage), m_backtrack(std::move(backtrack)), m_input(std::move(input)),
      m_lookahead(std::move(lookahead)) {
    // Sized from the member, since the parameter has been moved from by now. Classes run from 0,
    // so a largest class of 3 needs four lists, and empty input classes still give one.
    m_rules.resize(std::size_t(m_input.GetMaxClass()) + 1);
}

CGsrContextualGlyphClass::~CGsrContextualGlyphClass() = default;

void CGsrContextualGlyphClass::AddRule(std::vector<WORD> backtrack, std::vector<WORD> input,
                                       std::vector<WORD> lookahead, std::vector<CGsrSubstitution> records) {
    // A rule without input has no first class to file it under, so the size is tested before
    // front() is read.
    if (input.empty() || input.front() >= m_rules.size())
        return;
    // The list is chosen before the arguments are evaluated, so input.front() is read while input
    // still holds its values.
    m_rules[input.front()].push_back({std::move(backtrack), std::move(input), std::move(lookahead), std::move(records)});
}

// The test keeps a reference to the rule, so it must not outlive it; the matchers use it up while
// they look at that rule. With a deduced return type, this definition has to stand before its
// uses.
auto CGsrContextualGlyphClass::ClassTest(const CGsrContextRule& rule) const {
    return [this, &rule](GsrContext::Segment segment, int k, int glyph) {
        switch (segment) {
        case GsrContext::Backtrack:
            return m_backtrack.GetClass(glyph) == int(rule.backtrack[std::size_t(k)]);
        case GsrContext::Input:
            return m_input.GetClass(glyph) == int(rule.input[std::size_t(k)]);
        default:
            return m_lookahead.GetClass(glyph) == int(rule.lookahead[std::size_t(k)]);
        }
    };
}

// Its own coverage is tested too: a first glyph the subtable does not cover must not reach the
// rules of class 0, which hold every glyph no range names.
const std::vector<CGsrContextRule>* CGsrContextualGlyphClass::RulesOf(int glyph) const {
    if (!m_coverage || m_coverage->Find(glyph) < 0)
        return nullptr;
    const int value = m_input.GetClass(glyph);
    // An empty list is answered as null, which the matchers take as no rule.
    return value < int(m_rules.size()) && !m_rules[std::size_t(value)].empty() ? &m_rules[std::size_t(value)] : nullptr;
}

double CGsrContextualGlyphClass::GetCost() const {
    double cost = 0;
    for (const auto& rules : m_rules) {
        for (const CGsrContextRule& rule : rules)
            cost += rule.GetCost();
    }
    return cost;
}

CString CGsrContextualGlyphClass::Describe(const ZKTrueTypeUnicodeCMap& map, int maxLength) const {
    CString description;
    const auto append = [&map](CString& text, const CGsrClassDef& classes, const std::vector<WORD>& values) {
        for (WORD value : values) {
            // A class is shown by the first glyph of its first range. A class without a range, as
            // class 0 often is, or a glyph without a character makes the whole rule drop out of
            // the description; its partial text is thrown away.
            const int glyph = classes.GetFirstGlyphOf(value);
            const WCHAR ch = glyph >= 0 ? map.GetUnicode(UINT(glyph)) : WCHAR(0);
            if (ch == 0)
                return false;
            text += ch;
        }
        return true;
    };
    for (const auto& rules : m_rules) {
        for (const CGsrContextRule& rule : rules) {
            CString text;
            if (!append(text, m_backtrack, rule.backtrack) || !append(text, m_input, rule.input) ||
                !append(text, m_lookahead, rule.lookahead))
                continue;
            // Rules that can't be shown are passed over, but the first text that is refused ends
            // the description.
            if (!AppendWithin(description, text, maxLength))
                return description;
        }
    }
    return description;
}

void CGsrContextualGlyphClass::PrepareCoverage(const ZKTrueTypeUnicodeCMap&) {
    // Both pointers name the same coverage, so the bitmap is built on the object RulesOf searches
    // too.
    if (m_coverage)
        m_coverage->BuildBitmap();
    m_firstGlyphs = m_coverage;
}

bool CGsrContextualGlyphClass::Apply(CLinePart* line, iterator begin, iterator& it, iterator end,
                                     OpenTypeFeature::Type feature) const {
    // The glyph at `it` is read before any matching, so `it` must not be the end of the run.
    const auto [rule, lastInput] = GsrContext::FirstMatch(RulesOf(GlyphOf(*it)), *line, it, end, [this](const CGsrContextRule& r) { return ClassTest(r); });
    if (rule == nullptr)
        return false;
    ApplySubstitutions(rule->records, line, begin, it, end, feature, lastInput, int(rule->input.size()));
    return true;
}

bool CGsrContextualGlyphClass::ApplyToGlyphIds(int& counter, const WORD* first, const WORD* end,
                                               const WORD*& position) const {
    // Here too position must be before end: it is read to choose the list, ahead of the length
    // checks in MatchIds.
    const auto [rule, last] = GsrContext::FirstMatchIds(RulesOf(*position), first, end, position, [this](const CGsrContextRule& r) { return ClassTest(r); });
    if (rule == nullptr)
        return false;
    GsrContext::ApplyRecordsToGlyphIds(rule->records, counter, first, end, position);
    position = last;
    return true;
}

} // namespace Vantri
