/*
 * Records one attribute set for each visited paragraph and hands the sets back by position in the
 * sequence. Nothing in the record names a paragraph, so restoring has to visit the same paragraphs
 * in the same order as storing did. The list, selection and range forms differ only in how they
 * reach the paragraphs.
 */
#include "editing/UndoParaAtts.h"

#include "editing/Reports.h"
#include "model/Paragraph.h"
#include "model/Selection.h"
#include "model/VisitorLogical.h"

namespace Vantri {

// Adds an entry even for a null set, so that entry and paragraph numbers stay in step.
void CUndoParaAtts::Append(const CParagraph* paragraph) { m_atts.push_back(paragraph->GetAtts()); }

void CUndoParaAtts::Store(const std::vector<CParagraph*>& paragraphs) {
    Clear();
    for (const CParagraph* paragraph : paragraphs)
        Append(paragraph);
}

void CUndoParaAtts::Store(const CSelection* selection) {
    Clear();
    CVisitorLogicalCallback1 visitor([this](CParagraph* paragraph) { Append(paragraph); });
    visitor.VisitSelection(selection);
}

void CUndoParaAtts::StoreRange(const CLogRange& range) {
    Clear();
    CVisitorLogicalCallback1 visitor([this](CParagraph* paragraph) { Append(paragraph); });
    visitor.VisitRange(range);
}

void CUndoParaAtts::RestoreNext(CParagraph* paragraph) {
    if (!Verify(m_cursor < m_atts.size(), c_undoParaAttsMoreParagraphs))
        return;
    // The cursor advances before the tests, so a null set or one already in place still uses up
    // its entry. With 3 entries, a fourth paragraph finds the cursor at 3 and is left alone.
    const CParaAtts* atts = m_atts[m_cursor++].get();
    if (atts != nullptr && paragraph->GetAtts().get() != atts)
        paragraph->SetAtts(atts);
}

void CUndoParaAtts::Restore(const std::vector<CParagraph*>& paragraphs) {
    m_cursor = 0;
    for (CParagraph* paragraph : paragraphs)
        RestoreNext(paragraph);
}

void CUndoParaAtts::Restore(const CSelection* selection) {
    m_cursor = 0;
    CVisitorLogicalCallback1 visitor([this](CParagraph* paragraph) { RestoreNext(paragraph); });
    visitor.VisitSelection(selection);
}

void CUndoParaAtts::RestoreRange(const CLogRange& range) {
    m_cursor = 0;
    CVisitorLogicalCallback1 visitor([this](CParagraph* paragraph) { RestoreNext(paragraph); });
    visitor.VisitRange(range);
}

} // namespace Vantri
