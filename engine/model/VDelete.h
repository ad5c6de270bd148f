// CVDelete: deletes the text between two logical positions, the one place where the rules for
// deleting across paragraph ends and the sentinel live, and fills a deleted-text record on the
// way when it has one. Lives on the caller's stack for one deletion.
#pragma once

#include "model/VisitorLogical.h"

#include <vector>

namespace Vantri {

class CUndoText;

class CVDelete : private CVisitorLogical {
public:
    CVDelete(CUndoText* recorder, bool keepFirstParaAtts) : m_recorder(recorder), m_keepFirstParaAtts(keepFirstParaAtts) {}

    // From `from` up to `to`, which stand in one object, `from` not after `to`. Positions in the
    // sentinel stand for the last paragraph end, which is never deleted.
    void DeleteRange(CLogPos from, CLogPos to);

private:
    void VisitParagraph(CParagraph* paragraph, iterator from, iterator to) override;
    using CVisitorLogical::VisitParagraph;

    CUndoText* m_recorder;
    bool m_keepFirstParaAtts;
    // What was deleted stays alive until the paragraphs are joined again.
    std::vector<Kernel::CPtr<CGlyph>> m_held;
};

} // namespace Vantri
