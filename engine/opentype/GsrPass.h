// CGsrPass: one lookup's pass over a run whose substitutions are made in one merge at its end.
// Inserting each substitute into the middle of the part moves every state behind it, so a pass
// over a long part that forms many ligatures would cost the square of its length. While a pass
// is open on its thread, CGsrBase::Substitute marks the replaced states in place as always but
// leaves its insertions and deletions pending; Finish builds the part's new states in one walk.
//
// Only for lookups whose subtables act only ahead of the iterator (CGsrBase::ActsOnlyAhead):
// they never see the states before it, where the pending changes lie, nor their indexes. What
// the pass costs is per thread scratch storage that keeps its capacity, so a pass allocates
// nothing per glyph.
//
// A run's substitutions mostly start in one set: the pass keeps the sets derived from the last
// one, and counts the references its substitutes and marks take on them (and take from it) to
// settle them in one go when another set comes and at its end. It holds the attribute cache
// open meanwhile, so the sets it owes references stay alive.
#pragma once

#include "kernel/Ptr.h"
#include "layout/LinePart.h"
#include "opentype/GsrAttsCache.h"

namespace Vantri {

class CGsrPass {
public:
    // The thread's pass for the part until it is destroyed; one at a time on a thread.
    explicit CGsrPass(CLinePart& line);
    CGsrPass(const CGsrPass&) = delete;
    CGsrPass& operator=(const CGsrPass&) = delete;
    // Lets go of the references an unfinished pass took.
    ~CGsrPass();

    // Whether a pass is open on this thread.
    static bool IsOpen() { return s_open != nullptr; }
    // The thread's open pass over the part, or null; inline, as every substitution asks.
    static CGsrPass* Of(const CLinePart& line) { return s_line == &line ? s_open : nullptr; }
    // The states the part holds once what is pending is made.
    static int SizeOf(const CLinePart& line);

    // CGsrBase::Substitute within the pass: the substitutes go in front of the part's state `at`
    // in at's set made a substitution, the replaceCount states from there are marked replaced, or
    // go when they are substitutes themselves. Answers the index of the last state handled.
    // Indexes increase from one call to the next.
    int Substitute(int at, int replaceCount, const Kernel::CPtr<CGlyph>* substitutes, int count);
    // Makes what is pending, in one walk over the states from the first that changes.
    void Finish();

private:
    static inline thread_local CGsrPass* s_open = nullptr;
    static inline thread_local const CLinePart* s_line = nullptr;

    CLinePart& m_line;
    CGsrAttsCache::CScope m_cache;
};

} // namespace Vantri
