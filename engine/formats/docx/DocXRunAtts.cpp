/*
 * Keeps finished character sets by source set, delta and paragraph style, so that a repeated run
 * costs a lookup instead of a new set.
 */
#include "formats/docx/DocXRunAtts.h"

#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"

#include <functional>

namespace Vantri {

CDocXRunAtts::CDocXRunAtts() = default;

CDocXRunAtts::~CDocXRunAtts() = default;

void CDocXRunAtts::Clear() {
    m_entries.clear();
    m_count = 0;
}

Kernel::CValuePtr<CGlyphAtts> CDocXRunAtts::Applied(const CGlyphAtts* atts, const CGlyphAttsDelta* delta,
                                                      const CString& paraStyle) {
    if (atts == nullptr)
        return nullptr;
    // The shifts keep equal hashes from cancelling out in the XOR; the comparisons below settle
    // collisions.
    const std::size_t key = std::hash<const void*>()(atts) ^ (std::size_t(delta != nullptr ? delta->GetHash() : 0) << 1) ^
                            (std::hash<std::u16string_view>()(paraStyle.view()) << 2);
    std::vector<CEntry>& bucket = m_entries[key];
    for (const CEntry& entry : bucket) {
        const bool sameDelta = delta == nullptr ? !entry.delta : entry.delta && *entry.delta == *delta;
        if (entry.atts.get() == atts && sameDelta && entry.paraStyle == paraStyle)
            return entry.result;
    }
    Kernel::CValuePtr<CGlyphAtts> result(atts);
    if (delta != nullptr)
        result = atts->ApplyToCopy(delta, false, false);
    // Binding follows the delta, so it works on the values the run ends up with.
    result = result->GetWithParaStyle(paraStyle, true);
    // A full cache is emptied and this result returned unstored. Clear also destroys the bucket
    // that the reference above names, so it must not be used afterwards.
    if (m_count >= c_maxEntries) {
        Clear();
        return result;
    }
    ++m_count;
    m_entries[key].push_back({atts, delta != nullptr ? Kernel::CPtr<CGlyphAttsDelta>(CGlyphAttsDelta::Make(*delta)) : nullptr,
                              paraStyle, result});
    return result;
}

} // namespace Vantri
