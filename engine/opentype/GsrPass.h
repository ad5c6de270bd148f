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
#pragma once

#include "layout/LinePart.h"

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
    static bool IsOpen();
    // The thread's open pass over the part, or null.
    static CGsrPass* Of(const CLinePart& line);
    // The states the part holds once what is pending is made.
    static int SizeOf(const CLinePart& line);

    // The state goes in front of the part's state `before` (taking a reference on its glyph and
    // set, as CLinePart::Insert does); in the order given where several go before one.
    void Insert(int before, CGlyph* glyph, const CGlyphAtts* atts);
    // The part's state `at` goes; indexes increase from one call to the next.
    void Delete(int at);
    // Makes what is pending, in one walk over the states from the first that changes.
    void Finish();

private:
    CLinePart& m_line;
};

} // namespace Vantri
