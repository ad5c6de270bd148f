// IParagraphCompositor: lays one paragraph group into line parts and places them, whole line by
// whole line, into the columns the compositor makes current. The group's text comes as one line
// part from the field expander; each line is framed by the line shape, broken into its part
// boxes, positioned and justified, then handed to the column. A line that does not fit moves
// down past obstacles or asks the compositor for the next column.
//
// CParagraphCompositorBase holds what the kinds share: the line area, placing a whole line and
// taking it back. A kind supplies how a line is broken in a box and joined again, and what
// happens once a line is placed.
#pragma once

#include "composition/LineShape.h"
#include "win/Rect.h"

namespace Vantri {

class CColumn;
class CCompositor;
class CLayout;
class CLinePart;
class CParagraph;

class IParagraphCompositor {
public:
    virtual ~IParagraphCompositor();
    virtual IParagraphCompositor* Clone() const = 0;
    virtual bool HasCurrentLine() const = 0;
    virtual void SetCompositor(CCompositor* compositor) = 0;
    virtual void SetLayout(CLayout* layout) = 0;
    // The group whose last paragraph is given, from the current column on.
    virtual void ComposeParagraph(CParagraph* group) = 0;
    // Takes the group's parts from the line on back and places them again from the current column.
    virtual void ComposeFrom(CParagraph* group, CLinePart* line) = 0;
    // The pending line part and those after it, for the column now being filled.
    virtual void ReexpandCurrentLine() = 0;
    // Deletes the pending line part and those after it.
    virtual void DiscardCurrentLine() = 0;
};

class CParagraphCompositorBase : public IParagraphCompositor {
public:
    CParagraphCompositorBase() = default;
    CParagraphCompositorBase(const CParagraphCompositorBase&) = delete;
    CParagraphCompositorBase& operator=(const CParagraphCompositorBase&) = delete;
    ~CParagraphCompositorBase() override;

    bool HasCurrentLine() const override { return m_currentLine != nullptr; }
    void SetCompositor(CCompositor* compositor) override { m_compositor = compositor; }
    void ComposeParagraph(CParagraph* group) override;
    void ComposeFrom(CParagraph* group, CLinePart* line) override;
    void ReexpandCurrentLine() override;
    void DiscardCurrentLine() override;

    CLinePart* GetCurrentLine() const { return m_currentLine; }
    // The space for the next line in the current column, and the baseline it hangs from.
    const CRect& GetLineArea() const { return m_lineArea; }
    int GetBaseline() const { return m_baseline; }
    const CLineShape& GetLineShape() const { return m_lineShape; }

    // How often a line that does not fit moves down in one column before it goes to the next.
    static constexpr int c_maxMoveDown = 1000;
    // How many columns a line may try before it is given up.
    static constexpr int c_maxColumns = 64;

protected:
    // A kind's steps.
    // The expanded group, before its first line is placed.
    virtual void PrepareExpandedLine() {}
    // Joins the group's parts from the line on back into it.
    virtual void Unbreak(CLinePart* line) = 0;
    // Breaks the positioned line in its flow box; false when no break fits.
    virtual bool BreakLine(CLinePart* line) = 0;
    // After a whole line fits; false when it must be placed anew.
    virtual bool ProcessPlacedGlyphs() { return true; }

    void BeginLineArea();
    // One whole line, moved down or on to the next column until it fits.
    void PlaceLine();
    bool PlaceAndFit();
    bool PlaceInBoxes();
    // Takes back the whole line just placed.
    void Unplace();
    // The area's top (and the baseline) move down by the distance.
    void MoveLineAreaDown(int distance);

    CCompositor* GetCompositor() const { return m_compositor; }
    CLayout* GetLayout() const;
    CColumn* GetCurrentColumn() const;
    bool IsRestartPending() const;

private:
    // Init and part boxes; false when no box takes text or the line reaches below the area.
    bool PrepareLineShape();
    bool TryPlaceLine();
    bool BreakInBox(CLinePartBox& box);
    bool AreWrapShapesApplied() const;
    bool FitWrapShapes();
    bool FitsArea(int bottom) const;
    bool HasBoxForText() const;
    bool ShouldMoveDown() const;
    void FinishLine();

    CCompositor* m_compositor = nullptr;
    CLinePart* m_currentLine = nullptr;
    CLineShape m_lineShape;
    CRect m_lineArea;
    int m_baseline = 0;
    // The shape's bottom for the area test: its top plus the line's least advance.
    int m_shapeBottom = 0;
};

} // namespace Vantri
