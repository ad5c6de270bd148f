#include "composition/LogToLayMap.h"

#include "layout/LinePart.h"
#include "model/Paragraph.h"

namespace Vantri {

namespace {
constexpr const char* c_source = "LogToLayMap";
}

CLogToLayMap::~CLogToLayMap() = default;

CLogToLayMapOriginal::~CLogToLayMapOriginal() = default;

CLogToLayMapOriginal* CLogToLayMapOriginal::GetInstance() {
    static const Kernel::CPtr<CLogToLayMapOriginal> s_instance(new CLogToLayMapOriginal());
    return s_instance.get();
}

CLayPos CLogToLayMapOriginal::MapInPart(CLinePart* line, const CLogPos& begin, const CLogPos& position) {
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

// The following parts are walked here rather than by each part's map in turn, so a long chain
// costs no stack, and each part begins where the one before ended; a part with a map of another
// kind answers for itself and those after it.
CLayPos CLogToLayMapOriginal::MapToLayout(CLinePart* line, const CLogPos& position) const {
    CLogPos begin = line->GetLogBegin();
    for (CLinePart* at = line;;) {
        const CLayPos found = MapInPart(at, begin, position);
        if (found.HasPosition())
            return found;
        CLinePart* next = at->GetNextLine();
        if (next == nullptr)
            return CLayPos(at, at->size());
        const CLogToLayMap* map = next->GetLogToLayMap();
        if (map != nullptr && map != this)
            return map->MapToLayout(next, position);
        begin = AdvanceLogical(begin, at->GetLogCount());
        at = next;
    }
}

CLogPos CLogToLayMapOriginal::MapToLogical(const CLinePart* line, int index) const {
    if (!Verify(index >= 0 && index <= line->size(), c_source, 61))
        return line->GetParagraph()->gend();
    return AdvanceLogical(line->GetLogBegin(), line->GetLogCount(line->begin() + index));
}

} // namespace Vantri
