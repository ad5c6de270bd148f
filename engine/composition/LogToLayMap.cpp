/*
 * Translates between logical positions in the text and indexes of states in line parts, some of
 * which exist in the layout alone. CLogToLayMapOriginal takes the states in stored order, while
 * CLogToLayMapTest expects right-to-left runs to be stored in visual order and undoes that first.
 * Both look up a position through MapAcrossParts, which tries one part after another with the
 * class's own MapInPart. The maps keep no data of their own and are reached through shared
 * instances.
 */
#include "composition/LogToLayMap.h"

#include "composition/Reports.h"
#include "layout/LayRange.h"
#include "layout/LinePart.h"
#include "layout/VisitorLayout.h"
#include "model/Paragraph.h"

#include <algorithm>

namespace Vantri {

namespace {
}

CLogToLayMap::~CLogToLayMap() = default;

// The following parts are walked here rather than by each part's map in turn, so a long chain
// costs no stack.
CLayPos CLogToLayMap::MapAcrossParts(CLinePart* line, const CLogPos& position, PartFinder find) const {
    // The logical start is read once and then advanced by the count of each part passed, so it
    // stays in step with the walk.
    CLogPos begin = line->GetLogBegin();
    for (CLinePart* at = line;;) {
        const CLayPos found = find(at, begin, position);
        if (found.HasPosition())
            return found;
        CLinePart* next = at->GetNextLine();
        // A position beyond the last part maps to that part's end.
        if (next == nullptr)
            return CLayPos(at, at->size());
        const CLogToLayMap* map = next->GetLogToLayMap();
        // A part with a different map needs that map's reading order, so the rest of the search is
        // left to it. A part without a map is read by this one.
        if (map != nullptr && map != this)
            return map->MapToLayout(next, position);
        begin = AdvanceLogical(begin, at->GetLogCount());
        at = next;
    }
}

CLogToLayMapOriginal::~CLogToLayMapOriginal() = default;

CLogToLayMapOriginal* CLogToLayMapOriginal::GetInstance() {
    // Made on the first call and shared from then on; the language makes this initialisation
    // happen once even with several threads.
    static const Kernel::CPtr<CLogToLayMapOriginal> s_instance(new CLogToLayMapOriginal());
    return s_instance.get();
}

CLayPos CLogToLayMapOriginal::MapInPart(CLinePart* line, const CLogPos& begin, const CLogPos& position) {
    // The part's end is exclusive: with a start of 10 and 5 logical glyphs, position 15 is left
    // for the next part. Position 12 passes two logical states and returns the third.
    if (!position.HasPosition() || !(position < AdvanceLogical(begin, line->GetLogCount())))
        return CLayPos();
    // Before the part: any count below 0 takes the first logical state.
    int left = position < begin ? -1 : distance(begin, position);
    for (auto it = line->begin(); it != line->end(); ++it) {
        if (!it->IsLogical())
            continue;
        if (left <= 0)
            return CLayPos(line, int(it - line->begin()));
        --left;
    }
    return CLayPos();
}

CLayPos CLogToLayMapOriginal::MapToLayout(CLinePart* line, const CLogPos& position) const {
    return MapAcrossParts(line, position, &MapInPart);
}

// ---- right-to-left runs in visual order ------------------------------------------------------------------

CLogToLayMapTest::~CLogToLayMapTest() = default;

CLogToLayMapTest* CLogToLayMapTest::GetInstance() {
    static const Kernel::CPtr<CLogToLayMapTest> s_instance(new CLogToLayMapTest());
    return s_instance.get();
}

// Gives the index back unchanged when the state there does not run right to left, which callers
// use as the test. States sharing one attribute object are stepped over together, so the direction
// is asked once for each such group.
int CLogToLayMapTest::GetRunEnd(const CLinePart* line, int index) {
    const int size = line->size();
    while (index < size && line->GetDirection(line->begin() + index) == ParagraphDirection::RightToLeft) {
        const CGlyphAtts* group = line->GetState(index).GetAtts();
        while (index < size && line->GetState(index).GetAtts() == group)
            ++index;
    }
    return index;
}

std::vector<std::pair<int, int>> CLogToLayMapTest::GetOtherDirectionRuns(const CLinePart* line) {
    const auto paragraph = ParagraphDirection::Type(line->GetParaAtts()->Get(ParaInt::Direction));
    std::vector<std::pair<int, int>> runs;
    const int size = line->size();
    for (int i = 0; i < size;) {
        const auto direction = line->GetDirection(line->begin() + i);
        int end = i;
        // The first pass succeeds by definition, so the end moves past i and the outer loop
        // advances.
        while (end < size && line->GetDirection(line->begin() + end) == direction) {
            const CGlyphAtts* group = line->GetState(end).GetAtts();
            while (end < size && line->GetState(end).GetAtts() == group)
                ++end;
        }
        if (direction != paragraph)
            runs.emplace_back(i, end);
        i = end;
    }
    return runs;
}

bool CLogToLayMapTest::IsRightToLeft(const CLinePart* line) {
    return line->GetParaAtts()->Get(ParaInt::Direction) == ParagraphDirection::RightToLeft;
}

// The visual order undone: the runs of the other direction back in place, then the line but its
// last state reversed back.
std::vector<int> CLogToLayMapTest::GetLogicalOrder(const CLinePart* line) {
    std::vector<int> order(std::size_t(line->size()));
    for (int i = 0; i < line->size(); ++i)
        order[std::size_t(i)] = i;
    // These runs go first, because their bounds are indexes in the stored order. For five states
    // with such a run at 1 and 2, the order becomes 0 2 1 3 4, and the reversal below makes it 3 1
    // 2 0 4.
    for (const auto& [begin, end] : GetOtherDirectionRuns(line))
        std::reverse(order.begin() + begin, order.begin() + end);
    // The size test also keeps end() - 1 from being formed on an empty vector.
    if (order.size() > 1)
        std::reverse(order.begin(), order.end() - 1);
    return order;
}

std::vector<int> CLogToLayMapTest::GetVisitOrder(const CLinePart* line) {
    if (IsRightToLeft(line))
        return GetLogicalOrder(line);
    std::vector<int> order;
    order.reserve(std::size_t(line->size()));
    for (int i = 0; i < line->size();) {
        // A state that is not right to left gives an empty run, so it is taken as a run of one to
        // keep the loop moving. With a right-to-left run from 1 to 3 in five states, the order is
        // 0 3 2 1 4.
        const int runEnd = std::max(GetRunEnd(line, i), i + 1);
        for (int j = runEnd - 1; runEnd - i > 1 && j >= i; --j)
            order.push_back(j);
        if (runEnd - i == 1)
            order.push_back(i);
        i = runEnd;
    }
    return order;
}

// The states whose logical glyphs lie in [from, to) are taken in logical order and handed over in
// pieces of neighbouring states that run one way. A layout-only state goes with the logical glyph
// after it, unless that glyph opens the range.
void CLogToLayMapTest::VisitLineRange(CVisitorLayout* visitor, CLinePart* line, const CLogPos& from,
                                      const CLogPos& to) const {
    const CLogPos begin = line->GetLogBegin();
    const int count = line->GetLogCount();
    // Positions become offsets held within the part: before it counts as 0, past it or absent
    // counts as the full count. For a part starting at 10 with 5 glyphs, the range from 12 to 14
    // gives 2 and 4.
    const auto offsetOf = [&](const CLogPos& position) {
        if (!position.HasPosition() || !(position < AdvanceLogical(begin, count)))
            return count;
        return position < begin ? 0 : distance(begin, position);
    };
    const int first = offsetOf(from);
    const int last = offsetOf(to);
    const auto handOver = [&](int low, int high) {
        visitor->VisitRange(CLayRange(line, line->begin() + low, line->begin() + high + 1));
    };
    int offset = 0;
    int low = -1;
    int high = -1;
    int previous = -1;
    int step = 0;
    for (const int i : GetVisitOrder(line)) {
        const bool logical = line->GetState(i).IsLogical();
        // Layout-only states after the last logical glyph have no glyph to go with, so they are
        // included when the range reaches the part's end.
        const bool covered = logical ? offset >= first && offset < last
                                     : offset > first && (offset < last || (offset == last && last == count));
        offset += int(logical);
        // A step of 0 means the piece has a single state and may still grow either way; after that
        // the direction is fixed. A full range visited as 0 3 2 1 4 is handed over as 0, then 1 to
        // 3, then 4.
        const bool joins = low >= 0 && covered && (i - previous == step || (step == 0 && std::abs(i - previous) == 1));
        if (joins) {
            step = i - previous;
        } else {
            if (low >= 0)
                handOver(low, high);
            low = high = -1;
            step = 0;
            if (covered)
                low = high = i;
        }
        if (covered) {
            low = std::min(low, i);
            high = std::max(high, i);
        }
        previous = i;
    }
    // The loop hands a piece over when the next one breaks it off, so the last is still pending
    // here.
    if (low >= 0)
        handOver(low, high);
}

int CLogToLayMapTest::FindInPart(const CLinePart* line, int offset) {
    int counted = 0;
    // The count moves on logical states alone, because the test before it cuts the expression
    // short.
    const auto take = [&](int i) { return line->GetState(i).IsLogical() && counted++ == offset; };
    if (IsRightToLeft(line)) {
        for (const int i : GetLogicalOrder(line)) {
            if (take(i))
                return i;
        }
        return -1;
    }
    for (int i = 0; i < line->size();) {
        const int runEnd = GetRunEnd(line, i);
        if (runEnd == i) {
            if (take(i))
                return i;
            ++i;
            continue;
        }
        // A right-to-left run is stored last glyph first, so it is read from its end. With a run
        // from 1 to 3 after one other logical state, offset 1 finds state 3.
        for (int j = runEnd - 1; j >= i; --j) {
            if (take(j))
                return j;
        }
        i = runEnd;
    }
    return -1;
}

CLayPos CLogToLayMapTest::MapInPart(CLinePart* line, const CLogPos& begin, const CLogPos& position) {
    // A position before the part is not found here, unlike in CLogToLayMapOriginal, which gives
    // the first logical state.
    if (!position.HasPosition() || position < begin || !(position < AdvanceLogical(begin, line->GetLogCount())))
        return CLayPos();
    const int found = FindInPart(line, distance(begin, position));
    return found >= 0 ? CLayPos(line, found) : CLayPos();
}

CLayPos CLogToLayMapTest::MapToLayout(CLinePart* line, const CLogPos& position) const {
    return MapAcrossParts(line, position, &MapInPart);
}

CLogPos CLogToLayMapTest::MapToLogical(const CLinePart* line, int index) const {
    // An index outside the part gives the paragraph's gend(); the size itself is allowed and means
    // the part's end.
    if (!Verify(index >= 0 && index <= line->size(), c_logToLayMapTestIndex))
        return line->GetParagraph()->gend();
    if (index == line->size())
        return line->GetLogEnd();
    if (IsRightToLeft(line)) {
        // The logical states before this one in logical order; a layout-only state reads as the
        // logical glyph after it.
        int before = 0;
        for (const int i : GetLogicalOrder(line)) {
            if (i == index)
                break;
            before += int(line->GetState(i).IsLogical());
        }
        return AdvanceLogical(line->GetLogBegin(), before);
    }
    int runStart = 0;
    int runEnd = 0;
    // Steps run by run to the one holding the index, a state that is not right to left being a run
    // of its own.
    while (runEnd <= index) {
        runStart = runEnd;
        runEnd = std::max(GetRunEnd(line, runStart), runStart + 1);
    }
    if (line->GetDirection(line->begin() + runStart) != ParagraphDirection::RightToLeft)
        return AdvanceLogical(line->GetLogBegin(), line->GetLogCount(line->begin() + index));
    // A layout-only state at the run's visual end takes the run's first logical glyph.
    const int after = line->GetLogCount(line->begin() + runEnd) - line->GetLogCount(line->begin() + index);
    return AdvanceLogical(line->GetLogBegin(), line->GetLogCount(line->begin() + runStart) + std::max(after - 1, 0));
}

void CLogToLayMapOriginal::VisitLineRange(CVisitorLayout* visitor, CLinePart* line, const CLogPos& from,
                                          const CLogPos& to) const {
    // The two ends may fall in different parts, since the map walks on past this one.
    const CLayPos end = MapToLayout(line, to);
    visitor->VisitRange(MapToLayout(line, from), end);
}

CLogPos CLogToLayMapOriginal::MapToLogical(const CLinePart* line, int index) const {
    if (!Verify(index >= 0 && index <= line->size(), c_logToLayMapOriginalIndex))
        return line->GetParagraph()->gend();
    // The logical states before the index are counted, so a layout-only state reads as the logical
    // glyph after it.
    return AdvanceLogical(line->GetLogBegin(), line->GetLogCount(line->begin() + index));
}

} // namespace Vantri
