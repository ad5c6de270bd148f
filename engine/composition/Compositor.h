// CCompositor: turns the paragraphs of one layout's flowing-text object into line parts in the
// layout's columns, incrementally: it remembers how far it got (the current paragraph and
// column), every composing operation continues from there and every uncomposition moves that
// point back, cutting the line parts from there on out of the columns.
//
// It does not break lines itself: for each paragraph group it has the group's lines laid into the
// current column (ComposeParagraph), and around that it chooses the column, applies the rules that
// act across columns (page break before, keep together, keep with next, widow control), repeats
// when the start of the text lands outside the client columns, and announces what it composed.
#pragma once

#include "attributes/BreakNames.h"
#include "base/Objects.h"
#include "layout/DiscardedLines.h"
#include "layout/LayPos.h"
#include "layout/VAlign.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Vantri {

struct CVAlignAdvances;
class CColumn;
class IParagraphCompositor;
class CLayout;
class CLinePart;
class CParagraph;
class CSelection;
struct CPlaceHolder;

class CCompositor : public CObject {
public:
    // A run's stop condition, measured on one compositor's progress.
    class CTarget {
    public:
        CTarget(const CCompositor* measured, const CParagraph* paragraph, const CColumn* column, bool visibleOnly)
            : m_measured(measured), m_paragraph(paragraph), m_column(column), m_visibleOnly(visibleOnly) {}
        // The compositor's present state: met by any progress.
        explicit CTarget(const CCompositor& from);

        // The paragraph is composed, or the column passed (or, visible-only, filled down to its
        // visible bottom). A target of nothing is met, one of the sentinel once nothing is left.
        bool IsMet() const;

    private:
        const CCompositor* m_measured;
        const CParagraph* m_paragraph;
        const CColumn* m_column;
        bool m_visibleOnly;
    };

    explicit CCompositor(CLayout* layout);
    CCompositor(const CCompositor&) = delete;
    CCompositor& operator=(const CCompositor&) = delete;
    ~CCompositor() override;

    // A new compositor with no layout.
    virtual CCompositor* Clone() const;
    void SetLayout(CLayout* layout) { m_layout = layout; }
    CLayout* GetLayout() const { return m_layout; }

    int GetCurrentParagraph() const { return m_currentParagraph; }
    // May be the number of columns: past the last.
    int GetCurrentColumnIndex() const { return m_currentColumn; }
    // Null past the last column.
    CColumn* GetCurrentColumn() const;
    int GetRepeatCounter() const { return m_repeatCounter; }
    bool IsComposing() const { return m_composing; }
    // The whole text composed, past the last column.
    bool IsComposed() const;
    // Passed, or the current column filled down to the bottom of its visible area.
    bool IsComposedVisible(const CColumn* column) const;
    // The end of the current column (of the last one once past it); no position without columns.
    CLayPos GetComposedEnd() const;
    // The last glyph of the last line part up to the current column; no position without any.
    CLayPos GetComposedBack() const;
    // The earliest paragraph a newly placed wrap shape made invalid; null when none is pending.
    CParagraph* GetRestartParagraph() const { return m_restartParagraph; }
    bool IsRestartPending() const { return m_restartParagraph != nullptr; }
    void SetRestartParagraph(CParagraph* paragraph) { m_restartParagraph = paragraph; }
    // An artistic column is being composed with an unbounded width or height.
    bool IsArtisticWidth() const { return m_artisticWidth; }
    bool IsArtisticHeight() const { return m_artisticHeight; }

    // The kind the group's Compositor value names, made on first use through the root's factory;
    // a value outside the kinds is reported and takes the default kind.
    IParagraphCompositor* GetParagraphCompositor(const CParagraph* group);

    // ---- composing: each under the root's lock ----------------------------------------------------
    // Composes until the target is met. Asked again from inside its own run, it reports and
    // refuses. Whatever a run throws leaves composition where the run began.
    void ComposeUntil(const CTarget& target, bool invalidate);
    // Up to and including the paragraph of the layout (the sentinel stands for the one before it).
    void Compose(CLayout* layout, const CParagraph* paragraph, bool invalidate);
    // One pass: normally one paragraph group.
    void ComposePortion();

