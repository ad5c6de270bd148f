// CUndoParaAtts: the paragraph attribute set of each paragraph a command visits, in visiting
// order, so that undo gives each paragraph its own set back. The sets are shared, never copied.
// Restoring onto more paragraphs than were recorded is reported; the extra ones keep their sets.
#pragma once

#include "attributes/ParaAtts.h"
#include "model/LogRange.h"

#include <vector>

namespace Vantri {

class CParagraph;
class CSelection;

class CUndoParaAtts {
public:
    void Clear() { m_atts.clear(); }
    bool empty() const { return m_atts.empty(); }
    int size() const { return int(m_atts.size()); }

    void Store(const std::vector<CParagraph*>& paragraphs);
    void Store(const CSelection* selection);
    void StoreRange(const CLogRange& range);

    // The cursor starts again at the first entry each time, so a record restores any number of
    // times.
    void Restore(const std::vector<CParagraph*>& paragraphs);
    void Restore(const CSelection* selection);
    void RestoreRange(const CLogRange& range);

private:
    void Append(const CParagraph* paragraph);
    void RestoreNext(CParagraph* paragraph);

    std::vector<Kernel::CValuePtr<CParaAtts>> m_atts;
    std::size_t m_cursor = 0;
};

} // namespace Vantri
