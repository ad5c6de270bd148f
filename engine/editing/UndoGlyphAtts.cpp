/*
 * Stores character formatting as counted runs and plays it back over text. Both directions use a
 * visitor that hands over stretches of glyphs; the stretches on restoring need not match those on
 * storing, because only the running glyph count ties record and text together. Each restore starts
 * a new cursor and finally checks that no recorded glyphs are left over.
 */
#include "editing/UndoGlyphAtts.h"

#include "editing/Reports.h"
#include "model/Selection.h"

namespace Vantri {

namespace {

bool SameAtts(const CGlyphAtts* a, const CGlyphAtts* b) {
    if (a != nullptr && b != nullptr)
        return a == b || *a == *b;
    return a == b;
}

} // namespace

// Three glyphs with one set, four with an equal set and two with another become two runs, of 7 and
// 2. A null set joins only with another null set.
void CUndoGlyphAtts::Append(const CGlyphAtts* atts, int count) {
    if (!m_runs.empty() && SameAtts(m_runs.back().atts.get(), atts)) {
        m_runs.back().count += count;
        return;
    }
    m_runs.push_back({atts != nullptr ? atts->GetImmutable() : nullptr, count});
}

void CUndoGlyphAtts::CStorer::VisitRun(CParagraph*, iterator from, iterator to) {
    if (from == to)
        return;
    m_record->Append(from->GetAtts(), int(to - from));
}

// Moves on only when the current run is spent, and the loop passes over runs with count 0. The set
// is borrowed from the record, which must therefore stay unchanged while a restorer works.
bool CUndoGlyphAtts::CRestorer::NextRun() {
    while (m_remaining == 0 && m_next < m_record->m_runs.size()) {
        const CRun& run = m_record->m_runs[m_next++];
        m_atts = run.atts.get();
        m_remaining = run.count;
    }
    return m_remaining > 0;
}

void CUndoGlyphAtts::CRestorer::VisitRun(CParagraph* paragraph, iterator from, iterator to) {
    while (from != to) {
        if (!NextRun()) {
            // More text than was recorded: what is left keeps its sets.
            if (!m_exhausted)
                Verify(false, c_undoGlyphAttsRecordUsedUp);
            m_exhausted = true;
            return;
        }
        const CGlyphAtts* current = from->GetAtts();
        iterator last = from;
        // A step ends at the end of the visited stretch, at the end of the recorded run or where
        // the present set changes, so SetAttsRun gets glyphs that share one set. With 5 recorded
        // glyphs and visits of 3 and 4, the steps take at most 3, 2 and 2 glyphs.
        for (int n = 0; last != to && n < m_remaining && last->GetAtts() == current; ++n)
            ++last;
        const int taken = int(last - from);
        // A recorded run without a set (never stored by the storer) leaves the glyphs alone.
        if (m_atts != nullptr)
            paragraph->SetAttsRun(from, last, m_atts);
        m_remaining -= taken;
        from = last;
    }
}

bool CUndoGlyphAtts::CRestorer::CheckUsedUp() {
    return Verify(!NextRun(), c_undoGlyphAttsTextShorter);
}

void CUndoGlyphAtts::Store(const CSelection* selection) {
    Clear();
    CStorer storer(this);
    storer.VisitSelection(selection);
}

void CUndoGlyphAtts::StoreRange(const CLogRange& range) {
    Clear();
    CStorer storer(this);
    storer.VisitRange(range);
}

void CUndoGlyphAtts::StoreParagraphs(const std::vector<CParagraph*>& paragraphs) {
    Clear();
    CStorer storer(this);
    for (CParagraph* paragraph : paragraphs)
        storer.VisitRange(paragraph->GetAll());
}

void CUndoGlyphAtts::Restore(const CSelection* selection) const {
    CRestorer restorer(this);
    restorer.VisitSelection(selection);
    restorer.CheckUsedUp();
}

void CUndoGlyphAtts::RestoreRange(const CLogRange& range) const {
    CRestorer restorer(this);
    restorer.VisitRange(range);
    restorer.CheckUsedUp();
}

void CUndoGlyphAtts::RestoreParagraphs(const std::vector<CParagraph*>& paragraphs) const {
    // One restorer serves all paragraphs, so a recorded run can continue from one into the next.
    CRestorer restorer(this);
    for (CParagraph* paragraph : paragraphs)
        restorer.VisitRange(paragraph->GetAll());
    restorer.CheckUsedUp();
}

} // namespace Vantri
