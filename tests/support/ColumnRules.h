// What the tests of the rules across columns share: the paragraph flags a case sets, and each
// composed line by the column it landed in.
#pragma once

#include "attributes/ParaAttsDelta.h"
#include "layout/Layout.h"
#include "model/Paragraph.h"
#include "model/Vantri.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace TestSupport {

namespace Flag {
enum : unsigned { KeepTogether = 1, KeepWithNext = 2, Widow = 4, PageBreak = 8 };
}

// Sets each rule on the paragraph, on or off.
inline void SetFlags(Vantri::CVantri* vantri, int paragraph, unsigned flags) {
    const Kernel::CPtr<Vantri::CParaAttsDelta> delta = Vantri::CParaAttsDelta::Make();
    delta->Add(Vantri::ParaBool::IsKeepTogether, (flags & Flag::KeepTogether) != 0);
    delta->Add(Vantri::ParaBool::IsKeepWithNext, (flags & Flag::KeepWithNext) != 0);
    delta->Add(Vantri::ParaBool::IsWidowControl, (flags & Flag::Widow) != 0);
    delta->Add(Vantri::ParaBool::IsPageBreakBefore, (flags & Flag::PageBreak) != 0);
    Vantri::CParagraph* at = vantri->GetParagraph(paragraph);
    vantri->ApplyDelta(Vantri::CLogPos(at, 0), Vantri::CLogPos(at, at->size() - 1), delta.get());
}

// The column of every composed line, in order.
inline std::vector<int> LineColumns(const Vantri::CLayout& layout) {
    std::vector<int> columns;
    for (const auto& column : layout)
        columns.insert(columns.end(), std::size_t(column->size()), column->GetIndex());
    return columns;
}

// {column, count} runs spelled out line by line.
inline std::vector<int> Repeat(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<int> out;
    for (const auto& [column, count] : runs)
        out.insert(out.end(), std::size_t(count), column);
    return out;
}

} // namespace TestSupport
