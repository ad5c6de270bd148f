// CLogToLayMap: how the glyph states of a line part correspond to logical positions. A line part
// holds its states in display order; a map converts a logical position into the layout position
// that shows it and back. The maps hold nothing of their own, so one shared instance of each
// serves every line part, which holds it counted.
//
// CLogToLayMapOriginal serves line parts whose states follow logical order: layout-only states
// (list text, layout hyphens, expanded fields) are skipped, every other state is the next
// logical glyph.
//
// CLogToLayMapTest serves line parts whose right-to-left runs are stored in visual order: inside
// such a run the first logical glyph is the last state. A run starts at a right-to-left state and
// takes whole groups of states that share one attribute set, as long as each group starts
// right-to-left. In a right-to-left paragraph the whole line but its last state is reversed too,
// with its left-to-right runs back in reading order: there the map undoes both steps.
#pragma once

#include "layout/LayPos.h"
#include "model/LogPos.h"

#include <utility>
#include <vector>

namespace Vantri {

class CLinePart;
class CVisitorLayout;

class CLogToLayMap : public Kernel::CRefCount {
public:
    CLogToLayMap() = default;
    CLogToLayMap(const CLogToLayMap&) = delete;
    CLogToLayMap& operator=(const CLogToLayMap&) = delete;

    // Where the logical position is shown, looking in this part and those after it; past the
    // last composed part, the end of that part.
    virtual CLayPos MapToLayout(CLinePart* line, const CLogPos& position) const = 0;
    // The logical position of the state at the index (the index may be the size: after the
    // last state). An index outside the part is reported and gives the paragraph's end.
    virtual CLogPos MapToLogical(const CLinePart* line, int index) const = 0;
    // Hands the visitor the layout ranges that show the logical range [from, to) of the part.
    virtual void VisitLineRange(CVisitorLayout* visitor, CLinePart* line, const CLogPos& from,
                                const CLogPos& to) const = 0;

protected:
    ~CLogToLayMap() override;

    // The answer inside one part whose first logical position is begin; no position when the part
    // does not show it.
    using PartFinder = CLayPos (*)(CLinePart* line, const CLogPos& begin, const CLogPos& position);
    // Asks the finder of each part from the line on, each beginning where the one before ended;
    // a part with a map of another kind answers for itself and those after it.
    CLayPos MapAcrossParts(CLinePart* line, const CLogPos& position, PartFinder find) const;
};

class CLogToLayMapOriginal : public CLogToLayMap {
public:
    // The shared instance, made on first use.
    static CLogToLayMapOriginal* GetInstance();

    // A position before the part maps to its first state with a logical position.
    CLayPos MapToLayout(CLinePart* line, const CLogPos& position) const override;
    CLogPos MapToLogical(const CLinePart* line, int index) const override;
    // One range, from the state that shows from to the one that shows to.
    void VisitLineRange(CVisitorLayout* visitor, CLinePart* line, const CLogPos& from,
                        const CLogPos& to) const override;

protected:
    ~CLogToLayMapOriginal() override;

private:
    static CLayPos MapInPart(CLinePart* line, const CLogPos& begin, const CLogPos& position);
};

class CLogToLayMapTest : public CLogToLayMap {
public:
    static CLogToLayMapTest* GetInstance();

    // A position before the part is passed on, as one beyond it.
    CLayPos MapToLayout(CLinePart* line, const CLogPos& position) const override;
    CLogPos MapToLogical(const CLinePart* line, int index) const override;
    // One range for each stretch of states that runs in one direction: a logical range across
    // direction changes arrives in several pieces, in logical order.
    void VisitLineRange(CVisitorLayout* visitor, CLinePart* line, const CLogPos& from,
                        const CLogPos& to) const override;

    // The end of the run that starts at the index: the index itself when that state is left to
    // right.
    static int GetRunEnd(const CLinePart* line, int index);
    // The runs of the other direction than the paragraph's, [begin, end) each, a group of states
    // with one set taking its first state's direction. Visual order reverses each in place.
    static std::vector<std::pair<int, int>> GetOtherDirectionRuns(const CLinePart* line);
    // The paragraph's direction is right to left.
    static bool IsRightToLeft(const CLinePart* line);

protected:
    ~CLogToLayMapTest() override;

private:
    static CLayPos MapInPart(CLinePart* line, const CLogPos& begin, const CLogPos& position);
    // The index of the state that shows the logical glyph `offset` glyphs after the part's first;
    // -1 when the part does not show it.
    static int FindInPart(const CLinePart* line, int offset);
    // For a right-to-left paragraph's line: the state index of each state in logical order.
    static std::vector<int> GetLogicalOrder(const CLinePart* line);
    // Every state index in the order of the logical glyphs it shows, each run of the other
    // direction taken from its end.
    static std::vector<int> GetVisitOrder(const CLinePart* line);
};

} // namespace Vantri
