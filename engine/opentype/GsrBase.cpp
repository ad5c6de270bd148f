/*
 * Makes the line changes that the substitution kinds ask for and holds what they share, such as
 * the two attribute deltas and the description of covered glyphs. Substitute draws on the apply
 * budget, then either hands the change to the pass open on the part or edits the line itself with
 * sets from CGsrAttsCache, which takes its deltas from here. ApplySubstitutions runs nested
 * lookups, which can change the line under it, so it works out its positions again for each
 * record.
 */
#include "opentype/GsrBase.h"

#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"
#include "base/Locks.h"
#include "common/AssertFailed.h"
#include "opentype/GsrApplyBudget.h"
#include "opentype/GsrAttsCache.h"
#include "opentype/GsrContextRule.h"
#include "opentype/GsrLookup.h"
#include "opentype/GsrPass.h"
#include "opentype/Reports.h"

#include <algorithm>
#include <atomic>

namespace Vantri {

constinit const CRuntimeClass CGsrBase::s_runtimeClass = MakeRuntimeClass<CGsrBase, ZKObject>("Vantri::CGsrBase");

namespace {

// The lock covers the making of both deltas; `made` is set after them, so a thread that sees it
// true may read them without the lock.
struct CSharedDeltas {
    ZKCriticalSection lock;
    Kernel::CValuePtr<CGlyphAttsDelta> substitution;
    Kernel::CValuePtr<CGlyphAttsDelta> substituted;
    std::atomic<bool> made{false};
};

CSharedDeltas& SharedDeltas() {
    static CSharedDeltas s_deltas;
    return s_deltas;
}

Kernel::CValuePtr<CGlyphAttsDelta> MakeBoolDelta(std::initializer_list<GlyphBool::Type> types) {
    const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
    for (GlyphBool::Type type : types)
        delta->Add(type, true);
    return Kernel::CValuePtr<CGlyphAttsDelta>(delta->GetImmutable());
}

// The mark changes neither whether the state is logical nor its small capitals, so the part's
// counts stay as they are and the state only takes the set.
void MarkSubstituted(CLayGlyphState& state) {
    const CGlyphAtts* atts = CGsrAttsCache::GetSubstituted(state.GetAtts());
    // An unchanged pointer means the state already carries the mark, so there is no count to move.
    if (atts == state.GetAtts())
        return;
    // The state's reference is moved by hand: the new set is counted before the old one is
    // released, and a missing step would leak a set or free one still in use.
    atts->AddRef();
    state.GetAtts()->Release();
    state.SetAtts(atts);
}

} // namespace

CGsrBase::~CGsrBase() = default;

// Checks twice: the acquire load pairs with the release store below, so later calls skip the lock,
// and the second check stops a thread that waited for the lock from making the deltas again. That
// check can be relaxed because the lock already orders it.
void CGsrBase::InitSharedDeltas() {
    CSharedDeltas& deltas = SharedDeltas();
    if (deltas.made.load(std::memory_order_acquire))
        return;
    ZKRecursiveLock hold(&deltas.lock, true);
    if (deltas.made.load(std::memory_order_relaxed))
        return;
    deltas.substitution = MakeBoolDelta({GlyphBool::IsLayoutOnly, GlyphBool::IsLaySubstitution});
    deltas.substituted = MakeBoolDelta({GlyphBool::IsLaySubstituted});
    deltas.made.store(true, std::memory_order_release);
}

const CGlyphAttsDelta* CGsrBase::GetSubstitutionDelta() {
    InitSharedDeltas();
    return SharedDeltas().substitution.get();
}

const CGlyphAttsDelta* CGsrBase::GetSubstitutedDelta() {
    InitSharedDeltas();
    return SharedDeltas().substituted.get();
}

double CGsrBase::GetCost() const { return m_firstGlyphs ? double(m_firstGlyphs->GetGlyphCount()) : 0.0; }

CString CGsrBase::Describe(const ZKTrueTypeUnicodeCMap& map, int maxLength) const {
    CString description;
    if (!m_firstGlyphs)
        return description;
    // Sorts a copy, so the coverage keeps its own range order.
    std::vector<CGsrCoverage::CRange> ranges = m_firstGlyphs->GetRanges();
    std::stable_sort(ranges.begin(), ranges.end(), [](const CGsrCoverage::CRange& a, const CGsrCoverage::CRange& b) {
        return a.firstIndex < b.firstIndex;
    });
    for (const CGsrCoverage::CRange& range : ranges) {
        for (int glyph = range.first; glyph <= range.last; ++glyph) {
            const WCHAR ch = map.GetUnicode(UINT(glyph));
            if (ch == 0)
                continue;
            // Reserves room for a space and a character, even for the first one. With maxLength 5,
            // "a b" is reached and the next character stops at 3 + 2.
            if (description.GetLength() + 2 >= maxLength)
                return description;
            if (!description.IsEmpty())
                description += u' ';
            description += ch;
        }
    }
    return description;
}

void CGsrBase::AddToLookup(CGsrLookup* lookup) { lookup->Append(this, CGsrCoverage::Union(lookup->GetFirstGlyphCoverage(), m_firstGlyphs)); }

// Replacing two states at index 4 by one substitute puts the substitute at 4, marks the old
// states, now at 5 and 6, and answers 6. A caller must go on from the answer, since its own
// iterators may no longer fit the line.
CGsrBase::iterator CGsrBase::Substitute(CLinePart* line, iterator at, int replaceCount,
                                        const Kernel::CPtr<CGlyph>* substitutes, int count) {
    if (!CGsrApplyBudget::TakeInsertions(count))
        return at;
    if (CGsrPass* pass = CGsrPass::Of(*line))
        return line->begin() + pass->Substitute(int(at - line->begin()), replaceCount, substitutes, count);
    const CGsrAttsCache::CScope cache;
    // Read before the first insertion, while `at` still names the original state; after that only
    // the index is used. The open scope keeps the derived set alive through the loops.
    const CGlyphAtts* atts = CGsrAttsCache::GetSubstitution(at->GetAtts());
    int index = int(at - line->begin());
    for (int i = 0; i < count; ++i)
        line->Insert(line->begin() + index++, substitutes[i].get(), atts);
    for (int k = 0; k < replaceCount && index < line->size(); ++k) {
        const iterator state = line->begin() + index;
        if (state->Get(GlyphBool::IsLaySubstitution)) {
            // The index stays put, because the next state moves into the deleted one's place.
            line->Delete(state, state + 1);
        } else {
            MarkSubstituted(*state);
            ++index;
        }
    }
    return line->begin() + (index - 1);
}

void CGsrBase::ApplySubstitutions(const std::vector<CGsrSubstitution>& records, CLinePart* line, iterator begin,
                                  iterator& it, iterator end, OpenTypeFeature::Type feature, iterator lastInput,
                                  int inputCount) {
    // Nested lookups insert and delete states: positions are kept as distances that they leave alone.
    const auto behind = line->end() - lastInput;
    const auto firstIndex = it - line->begin();
    const auto beginIndex = begin - line->begin();
    const auto endFromBack = line->end() - end;
    for (const CGsrSubstitution& record : records) {
        // An index outside the matched input would reach a glyph the context never tested.
        if (record.sequenceIndex >= inputCount || !record.lookup)
            continue;
        const iterator runEnd = line->end() - endFromBack;
        iterator at = line->begin() + firstIndex;
        if (at >= runEnd)
            break;
        // Counts input glyphs, stepping over states already replaced. After f and i became a
        // ligature, the line holds ligature, f, i, t, and sequence index 1 leads from the ligature
        // to t.
        for (int k = 0; k < record.sequenceIndex && at != runEnd; ++k) {
            do
                ++at;
            while (at != runEnd && IsSubstituted(*at));
        }
        // Only this record is dropped, as a later one may name an earlier position; a spent budget
        // below ends them all.
        if (at == runEnd)
            continue;
        if (!CGsrApplyBudget::TakeNestedApply())
            break;
        record.lookup->Apply(line, line->begin() + beginIndex, runEnd, feature, at);
    }
    // In a line of 10 states with the last input at 6, the distance is 4; after one insertion
    // before it, 11 - 4 finds it at 7.
    it = line->end() - behind;
}

bool CGsrBase::TextOf(const ZKTrueTypeUnicodeCMap& map, const std::vector<WORD>& glyphs, CString& text) {
    text.Empty();
    return map.GetString(glyphs.data(), int(glyphs.size()), text, u'?');
}

// The space is counted even when the description is empty, so a first text of 4 characters does
// not fit a maxLength of 5. A refused text leaves the description as it was.
bool CGsrBase::AppendWithin(CString& description, const CString& text, int maxLength) {
    if (description.GetLength() + text.GetLength() + 1 >= maxLength)
        return false;
    if (!description.IsEmpty())
        description += u' ';
    description += text;
    return true;
}

bool CGsrBase::GetProperties(IClassProperty* node) const { return Kernel::CRefCount::GetProperties(node); }

bool CGsrBase::SetProperties(IClassProperty*) {
    Verify(false, c_gsrBaseNotLoadable);
    return true;
}

} // namespace Vantri
