/*
 * Finds the set of alternates for a glyph through its coverage index and puts the chosen one into
 * the line. Apply and ApplyToGlyphIds both go through SetOf, so they agree on which glyphs are
 * covered; Apply then lets Choose pick and Substitute change the line. PrepareCoverage hands the
 * coverage to the base class, whose cost and description are empty until it has run.
 */
#include "opentype/GsrAlternate.h"

#include "attributes/OpenTypeAtt.h"
#include "attributes/PropertyHelpers.h"
#include "common/FormatString.h"
#include "layout/Column.h"
#include "model/glyphs/Glyph.h"

#include <algorithm>

namespace Vantri {

constinit const CRuntimeClass CGsrAlternate::s_runtimeClass =
    MakeRuntimeClass<CGsrAlternate, CGsrBase>("Vantri::CGsrAlternate");

namespace {

constexpr OpenTypeFeature::Type c_rand = OpenTypeFeature::MakeTag("rand");

// Where the part stands in its column's list and the column's index; 0 and 0 outside a column.
std::pair<UINT, UINT> PlaceOf(const CLinePart& line) {
    const CColumn* column = line.GetColumn();
    if (column == nullptr)
        return {0, 0};
    const auto at = std::find(column->begin(), column->end(), &line);
    const UINT place = at != column->end() ? UINT(at - column->begin()) : 0;
    return {place, UINT(column->GetIndex())};
}

} // namespace

CGsrAlternate::CGsrAlternate(CGsrCoverage* coverage, std::vector<CGlyphList> sets)
    : m_coverage(coverage), m_sets(std::move(sets)) {}

CGsrAlternate::~CGsrAlternate() = default;

int CGsrAlternate::GetMaxAlternates() const {
    std::size_t most = 0;
    for (const CGlyphList& set : m_sets)
        most = std::max(most, set.size());
    return int(most);
}

void CGsrAlternate::PrepareCoverage(const ZKTrueTypeUnicodeCMap&) { m_firstGlyphs = m_coverage; }

const CGsrBase::CGlyphList* CGsrAlternate::SetOf(int glyph) const {
    const int index = m_coverage ? m_coverage->Find(glyph) : -1;
    // A coverage index past the last set counts as not covered, so a coverage longer than the list
    // of sets cannot read beyond it.
    return index >= 0 && index < int(m_sets.size()) ? &m_sets[std::size_t(index)] : nullptr;
}

UINT CGsrAlternate::Choose(const CLinePart& line, const_iterator at, OpenTypeFeature::Type feature, UINT size) {
    UINT n = 0;
    // The cast comes before the cap, so a negative value turns into a huge one and ends at the
    // last alternate: -1 with 3 alternates gives 3.
    if (const COpenTypeAtt* settings = at->GetAtts()->GetCache().GetOpenTypeAtt())
        n = std::min(UINT(settings->GetValue(feature, 0)), size);
    if (feature != c_rand)
        return n;
    const auto [place, column] = PlaceOf(line);
    const UINT s = UINT(at - line.begin());
    // With state 3, place 0, column 0, value 1 and 3 alternates, h is 238522 and h % 4 is 2, the
    // second alternate. A remainder of 0 keeps the glyph.
    const UINT h = ((s * 43u + place) * 43u + column) * 43u + n;
    return h % (size + 1u);
}

bool CGsrAlternate::ActsOnlyAhead(OpenTypeFeature::Type feature) const { return feature != c_rand; }

bool CGsrAlternate::Apply(CLinePart* line, iterator, iterator& it, iterator, OpenTypeFeature::Type feature) const {
    const CGlyphList* set = SetOf(GlyphOf(*it));
    if (set == nullptr)
        return false;
    // An empty set still counts as handled, unlike an uncovered glyph, though nothing changes.
    if (set->empty())
        return true;
    const UINT choice = Choose(*line, it, feature, UINT(set->size()));
    if (choice != 0)
        it = Substitute(line, it, 1, &(*set)[choice - 1], 1);
    return true;
}

// Counts a covered glyph that has alternates whatever the settings would choose, as there is no
// line to read them from.
bool CGsrAlternate::ApplyToGlyphIds(int& counter, const WORD*, const WORD*, const WORD*& position) const {
    const CGlyphList* set = SetOf(*position);
    if (set == nullptr)
        return false;
    if (!set->empty())
        ++counter;
    return true;
}

bool CGsrAlternate::GetProperties(IClassProperty* node) const {
    CGsrBase::GetProperties(node);
    if (!m_coverage)
        return true;
    for (const CGsrCoverage::CRange& range : m_coverage->GetRanges()) {
        for (int glyph = range.first; glyph <= range.last; ++glyph) {
            CString text = ZKFormatString(u"%d => ", glyph);
            if (const CGlyphList* set = SetOf(glyph)) {
                for (const Kernel::CPtr<CGlyph>& alternate : *set)
                    text += alternate->GetDescription() + u" ";
            }
            WriteListProperty(node, u"Rule", text);
        }
    }
    return true;
}

} // namespace Vantri
