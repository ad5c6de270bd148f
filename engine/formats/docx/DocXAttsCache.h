// CDocXAttsCache: the attribute sets a DOCX import gives its sink and its paragraph ends, each
// made once. A document's runs and paragraphs repeat a few property sets again and again, and
// making a set resolves its styles; so the sets are kept by what they were made of.
#pragma once

#include "kernel/Ptr.h"
#include "kernel/ValuePtr.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace Vantri {

class CGlyphAtts;
class CGlyphAttsDelta;
class CParaAtts;
class CParaAttsDelta;

class CDocXAttsCache {
public:
    // Beyond this many sets of a kind the cache of that kind starts again.
    static constexpr std::size_t c_maxEntries = 4096;

    CDocXAttsCache();
    ~CDocXAttsCache();
    CDocXAttsCache(const CDocXAttsCache&) = delete;
    CDocXAttsCache& operator=(const CDocXAttsCache&) = delete;

    // The set with the delta applied.
    Kernel::CValuePtr<CGlyphAtts> Applied(const CGlyphAtts* atts, const CGlyphAttsDelta* delta);
    // The paragraph set with the delta applied.
    Kernel::CValuePtr<CParaAtts> Applied(const CParaAtts* atts, const CParaAttsDelta* delta);
    void Clear();

private:
    template <class Atts, class Delta>
    struct CEntry {
        Kernel::CValuePtr<Atts> atts;
        Kernel::CPtr<Delta> delta;
        Kernel::CValuePtr<Atts> result;
    };
    // The entries of one kind by their key, and how many there are.
    template <class Atts, class Delta>
    struct Entries {
        std::unordered_map<std::size_t, std::vector<CEntry<Atts, Delta>>> buckets;
        std::size_t count = 0;
        void clear() {
            buckets.clear();
            count = 0;
        }
    };

    template <class Atts, class Delta, class Make>
    Kernel::CValuePtr<Atts> Find(Entries<Atts, Delta>& entries, const Atts* atts, const Delta* delta, Make make);

    Entries<CGlyphAtts, CGlyphAttsDelta> m_glyph;
    Entries<CParaAtts, CParaAttsDelta> m_para;
};

} // namespace Vantri