    // ---- moving between columns, for the paragraph compositors -----------------------------------
    // On to the next column, adding overflow columns when asked. With a restart pending the
    // paragraph compositors' pending lines are discarded instead.
    void NextColumn(bool addOverflow);
    // Each paragraph compositor re-expands its pending line for the column.
    void StartColumn(CColumn* column);
    // To the column where text after a break of this kind starts.
    void BreakToColumn(Break::Type type);

    // Throws composition away from the paragraph's recompose start; with redraw the composed
    // lines are invalidated and event 0 is raised.
    void Uncompose(CParagraph* paragraph, bool redraw);
    void Uncompose(bool redraw);
    // From the paragraph of the column's first line part, else of the last line part before it,
    // else everything.
    void Uncompose(CColumn* column, bool redraw);

    // The paragraph from which text must be composed again when the given one changes.
    const CParagraph* GetRecomposeStart(const CParagraph* paragraph) const;

    // ---- objects anchored at placeholders ----------------------------------------------------------
    // Spreads the record's shape over the columns it overlaps (the first column of its frame when
    // it overlaps none). When it changes lines of an earlier paragraph, the record is marked
    // affecting and composition restarts from where that paragraph's text must be composed again.
    void AddWrapShape(CPlaceHolder& record);
    // Every column lets go of the shapes of the record's object.
    void RemoveWrapShapes(const CPlaceHolder& record);
    // A column's lines from a cut on, as one block: not visited, so that the cut costs the
    // columns it touches; the paragraphs from the block's first one on lose their first lines.
    void DiscardLines(std::span<CLinePart* const> lines) { m_discarded.AddBlock(lines); }
    // A column's whole list, not even read.
    void DiscardLines(std::vector<CLinePart*>&& lines) { m_discarded.AddBlock(std::move(lines)); }
    // A paragraph's first line laid at that stamp, in the group ending at that index, was cut.
    bool IsFirstLineCut(std::uint64_t laidAt, int paragraph) const { return m_discarded.IsCut(laidAt, paragraph); }
    std::size_t GetDiscardedLineCount() const { return m_discarded.size(); }
    // At once, for a host that wants the memory back now.
    void DeleteDiscardedLines() { m_discarded.ReleaseAll(); }

protected:
    // The paragraph compositor's part: lays the group's lines into the current column from the
    // current one on, moving on with NextColumn or BreakToColumn as columns fill. Tests replace it
    // to lay lines of their own.
    virtual void ComposeParagraph(CParagraph* group);
    // Takes back the group's lines from the given one on and lays them again, so that they move on
    // together.
    virtual void ComposeParagraphFrom(CParagraph* group, CLinePart* line);

private:
    friend class CCompositorTestAccess;

    struct CProgress {
        int paragraph;
        int column;
        bool composed;
        // The note layout still to compose.
        const CLayout* notes;
        bool operator==(const CProgress&) const = default;
    };
    CProgress GetProgress() const { return {m_currentParagraph, m_currentColumn, IsComposed(), GetPendingNoteLayout()}; }
    bool IsTextComposed() const;
    int GetSentinelIndex() const;
    CParagraph* GetParagraph(int index) const;

