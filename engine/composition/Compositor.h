// CCompositor: turns the paragraphs of one layout's flowing-text object into line parts in the
// layout's columns, incrementally: it remembers how far it got (the current paragraph and
// column), every composing operation continues from there and every uncomposition moves that
// point back, cutting the line parts from there on out of the columns. Here: the progress it
// keeps, the composed end and uncomposition; composing itself arrives with the paragraph
// compositors.
#pragma once

#include "attributes/BreakNames.h"
#include "attributes/Platform.h"
#include "layout/LayPos.h"

#include <array>
#include <memory>

namespace Vantri {

class CColumn;
class CLayout;
class CLinePart;
class CParagraph;
class IParagraphCompositor;

class CCompositor : public CObject {
public:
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

    // Throws composition away from the paragraph's recompose start; with redraw the composed
    // lines are invalidated and event 0 is raised.
    void Uncompose(CParagraph* paragraph, bool redraw);
    void Uncompose(bool redraw);
    // From the paragraph of the column's first line part, else of the last line part before it,
    // else everything.
    void Uncompose(CColumn* column, bool redraw);

    // The paragraph from which text must be composed again when the given one changes.
    const CParagraph* GetRecomposeStart(const CParagraph* paragraph) const;

    // ---- what the paragraph compositors call back --------------------------------------------------
    // The kind the group's Compositor value names, made on first use through the root's factory;
    // a value outside the kinds is reported and takes the default kind.
    IParagraphCompositor* GetParagraphCompositor(const CParagraph* group);
    // On to the next column, adding overflow columns when asked; each paragraph compositor
    // re-expands its pending line for the new column. With a restart pending the pending lines
    // are discarded instead.
    void NextColumn(bool addOverflow);
    // To the column where text after a break glyph of the kind starts.
    void BreakToColumn(Break::Type type);
    // The earliest paragraph a newly placed wrap shape made invalid; null when none is pending.
    CParagraph* GetRestartParagraph() const { return m_restartParagraph; }
    bool IsRestartPending() const { return m_restartParagraph != nullptr; }
    void SetRestartParagraph(CParagraph* paragraph) { m_restartParagraph = paragraph; }
    // An artistic column is being composed with an unbounded width.
    bool IsArtisticWidth() const { return m_artisticWidth; }

private:
    friend class CCompositorTestAccess;

    void ResetTo(const CParagraph* paragraph);
    // Cuts the lines from the given one on (every line of the column for null) and those of the
    // columns after it; composition resumes in the last column up to it that still holds lines.
    void MoveBackToColumn(CColumn* column, CLinePart* line);
    void ResetVAlign(int column);
    int AllowedOverset() const;
    void StartColumn(CColumn* column);

    CLayout* m_layout;
    int m_currentColumn = 0;
    int m_alignedColumns = 0;
    int m_currentParagraph = 0;
    int m_runStartParagraph = 0;
    int m_runStartColumn = 0;
    int m_repeatCounter = 0;
    bool m_composing = false;
    bool m_artisticWidth = false;
    CParagraph* m_restartParagraph = nullptr;
    std::array<std::unique_ptr<IParagraphCompositor>, 3> m_paragraphCompositors;
};

} // namespace Vantri
