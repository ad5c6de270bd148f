/*
 * Hands back a stored attribute set when the same source set meets an equal delta again, and
 * otherwise makes and stores it. Both Applied overloads go through Find, each passing a callable
 * that runs on a miss.
 */
#include "formats/docx/DocXAttsCache.h"

#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsDelta.h"

#include <functional>

namespace Vantri {

CDocXAttsCache::CDocXAttsCache() = default;

CDocXAttsCache::~CDocXAttsCache() = default;

void CDocXAttsCache::Clear() {
    m_glyph.clear();
    m_para.clear();
}

template <class Atts, class Delta, class Make>
Kernel::CValuePtr<Atts> CDocXAttsCache::Find(Entries<Atts, Delta>& entries, const Atts* atts, const Delta* delta,
                                             Make make) {
    // The key mixes the set's address, not its content, with the delta's hash. Different inputs
    // may share a key, so the bucket is searched with full comparisons.
    const std::size_t key = std::hash<const void*>()(atts) ^ (std::size_t(delta != nullptr ? delta->GetHash() : 0) << 1);
    if (const auto bucket = entries.buckets.find(key); bucket != entries.buckets.end()) {
        for (const CEntry<Atts, Delta>& entry : bucket->second) {
            const bool sameDelta = delta == nullptr ? !entry.delta : entry.delta && *entry.delta == *delta;
            if (entry.atts.get() == atts && sameDelta)
                return entry.result;
        }
    }
    Kernel::CValuePtr<Atts> result = make();
    // Emptying comes before the insertion, so a miss at 4096 entries leaves one entry, the new
    // one.
    if (entries.count >= c_maxEntries)
        entries.clear();
    ++entries.count;
    // The cache holds its own copy of the delta: the reader changes its own.
    entries.buckets[key].push_back({atts, delta != nullptr ? Kernel::CPtr<Delta>(Delta::Make(*delta)) : nullptr, result});
    return result;
}

Kernel::CValuePtr<CGlyphAtts> CDocXAttsCache::Applied(const CGlyphAtts* atts, const CGlyphAttsDelta* delta) {
    // Without a delta the set itself is the answer and nothing is cached.
    if (atts == nullptr || delta == nullptr)
        return atts;
    return Find(m_glyph, atts, delta, [&] { return atts->ApplyToCopy(delta, false, false); });
}

Kernel::CValuePtr<CParaAtts> CDocXAttsCache::Applied(const CParaAtts* atts, const CParaAttsDelta* delta) {
    if (atts == nullptr)
        return nullptr;
    return Find(m_para, atts, delta, [&] {
        // The delta goes into a mutable set, and its shared form is what gets cached, even for a
        // null delta.
        const Kernel::CPtr<CParaAtts> result = atts->GetMutable();
        if (delta != nullptr)
            result->ApplyDelta(delta);
        return result->GetShared();
    });
}

} // namespace Vantri