    // The run's parts, in the order they nest.
    void Run(const CTarget& target, bool invalidate);
    void ComposePass();
    bool ShouldRepeat() const;
    void ComposeStep();
    void ComposeArtisticStep();
    void ComposeNormalStep();
    void ComposeAndAlign();
    void ComposeTextStep();
    // Composes the whole text at scale after scale until it fills the client columns.
    void AutoFit();
    void ComposeAtScale(double scale);
    double GetFitRatio() const;
    double GetHeightFitRatio() const;
    double GetWidthFitRatio() const;
    static bool IsNaturalLineEnd(const CLinePart* line);
    static std::int64_t GetNaturalWidth(const CLinePart* line);
    bool NeedsAlignment() const;
    static bool IsTopAligned(VAlign::Type type);
    // Composes the column at the aligned count completely and aligns it.
    void AlignNextColumn();
    void AlignCenter(CColumn* column);
    void AlignBottom(CColumn* column);
    void AlignJustify(CColumn* column);
    // Stores the advances and lays the column's text again with them.
    void RecomposeAligned(CColumn* column, const CVAlignAdvances& advances);
    // The room below the used height, never negative.
    static int GetSlack(const CColumn* column);
    static CLogPos GetColumnEnd(const CColumn* column);
    // The column's end is not before the end it had before alignment.
    static bool HoldsText(const CColumn* column, const CLogPos& savedEnd);
    void ComposeColumn(CColumn* column);
    void ComposeNextGroup();
    void FinishText();
    void ComposeKeepWithNext(CParagraph* group);
    void ComposeKeepTogether(CParagraph* group);
    void ComposeGroup(CParagraph* group);
    bool IsPageBreakDone(const CParagraph* group) const;
    bool IsKeptTogether(const CParagraph* group) const;
    bool IsFirstLineKept(const CParagraph* group) const;
    bool IsLineEndKept(const CLinePart* start) const;
    // The first part of the group's second-to-last whole line; null with fewer than two.
    CLinePart* GetSecondToLastLineStart(const CParagraph* group) const;
    bool StartsColumn(const CParagraph* group) const;
    // The parts of the group in this layout, in order.
    std::vector<CLinePart*> GetGroupLines(const CParagraph* group) const;

    // ---- the note steps ----
    // The note placer's note layout still to compose; null for a note body and without a placer.
    CLayout* GetPendingNoteLayout() const;
    // Pending note containers and note layouts.
    void ComposeNotesStep();
    // The group, then the rest of a client column that holds notes, so the notes settle there.
    void ComposeGroupAndNotes();
    // The compositor that one portion is measured on: the note layout's once past the columns.
    const CCompositor* GetPortionCompositor() const;
    void FinishNotes();
    void UncomposeNotes(const CParagraph* paragraph);
    // The notes placed in the finished columns are announced; false when the composed event of
    // this note body's columns is the owning layout's to raise.
    bool NotifyNotesComposed(int startColumn, int endColumn);

    // The selections whose carets stand in text about to be composed, told to hide them.
    std::vector<CSelection*> HideCarets();
    void HideCarets(const CLayout* layout, std::vector<CSelection*>* hidden);
    // Announces the columns finished since the run began at the column.
    void OnComposed(int startColumn);
    void InvalidateRun(const CParagraph* first, const CParagraph* last);
    void UncomposeFrom(const CParagraph* paragraph);

    // The records of placeholders in the paragraph or after it; all of them for null.
    void RemovePlaceHoldersFrom(const CParagraph* paragraph);
    // Objects anchored at or after the paragraph that push text before it reach back to there.
    const CParagraph* GetFirstAffectedByPlaceHolders(const CParagraph* paragraph) const;
    void OnPlaceHoldersComposed();
    void HoldPlaceHolderRestarts();

    void ResetTo(const CParagraph* paragraph);
    // Cuts the lines from the given one on (every line of the column for null) and those of the
    // columns after it; composition resumes in the last column up to it that still holds lines.
    void MoveBackToColumn(CColumn* column, CLinePart* line);
    void ResetVAlign(int column);
    int AllowedOverset() const;
    // After a run threw: back to where it began, so that no half-laid paragraph stays composed.
    void RollBackRun();
    // Deletes a batch of the discarded lines, all of them once the text is composed.
    void ReleaseDiscardedLines();

    CLayout* m_layout;
    int m_currentColumn = 0;
    int m_alignedColumns = 0;
    int m_currentParagraph = 0;
    int m_runStartParagraph = 0;
    int m_runStartColumn = 0;
    int m_repeatCounter = 0;
    CParagraph* m_restartParagraph = nullptr;
    bool m_composing = false;
    bool m_artisticWidth = false;
    std::array<std::unique_ptr<IParagraphCompositor>, 3> m_paragraphCompositors;
    bool m_artisticHeight = false;
    // Placed objects no longer restart composition in this step.
    bool m_restartsHeld = false;
    CDiscardedLines m_discarded;
};

} // namespace Vantri
