#include "opentype/GsrPass.h"

#include "attributes/GlyphAtts.h"
#include "model/glyphs/Glyph.h"

#include <algorithm>
#include <vector>

namespace Vantri {

namespace {

struct CInsertion {
    int before = 0;
    CLayGlyphState state;
};

// The sets derived from the set the pass met last, each asked of the cache on first use, and
// the references owed: those the substitutes in `substitution` take, and those the states
// marked in `substituted` moved there from `source`.
struct CDerivedSets {
    const CGlyphAtts* source = nullptr;
    const CGlyphAtts* substitution = nullptr;
    const CGlyphAtts* substituted = nullptr;
    int substitutions = 0;
    int moved = 0;
};

// The glyph the pass inserted last, with its answers as a state keeps them: a run's substitutes
// are mostly one glyph again and again, which is asked once.
struct CSubstituteGlyph {
    const CGlyph* glyph = nullptr;
    DWORD answers = 0;

    DWORD AnswersOf(const CGlyph* of) {
        if (glyph != of)
            *this = CSubstituteGlyph{of, of->GetCompositionAnswers()};
        return answers;
    }
};

struct CPassState {
    std::vector<CInsertion> insertions;
    std::vector<int> deletions;
    std::vector<CLayGlyphState> merged;
    CDerivedSets derived;
    CSubstituteGlyph substitute;
};

thread_local CPassState t_pass;

// Before the cache is asked of another set, which may let go of the sets it holds, and before
// the states' references are read.
void Settle(CDerivedSets& sets) {
    if (sets.substitutions > 0)
        sets.substitution->AddRef(sets.substitutions);
    if (sets.moved > 0) {
        sets.substituted->AddRef(sets.moved);
        sets.source->Release(sets.moved);
    }
    sets.substitutions = 0;
    sets.moved = 0;
}

CDerivedSets& DerivedOf(CDerivedSets& sets, const CGlyphAtts* source) {
    if (sets.source != source) {
        Settle(sets);
        sets = CDerivedSets{source};
    }
    return sets;
}

const CGlyphAtts* SubstitutionOf(CDerivedSets& sets) {
    if (sets.substitution == nullptr)
        sets.substitution = CGsrAttsCache::GetSubstitution(sets.source);
    return sets.substitution;
}

const CGlyphAtts* SubstitutedOf(CDerivedSets& sets) {
    if (sets.substituted == nullptr)
        sets.substituted = CGsrAttsCache::GetSubstituted(sets.source);
    return sets.substituted;
}

} // namespace

CGsrPass::CGsrPass(CLinePart& line) : m_line(line) {
    s_open = this;
    s_line = &line;
    t_pass.insertions.clear();
    t_pass.deletions.clear();
    t_pass.derived = CDerivedSets{};
    t_pass.substitute = CSubstituteGlyph{};
}

CGsrPass::~CGsrPass() {
    Settle(t_pass.derived);
    t_pass.derived = CDerivedSets{};
    for (const CInsertion& insertion : t_pass.insertions) {
        insertion.state.GetGlyph()->Release();
        insertion.state.GetAtts()->Release();
    }
    t_pass.insertions.clear();
    t_pass.deletions.clear();
    s_open = nullptr;
    s_line = nullptr;
}

int CGsrPass::SizeOf(const CLinePart& line) {
    if (Of(line) == nullptr)
        return line.size();
    return line.size() + int(t_pass.insertions.size()) - int(t_pass.deletions.size());
}

int CGsrPass::Substitute(int at, int replaceCount, const Kernel::CPtr<CGlyph>* substitutes, int count) {
    CPassState& pass = t_pass;
    if (count > 0) {
        CDerivedSets& sets = DerivedOf(pass.derived, m_line.GetState(at).GetAtts());
        const CGlyphAtts* atts = SubstitutionOf(sets);
        for (int i = 0; i < count; ++i) {
            CGlyph* glyph = substitutes[i].get();
            pass.insertions.push_back({at, CLayGlyphState(glyph, atts, pass.substitute.AnswersOf(glyph))});
            glyph->AddRef();
        }
        sets.substitutions += count;
    }
    const int last = std::max(at, std::min(at + replaceCount, m_line.size()));
    for (int index = at; index < last; ++index) {
        CLayGlyphState& state = m_line.GetState(index);
        if (state.Get(GlyphBool::IsLaySubstitution)) {
            pass.deletions.push_back(index);
            continue;
        }
        // The mark changes neither whether the state is logical nor its small capitals, so the
        // part's counts stay as they are and the state only takes the set.
        CDerivedSets& sets = DerivedOf(pass.derived, state.GetAtts());
        const CGlyphAtts* marked = SubstitutedOf(sets);
        if (marked == sets.source)
            continue;
        state.SetAtts(marked);
        ++sets.moved;
    }
    return last - 1;
}

namespace {

// The merge's two ends: scratch written through a pointer, or the part's new storage, whose
// room is reserved.
struct CScratchOut {
    CLayGlyphState* out;
    void Copy(const CLayGlyphState* first, const CLayGlyphState* last) { out = std::copy(first, last, out); }
    void Put(const CLayGlyphState& state) { *out++ = state; }
};

struct CStorageOut {
    std::vector<CLayGlyphState>& into;
    void Copy(const CLayGlyphState* first, const CLayGlyphState* last) { into.insert(into.end(), first, last); }
    void Put(const CLayGlyphState& state) { into.push_back(state); }
};

// The part's states from `from` on with what is pending made, written to `out`; answers the
// change in the logical count. Only what comes and goes changes it: a replaced state keeps its
// kind. The merged states carry the references of those they replace.
template <class Out>
int Merge(CPassState& pass, const CLinePart& line, int from, Out& out) {
    const int size = line.size();
    const CLayGlyphState* states = std::to_address(line.begin());
    auto insertion = pass.insertions.cbegin();
    auto deletion = pass.deletions.cbegin();
    int at = from;
    int logicalChange = 0;
    while (insertion != pass.insertions.cend() || deletion != pass.deletions.cend()) {
        const int next = std::min(insertion != pass.insertions.cend() ? insertion->before : size,
                                  deletion != pass.deletions.cend() ? *deletion : size);
        // The states between two changes go over as one block.
        if (next > at) {
            out.Copy(states + at, states + next);
            at = next;
        }
        for (; insertion != pass.insertions.cend() && insertion->before <= at; ++insertion) {
            out.Put(insertion->state);
            logicalChange += insertion->state.IsLogical() ? 1 : 0;
        }
        if (deletion != pass.deletions.cend() && *deletion == at) {
            ++deletion;
            const CLayGlyphState& state = states[at++];
            logicalChange -= state.IsLogical() ? 1 : 0;
            state.GetGlyph()->Release();
            state.GetAtts()->Release();
        }
    }
    out.Copy(states + at, states + size);
    pass.insertions.clear();
    pass.deletions.clear();
    return logicalChange;
}

} // namespace

void CGsrPass::Finish() {
    CPassState& pass = t_pass;
    Settle(pass.derived);
    if (pass.insertions.empty() && pass.deletions.empty())
        return;
    const int size = m_line.size();
    int from = pass.insertions.empty() ? size : pass.insertions.front().before;
    if (!pass.deletions.empty())
        from = std::min(from, pass.deletions.front());
    const int count = size - from + int(pass.insertions.size()) - int(pass.deletions.size());
    // A part that must move anyway, as the first pass over a paragraph's part mostly must, takes
    // the merge straight into its new storage.
    if (!m_line.ReplacesFromInPlace(m_line.begin() + from, count)) {
        m_line.ReplaceFromMade(m_line.begin() + from, count, [&](std::vector<CLayGlyphState>& into) {
            CStorageOut out{into};
            return Merge(pass, m_line, from, out);
        });
        return;
    }
    // Sized, not cleared, between passes: growing makes only the states it adds, and the merge
    // writes through a pointer rather than appending a few states at a time.
    std::vector<CLayGlyphState>& merged = pass.merged;
    if (merged.size() < std::size_t(count))
        merged.resize(std::size_t(count));
    CScratchOut out{merged.data()};
    const int logicalChange = Merge(pass, m_line, from, out);
    m_line.ReplaceFrom(m_line.begin() + from, merged.data(), out.out, logicalChange);
}

} // namespace Vantri
