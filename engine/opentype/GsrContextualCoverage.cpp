/*
 * Matches a single rule whose positions are coverages and, when it matches, runs its records.
 * PrepareCoverage chooses the glyphs a match can start with; Apply and ApplyToGlyphIds then give
 * the same test, Covers, to the shared matchers, one walking the states of a line part and the
 * other plain glyph ids. Cost and description are worked out from the same three coverage lists.
 */
#include "opentype/GsrContextualCoverage.h"

#include "attributes/PropertyHelpers.h"
#include "opentype/GsrLookup.h"

#include <algorithm>

namespace Vantri {

constinit const CRuntimeClass CGsrContextualCoverage::s_runtimeClass =
    MakeRuntimeClass<CGsrContextualCoverage, CGsrBase>("Vantri::CGsrContextualCoverage");

CGsrContextualCoverage::CGsrContextualCoverage(CCoverageList input, std::vector<CGsrSubstitution> records)
    : m_input(std::move(input)), m_records(std::move(records)) {}

CGsrContextualCoverage::CGsrContextualCoverage(CCoverageList backtrack, CCoverageList input, CCoverageList lookahead,
                                               std::vector<CGsrSubstitution> records)
    : m_backtrack(std::move(backtrack)), m_input(std::move(input)), m_lookahead(std::move(lookahead)),
      m_records(std::move(records)) {}

CGsrContextualCoverage::~CGsrContextualCoverage() = default;

double CGsrContextualCoverage::GetCost() const {
    if (m_records.empty())
        return 0.0;
    // The product is kept in a double because glyph counts multiply quickly: two coverages of
    // 65536 glyphs already give 2^32, past a 32-bit int. An empty list leaves the product as it
    // is, while a coverage without glyphs makes it 0.
    double cost = 1.0;
    for (const CCoverageList* list : {&m_backtrack, &m_input, &m_lookahead}) {
        for (const Kernel::CPtr<CGsrCoverage>& coverage : *list)
            cost *= double(coverage->GetGlyphCount());
    }
    return cost;
}

// One list of characters per coverage, backtrack in reading order; then text k takes character
// k of every list, counted round in the shorter ones.
CString CGsrContextualCoverage::Describe(const ZKTrueTypeUnicodeCMap& map, int maxLength) const {
    const auto charactersOf = [&map, maxLength](const CGsrCoverage& coverage) {
        std::vector<CGsrCoverage::CRange> ranges = coverage.GetRanges();
        // Sorts a copy by first coverage index, so the characters come in coverage order and the
        // coverage's own ranges stay as they are.
        std::stable_sort(ranges.begin(), ranges.end(),
                         [](const auto& a, const auto& b) { return a.firstIndex < b.firstIndex; });
        CString characters;
        for (const CGsrCoverage::CRange& range : ranges) {
            for (int glyph = range.first; glyph <= range.last && characters.GetLength() < maxLength; ++glyph) {
                // Glyphs the map gives no character for are skipped and don't count towards
                // maxLength.
                if (const WCHAR ch = map.GetUnicode(UINT(glyph)))
                    characters += ch;
            }
        }
        return characters;
    };
    std::vector<CString> lists;
    // Backtrack is stored with the glyph nearest the input first, so it is walked from the back to
    // read left to right.
    for (auto it = m_backtrack.rbegin(); it != m_backtrack.rend(); ++it)
        lists.push_back(charactersOf(**it));
    for (const CCoverageList* list : {&m_input, &m_lookahead}) {
        for (const Kernel::CPtr<CGsrCoverage>& coverage : *list)
            lists.push_back(charactersOf(*coverage));
    }
    CString description;
    int longest = 0;
    for (const CString& list : lists) {
        // A position without any character can't be shown, so there is no description at all. This
        // also keeps the remainder below from dividing by a length of 0.
        if (list.IsEmpty())
            return description;
        longest = std::max(longest, list.GetLength());
    }
    // Lists "ab" and "xyz" give three texts: "ax", "by" and, with the first list starting again,
    // "az".
    for (int k = 0; k < longest; ++k) {
        CString text;
        for (const CString& list : lists)
            text += list[k % list.GetLength()];
        if (!AppendWithin(description, text, maxLength))
            break;
    }
    return description;
}

void CGsrContextualCoverage::PrepareCoverage(const ZKTrueTypeUnicodeCMap&) {
    if (!m_input.empty()) {
        m_firstGlyphs = m_input.front();
        return;
    }
    // With no input coverage nothing narrows the first glyph, so a coverage of the whole 16-bit
    // range, 0 to 65535, is made for it.
    Kernel::CPtr<CGsrCoverage> all = new CGsrCoverage();
    all->AddRange(0, 0xFFFF, 0);
    all->BuildBitmap();
    m_firstGlyphs = all;
}

// k counts from 0 within its own segment and isn't checked here; it stays in range because both
// callers pass the list sizes to the matcher as its counts.
bool CGsrContextualCoverage::Covers(GsrContext::Segment segment, int k, int glyph) const {
    const CCoverageList& list = segment == GsrContext::Backtrack ? m_backtrack
                                : segment == GsrContext::Input   ? m_input
                                                              : m_lookahead;
    return list[std::size_t(k)]->IsCovered(glyph);
}

bool CGsrContextualCoverage::Apply(CLinePart* line, iterator begin, iterator& it, iterator end,
                                   OpenTypeFeature::Type feature) const {
    const auto test = [this](GsrContext::Segment segment, int k, int glyph) { return Covers(segment, k, glyph); };
    const iterator lastInput = GsrContext::Match(*line, it, end, int(m_backtrack.size()), int(m_input.size()),
                                                 int(m_lookahead.size()), test);
    if (lastInput == line->end())
        return false;
    ApplySubstitutions(m_records, line, begin, it, end, feature, lastInput, int(m_input.size()));
    return true;
}

bool CGsrContextualCoverage::ApplyToGlyphIds(int& counter, const WORD* first, const WORD* end,
                                             const WORD*& position) const {
    const auto test = [this](GsrContext::Segment segment, int k, int glyph) { return Covers(segment, k, glyph); };
    const WORD* last = GsrContext::MatchIds(first, end, position, int(m_backtrack.size()), int(m_input.size()),
                                            int(m_lookahead.size()), test);
    if (last == nullptr)
        return false;
    // The records are counted while position is still on the first input id; only then does it
    // move to the last one, not past it. Three inputs matched from index 5 leave it at index 7.
    GsrContext::ApplyRecordsToGlyphIds(m_records, counter, first, end, position);
    position = last;
    return true;
}

bool CGsrContextualCoverage::GetProperties(IClassProperty* node) const {
    CGsrBase::GetProperties(node);
    // A null node is accepted: the base has been asked, nothing more is written and the answer is
    // still true.
    if (node == nullptr)
        return true;
    const std::pair<const WCHAR*, const CCoverageList*> lists[] = {
        {u"Backtracks", &m_backtrack}, {u"Inputs", &m_input}, {u"Lookaheads", &m_lookahead}};
    for (const auto& [name, list] : lists) {
        // Each coverage gets a child of its own, so several children can carry the same name, in
        // list order.
        for (const Kernel::CPtr<CGsrCoverage>& coverage : *list)
            coverage->WriteRanges(node->AddChild(name));
    }
    for (const CGsrSubstitution& record : m_records)
        WriteObject(node, u"Substitutions", record.lookup.get());
    return true;
}

} // namespace Vantri
