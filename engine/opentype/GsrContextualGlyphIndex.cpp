/*
 * Matches rules written in glyph ids. The coverage index of a rule's first input glyph is the key
 * on both sides: AddRule files the rule under it and RulesOf looks it up for the glyph at hand.
 * Apply and ApplyToGlyphIds then try that list in the order the rules were added, and the first
 * match alone has its records run.
 */
#include "opentype/GsrContextualGlyphIndex.h"

#include "opentype/GsrLookup.h"

namespace Vantri {

constinit const CRuntimeClass CGsrContextualGlyphIndex::s_runtimeClass =
    MakeRuntimeClass<CGsrContextualGlyphIndex, CGsrBase>("Vantri::CGsrContextualGlyphIndex");

namespace {

// A test of glyph ids against the rule's values.
auto GlyphTest(const CGsrContextRule& rule) {
    // Holds the rule by reference, so it is good only while the rule lives. k needs no check, as
    // the matchers are given the sizes of these same vectors.
    return [&rule](GsrContext::Segment segment, int k, int glyph) {
        const std::vector<WORD>& values = segment == GsrContext::Backtrack ? rule.backtrack
                                          : segment == GsrContext::Input   ? rule.input
                                                                        : rule.lookahead;
        return glyph == int(values[std::size_t(k)]);
    };
}

} // namespace

CGsrContextualGlyphIndex::CGsrContextualGlyphIndex(CGsrCoverage* coverage) : m_coverage(coverage) {
    // The lists are sized once, here, from the coverage as it is now, so its ranges must already
    // be in. Without a coverage there are no lists, and AddRule drops what it is given.
    m_rules.resize(coverage != nullptr ? coverage->GetGlyphCount() : 0);
}

CGsrContextualGlyphIndex::~CGsrContextualGlyphIndex() = default;

void CGsrContextualGlyphIndex::AddRule(std::vector<WORD> backtrack, std::vector<WORD> input,
                                       std::vector<WORD> lookahead, std::vector<CGsrSubstitution> records) {
    // If glyphs 40, 41 and 42 have the indices 0, 1 and 2, a rule with input {41, 7} goes to list
    // 1. An empty input gives -1 before front() could be read.
    const int index = !input.empty() && m_coverage ? m_coverage->Find(input.front()) : -1;
    if (index < 0 || index >= int(m_rules.size()))
        return;
    m_rules[std::size_t(index)].push_back({std::move(backtrack), std::move(input), std::move(lookahead), std::move(records)});
}

const std::vector<CGsrContextRule>* CGsrContextualGlyphIndex::RulesOf(int glyph) const {
    const int index = m_coverage ? m_coverage->Find(glyph) : -1;
    // A covered glyph without rules gets its empty list, not null; the matchers find nothing in
    // either.
    return index >= 0 && index < int(m_rules.size()) ? &m_rules[std::size_t(index)] : nullptr;
}

double CGsrContextualGlyphIndex::GetCost() const {
    double cost = 0;
    for (const auto& rules : m_rules) {
        for (const CGsrContextRule& rule : rules)
            cost += rule.GetCost();
    }
    return cost;
}

CString CGsrContextualGlyphIndex::Describe(const ZKTrueTypeUnicodeCMap& map, int maxLength) const {
    CString description;
    for (const auto& rules : m_rules) {
        for (const CGsrContextRule& rule : rules) {
            // The three segments are joined in their stored order and turned into text together,
            // so one failure in TextOf leaves out the whole rule, and the next one is tried.
            std::vector<WORD> glyphs(rule.backtrack);
            glyphs.insert(glyphs.end(), rule.input.begin(), rule.input.end());
            glyphs.insert(glyphs.end(), rule.lookahead.begin(), rule.lookahead.end());
            CString text;
            if (!TextOf(map, glyphs, text))
                continue;
            if (!AppendWithin(description, text, maxLength))
                return description;
        }
    }
    return description;
}

void CGsrContextualGlyphIndex::PrepareCoverage(const ZKTrueTypeUnicodeCMap&) {
    if (m_coverage)
        m_coverage->BuildBitmap();
    // Shares the coverage that RulesOf searches, so glyphs let through as first glyphs are those
    // that have an index here.
    m_firstGlyphs = m_coverage;
}

bool CGsrContextualGlyphIndex::Apply(CLinePart* line, iterator begin, iterator& it, iterator end,
                                     OpenTypeFeature::Type feature) const {
    // GlyphTest itself is passed and called once for each rule tried. `it` is read first and must
    // not be the end.
    const auto [rule, lastInput] = GsrContext::FirstMatch(RulesOf(GlyphOf(*it)), *line, it, end, GlyphTest);
    if (rule == nullptr)
        return false;
    ApplySubstitutions(rule->records, line, begin, it, end, feature, lastInput, int(rule->input.size()));
    return true;
}

bool CGsrContextualGlyphIndex::ApplyToGlyphIds(int& counter, const WORD* first, const WORD* end,
                                               const WORD*& position) const {
    const auto [rule, last] = GsrContext::FirstMatchIds(RulesOf(*position), first, end, position, GlyphTest);
    if (rule == nullptr)
        return false;
    // Counting comes before the move because the nested lookups start at the first input id;
    // afterwards position rests on the last input id, which for a single input is where it was.
    GsrContext::ApplyRecordsToGlyphIds(rule->records, counter, first, end, position);
    position = last;
    return true;
}

} // namespace Vantri
