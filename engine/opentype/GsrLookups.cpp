#include "opentype/GsrLookups.h"

#include "attributes/PropertyHelpers.h"
#include "common/AssertFailed.h"
#include "model/glyphs/Glyph.h"
#include "opentype/GsrAttsCache.h"
#include "opentype/GsrPass.h"
#include "opentype/Reports.h"

#include <algorithm>
#include <array>

namespace Vantri {

constinit const CRuntimeClass CGsrLookups::s_runtimeClass =
    MakeRuntimeClass<CGsrLookups, ZKObject>("Vantri::CGsrLookups");

namespace {

constexpr OpenTypeFeature::Type c_falt = OpenTypeFeature::MakeTag("falt");

// `falt` after everything else, so that a final form is chosen from what the other features made.
bool ComesBefore(const Kernel::CPtr<const CGsrLookup>& a, const Kernel::CPtr<const CGsrLookup>& b) {
    const bool aFalt = a->GetFeature() == c_falt;
    const bool bFalt = b->GetFeature() == c_falt;
    if (aFalt != bFalt)
        return bFalt;
    return a->GetIndex() < b->GetIndex();
}

using iterator = CLinePart::iterator;

// Sets that differ only in what never changes a glyph's shape (spelling status, the layout marks)
// shape alike; the object test first, as neighbouring states mostly share their set.
bool ShapesAlike(const CGlyphAtts* a, const CGlyphAtts* b) {
    return a == b || a->GetCache().IsEqualIgnoreTrivial(b->GetCache());
}

iterator RunEnd(iterator from, iterator end) {
    const CGlyphAtts* atts = from->GetAtts();
    return std::find_if(from + 1, end, [atts](const CLayGlyphState& state) { return !ShapesAlike(state.GetAtts(), atts); });
}

// Where the drop cap of the part ends, or the part's first state when it has none.
iterator DropCapEnd(CLinePart* line) {
    const bool hasDropCap = line->GetParaAtts()->GetDropCapType() != DropCap::None &&
                            line->GetFirstInFormattingParagraph() == line && line->IsParagraphFormattable();
    if (!hasDropCap)
        return line->begin();
    const CLinePart& part = *line;
    return line->begin() + (part.GetDropCapEnd(part.GetDropCapBegin()) - part.begin());
}

// The lookup over the run with its insertions and deletions made at the end, in one walk: the
// states do not move while it runs, so the run's ends stay where they are.
void ApplyInOnePass(CLinePart* line, const CGsrLookup& lookup, std::ptrdiff_t first, std::ptrdiff_t behind) {
    CGsrPass pass(*line);
    const iterator begin = line->begin() + first;
    const iterator end = line->end() - behind;
    // Most states start nothing: they are turned away without a call.
    const CGsrCoverage::CBitmapView firstGlyphs = lookup.GetFirstGlyphCoverage()->GetBitmapView();
    CGsrBase::CGlyphIds ids;
    for (iterator it = begin; it != end; ++it) {
        if (CGsrLookup::MayStartAt(*it, firstGlyphs, ids))
            lookup.ApplyInPass(line, begin, end, it);
    }
    pass.Finish();
}

bool IsFreeSubstitute(const CLayGlyphState& state) {
    return state.Get(GlyphBool::IsLaySubstitution) && !state.Get(GlyphBool::IsLaySubstituted);
}

bool HasNoWidth(const CLayGlyphState& state) {
    return CGlyph::GetABCWidth(state.GetGlyph()->GetABCWidths(state.GetAtts())) == 0;
}

// HasNoWidth for the few substitutes a part holds again and again, each glyph in each set
// measured once: a substitute's width may cost a search of its set's records. Only while
// the part's states hold the glyphs and sets.
class CNoWidthMemo {
public:
    bool HasNoWidth(const CLayGlyphState& state) {
        for (const CEntry& entry : m_entries) {
            if (entry.glyph == state.GetGlyph() && entry.atts == state.GetAtts())
                return entry.noWidth;
        }
        CEntry& entry = m_entries[m_next];
        m_next = (m_next + 1) % m_entries.size();
        entry = {state.GetGlyph(), state.GetAtts(), Vantri::HasNoWidth(state)};
        return entry.noWidth;
    }

private:
    struct CEntry {
        const CGlyph* glyph = nullptr;
        const CGlyphAtts* atts = nullptr;
        bool noWidth = false;
    };
    std::array<CEntry, 4> m_entries{};
    std::size_t m_next = 0;
};

// A zero-width substitute (a mark a multiple substitution made) belongs after the glyphs it
// replaced, where it is drawn over what precedes it; it moves on as long as replaced ones follow.
void MoveZeroWidthSubstitutes(CLinePart* line) {
    CNoWidthMemo widths;
    for (iterator it = line->begin(); it != line->end() && it + 1 != line->end(); ++it) {
        if (IsFreeSubstitute(*it) && it[1].Get(GlyphBool::IsLaySubstituted) && widths.HasNoWidth(*it))
            std::swap(it[0], it[1]);
    }
}

} // namespace

CGsrLookups::~CGsrLookups() = default;

void CGsrLookups::AddLookup(const CGsrLookup* lookup) {
    m_lookups.emplace_back(lookup);
    if (std::find(m_features.begin(), m_features.end(), lookup->GetFeature()) == m_features.end())
        m_features.push_back(lookup->GetFeature());
}

void CGsrLookups::OnComplete() {
    std::stable_sort(m_lookups.begin(), m_lookups.end(), ComesBefore);
    const auto sameIndex = [](const Kernel::CPtr<const CGsrLookup>& a, const Kernel::CPtr<const CGsrLookup>& b) {
        return a->GetIndex() == b->GetIndex();
    };
    m_lookups.erase(std::unique(m_lookups.begin(), m_lookups.end(), sameIndex), m_lookups.end());
}

bool CGsrLookups::Contains(OpenTypeFeature::Type feature) const {
    return std::find(m_features.begin(), m_features.end(), feature) != m_features.end();
}

void CGsrLookups::Apply(CLinePart* line, CLinePart::iterator from) {
    // The part's few sets derive their substitution sets once for all its runs.
    const CGsrAttsCache::CScope cache;
    // A set not measured has no collection: it substitutes nothing.
    const auto applyRun = [line](iterator begin, iterator end) {
        const CGsrLookups* lookups = begin->GetAtts()->GetGsrLookups();
        return lookups != nullptr ? lookups->ApplyToRun(line, begin, end) : end;
    };
    // A drop cap is one run in the set of its first glyph, whatever fonts its glyphs have.
    const auto dropCapEnd = DropCapEnd(line) - line->begin();
    if (from - line->begin() < dropCapEnd)
        from = applyRun(from, line->begin() + dropCapEnd);
    while (from != line->end())
        from = applyRun(from, RunEnd(from, line->end()));
    MoveZeroWidthSubstitutes(line);
}

CLinePart::iterator CGsrLookups::ApplyToRun(CLinePart* line, CLinePart::iterator begin, CLinePart::iterator end) const {
    // Substitutions insert and delete states and may move the storage: the run is kept as the
    // distances from the part's ends, which they leave alone.
    const auto first = begin - line->begin();
    const auto behind = line->end() - end;
    for (const Kernel::CPtr<const CGsrLookup>& lookup : m_lookups) {
        if (lookup->ActsOnlyAhead(lookup->GetFeature()) && !CGsrPass::IsOpen()) {
            ApplyInOnePass(line, *lookup, first, behind);
            continue;
        }
        // A lookup leaves the iterator on the last state it handled: the next match starts behind.
        for (iterator it = line->begin() + first; it != line->end() - behind; ++it)
            lookup->Apply(line, line->begin() + first, line->end() - behind, lookup->GetFeature(), it);
    }
    return line->end() - behind;
}

bool CGsrLookups::GetProperties(IClassProperty* node) const {
    Kernel::CRefCount::GetProperties(node);
    if (node == nullptr)
        return true;
    for (const Kernel::CPtr<const CGsrLookup>& lookup : m_lookups)
        WriteObject(node, u"Lookups", lookup.get());
    return true;
}

bool CGsrLookups::SetProperties(IClassProperty*) {
    Verify(false, c_gsrLookupsNotLoadable);
    return true;
}

} // namespace Vantri
