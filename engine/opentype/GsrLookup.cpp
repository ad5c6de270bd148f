/*
 * Applies one feature's lookup at a single state of a line or a single glyph id. The subtables are
 * asked in the order they were appended, and the first that acts ends the search. Cheap tests come
 * before them: the set of possible first glyphs, the budget for insertions, and for some features
 * the state's place in its word or line. Apply makes all these tests itself; ApplyInPass leaves
 * out those it can do without.
 */
#include "opentype/GsrLookup.h"

#include "attributes/PropertyHelpers.h"
#include "common/AssertFailed.h"
#include "opentype/GsrApplyBudget.h"
#include "opentype/Reports.h"

#include <algorithm>

namespace Vantri {

constinit const CRuntimeClass CGsrLookup::s_runtimeClass =
    MakeRuntimeClass<CGsrLookup, ZKObject>("Vantri::CGsrLookup");

namespace {

constexpr OpenTypeFeature::Type c_init = OpenTypeFeature::MakeTag("init");
constexpr OpenTypeFeature::Type c_medi = OpenTypeFeature::MakeTag("medi");
constexpr OpenTypeFeature::Type c_fina = OpenTypeFeature::MakeTag("fina");
constexpr OpenTypeFeature::Type c_falt = OpenTypeFeature::MakeTag("falt");

// Must name every feature that PassesPosition decides on: ApplyInPass skips that test for any
// other.
bool IsPositional(OpenTypeFeature::Type feature) {
    return feature == c_init || feature == c_medi || feature == c_fina || feature == c_falt;
}

// The nearest state on that side that is not a substitute is a letter or digit.
template <class Iterator>
bool NearestIsAlNum(Iterator from, Iterator to) {
    // Substitutes are passed over, so the answer rests on the text's own states. If there are none
    // on that side the answer is false, which makes the edge of a line the edge of a word.
    for (Iterator p = from; p != to; ++p) {
        if (!p->Get(GlyphBool::IsLaySubstitution))
            return p->IsAlNum();
    }
    return false;
}

} // namespace

// Starts with the empty coverage instead of null, so that ApplyToGlyphIds can ask it without a
// test.
CGsrLookup::CGsrLookup() : m_firstGlyphs(CGsrCoverage::GetEmpty()) {}

CGsrLookup::CGsrLookup(ULONG index, OpenTypeFeature::Type feature, CGsrBase* subtable)
    : m_feature(feature), m_index(index), m_firstGlyphs(CGsrCoverage::GetEmpty()), m_positional(IsPositional(feature)) {
    if (subtable != nullptr)
        subtable->AddToLookup(this);
}

CGsrLookup::~CGsrLookup() = default;

void CGsrLookup::Append(CGsrBase* subtable, Kernel::CPtr<CGsrCoverage> firstGlyphs) {
    m_subtables.emplace_back(subtable);
    const int most = subtable->GetMostInsertions();
    // A negative number means no known limit, and it sticks: 1 followed by 2 gives 2, but once a
    // -1 has come the result stays -1 whatever follows.
    m_mostInsertions = most < 0 || m_mostInsertions < 0 ? -1 : std::max(m_mostInsertions, most);
    // Replaces the set and does not add to it, so the caller must pass one that also covers the
    // first glyphs of the earlier subtables; otherwise ApplyToGlyphIds would pass those glyphs by.
    // Null becomes the empty coverage.
    m_firstGlyphs = firstGlyphs ? std::move(firstGlyphs) : Kernel::CPtr<CGsrCoverage>(CGsrCoverage::GetEmpty());
}

bool CGsrLookup::Apply(CLinePart* line, iterator begin, iterator end, OpenTypeFeature::Type feature,
                       iterator& it) const {
    // The replaced mark first: it costs a bit of the set, the glyph id a look-up in the font.
    if (!MayStartAt(*it))
        return false;
    // Lives until the return, so the scope is still open while the subtables run. The position is
    // tested after the budget, as it may walk along the line.
    const CGsrApplyBudget::CScope budget(*line);
    if (!budget.CanApply() || !PassesPosition(*line, it, feature))
        return false;
    return ApplySubtables(line, begin, end, feature, it);
}

bool CGsrLookup::ApplyInPass(CLinePart* line, iterator begin, iterator end, iterator& it) const {
    // An outermost application's budget starts empty and holds c_minSteps insertions at least.
    const bool withinAnyBudget = m_mostInsertions >= 0 && m_mostInsertions <= CGsrApplyBudget::c_minSteps;
    // An unknown number of insertions, -1, or one above c_minSteps takes the full way through
    // Apply. The short way below tests neither MayStartAt nor the budget, so it suits only a state
    // the caller has already found fit to start at.
    if (!withinAnyBudget)
        return Apply(line, begin, end, m_feature, it);
    if (m_positional && !PassesPosition(*line, it, m_feature))
        return false;
    return ApplySubtables(line, begin, end, m_feature, it);
}

bool CGsrLookup::ApplySubtables(CLinePart* line, iterator begin, iterator end, OpenTypeFeature::Type feature,
                                iterator& it) const {
    // Stops at the first subtable that acts, so the order of Append decides which wins. `it` is
    // passed by reference and stays where that subtable leaves it.
    return std::any_of(m_subtables.begin(), m_subtables.end(), [&](const Kernel::CPtr<CGsrBase>& subtable) {
        return subtable->Apply(line, begin, it, end, feature);
    });
}

bool CGsrLookup::PassesPosition(const CLinePart& line, const_iterator at, OpenTypeFeature::Type feature) const {
    if (feature == c_init)
        return IsWordStart(line, at);
    if (feature == c_fina)
        return IsWordEnd(line, at);
    // Needs a letter or digit on both sides: in "abc" only b passes, a being a word start and c a
    // word end.
    if (feature == c_medi)
        return !IsWordStart(line, at) && !IsWordEnd(line, at);
    if (feature == c_falt)
        return IsLineEnd(line, at);
    return true;
}

bool CGsrLookup::IsWordStart(const CLinePart& line, const_iterator at) {
    using Reverse = std::reverse_iterator<const_iterator>;
    // A reverse iterator made from `at` reads the state before it, so the state itself is not
    // asked. At the line's beginning the range is empty and the answer is true.
    return !NearestIsAlNum(Reverse(at), Reverse(line.begin()));
}

bool CGsrLookup::IsWordEnd(const CLinePart& line, const_iterator at) { return !NearestIsAlNum(at + 1, line.end()); }

bool CGsrLookup::IsLineEnd(const CLinePart& line, const_iterator at) {
    // Starts behind the state, so its own break does not count. A marking state that is no
    // substitute is tested before the break, so it denies the line end even if it carries a break
    // itself. Running out of states counts as a line end.
    for (const_iterator p = at + 1; p != line.end(); ++p) {
        if (p->Get(GlyphMask::Marking) && !p->Get(GlyphBool::IsLaySubstitution))
            return false;
        if (p->IsParagraphEnd() || p->GetBreakType() != Break::None)
            return true;
    }
    return true;
}

bool CGsrLookup::ApplyToGlyphIds(int& counter, const WORD* first, const WORD* end, const WORD*& position) const {
    // One bitmap test turns away glyphs that no subtable starts with. The position is not tested
    // here, as there is no line to look at.
    if (!m_firstGlyphs->IsCovered(*position))
        return false;
    return std::any_of(m_subtables.begin(), m_subtables.end(), [&](const Kernel::CPtr<CGsrBase>& subtable) {
        return subtable->ApplyToGlyphIds(counter, first, end, position);
    });
}

bool CGsrLookup::ActsOnlyAhead(OpenTypeFeature::Type feature) const {
    // One subtable that looks elsewhere makes the whole lookup answer false; a lookup without
    // subtables answers true.
    return std::all_of(m_subtables.begin(), m_subtables.end(),
                       [feature](const Kernel::CPtr<CGsrBase>& subtable) { return subtable->ActsOnlyAhead(feature); });
}

int CGsrLookup::GetMaxAlternates() const {
    int most = 0;
    for (const Kernel::CPtr<CGsrBase>& subtable : m_subtables)
        most = std::max(most, subtable->GetMaxAlternates());
    return most;
}

bool CGsrLookup::GetProperties(IClassProperty* node) const {
    Kernel::CRefCount::GetProperties(node);
    // Without a node only the base call is made, and the answer is still true.
    if (node == nullptr)
        return true;
    WriteVariantProperty(node, u"Feature", OpenTypeFeature::ToVariant(m_feature));
    WriteUIntProperty(node, u"Index", m_index);
    for (const Kernel::CPtr<CGsrBase>& subtable : m_subtables)
        WriteObject(node, u"Rules", subtable.get());
    return true;
}

bool CGsrLookup::SetProperties(IClassProperty*) {
    Verify(false, c_gsrLookupNotLoadable);
    return true;
}

} // namespace Vantri
