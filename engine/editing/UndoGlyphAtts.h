// CUndoGlyphAtts: the character attribute sets of a stretch of text, kept as runs (a shared set
// and how many consecutive glyphs held it), so that a formatting command can give the text its
// old formatting back without keeping a copy of it. A long stretch of equally formatted text
// costs one run: adjacent runs with equal sets are joined, across paragraphs too.
//
// A record is restored onto text of the shape it was taken from (undo in order keeps it so).
// Text with fewer or more glyphs than the record is reported; the glyphs past the record keep
// their sets.
#pragma once

#include "attributes/GlyphAtts.h"
#include "model/VisitorLogical.h"

#include <vector>

namespace Vantri {

class CSelection;

class CUndoGlyphAtts {
public:
    struct CRun {
        Kernel::CValuePtr<CGlyphAtts> atts;
        int count = 0;
    };
    using CRuns = std::vector<CRun>;

    // Appends the runs it visits to its record.
    class CStorer : public CVisitorLogical {
    public:
        explicit CStorer(CUndoGlyphAtts* record) : m_record(record) {}
        bool IsConst() const override { return true; }
        void VisitRun(CParagraph* paragraph, iterator from, iterator to) override;

    private:
        CUndoGlyphAtts* m_record;
    };

    // Gives the glyphs it visits the recorded sets, consuming the runs in order across every
    // run, paragraph and range it visits.
    class CRestorer : public CVisitorLogical {
    public:
        explicit CRestorer(const CUndoGlyphAtts* record) : m_record(record) {}
        void VisitRun(CParagraph* paragraph, iterator from, iterator to) override;
        // Glyphs visited after the record was used up (reported once); they keep their sets.
        bool IsExhausted() const { return m_exhausted; }
        // Recorded glyphs that found no text; reports them when there are any.
        bool CheckUsedUp();

    private:
        // The next recorded run with glyphs, when there is one.
        bool NextRun();

        const CUndoGlyphAtts* m_record;
        std::size_t m_next = 0;
        const CGlyphAtts* m_atts = nullptr;
        int m_remaining = 0;
        bool m_exhausted = false;
    };

    void Clear() { m_runs.clear(); }
    bool empty() const { return m_runs.empty(); }
    const CRuns& GetRuns() const { return m_runs; }

    void Store(const CSelection* selection);
    void StoreRange(const CLogRange& range);
    void StoreParagraphs(const std::vector<CParagraph*>& paragraphs);

    // The record stays as it is, so it can be restored again.
    void Restore(const CSelection* selection) const;
    void RestoreRange(const CLogRange& range) const;
    void RestoreParagraphs(const std::vector<CParagraph*>& paragraphs) const;

private:
    void Append(const CGlyphAtts* atts, int count);

    CRuns m_runs;
};

} // namespace Vantri
