// CVDelete: deletes the text between two logical positions, the one place where the rules for
// deleting across paragraph ends and the sentinel live, and fills a deleted-text record on the
// way when it has one. Lives on the caller's stack for one deletion.
//
// The model is whole whenever a listener or a destructor can look: the range is recorded (or its
// glyphs held) and the join's room reserved before anything goes, and no deleted glyph is
// released before the paragraphs are joined again.
#pragma once

#include "model/VisitorLogical.h"

#include <vector>

namespace Vantri {

class CSelection;
class CUndoText;

class CVDelete : private CVisitorLogical {
public:
    // The recorder is not owned; null records nothing.
    CVDelete(CUndoText* recorder, bool keepFirstParaAtts) : m_recorder(recorder), m_keepFirstParaAtts(keepFirstParaAtts) {}

    // From `from` up to `to`, which stand in one object, `from` not after `to`. Positions in the
    // sentinel stand for the last paragraph end, which is never deleted.
    void DeleteRange(CLogPos from, CLogPos to);
    // Range by range, the further ones first; each range's anchored ends follow what the earlier
    // deletions moved. A selection without a root deletes nothing.
    void DeleteSelection(const CSelection& selection);

private:
    void VisitParagraph(CParagraph* paragraph, iterator from, iterator to) override;
    using CVisitorLogical::VisitParagraph;

    // Records the range's glyph states, or holds its glyphs when nothing is recorded.
    void Keep(CLogPos from, CLogPos to);

    CUndoText* m_recorder;
    bool m_keepFirstParaAtts;
    std::vector<Kernel::CPtr<CGlyph>> m_held;
};

} // namespace Vantri
