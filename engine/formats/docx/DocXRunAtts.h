// CDocXRunAtts: the character sets a DOCX import gives its sink, each made once. A document's
// runs repeat a few property sets paragraph after paragraph; making a set resolves its styles,
// so the sets are kept by what they were made of: the set before, the run's delta and the
// paragraph style they are bound to (bound at once, so that the paragraph end finds nothing to
// rebind).
#pragma once

#include "attributes/Platform.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace Vantri {

class CGlyphAtts;
class CGlyphAttsDelta;

class CDocXRunAtts {
public:
    // Beyond this many sets the cache starts again.
    static constexpr std::size_t c_maxEntries = 4096;

    CDocXRunAtts();
    ~CDocXRunAtts();
    CDocXRunAtts(const CDocXRunAtts&) = delete;
    CDocXRunAtts& operator=(const CDocXRunAtts&) = delete;

    // The set with the delta applied, bound to the paragraph style with the values that style
    // gives removed: what the paragraph would make of it.
    Kernel::CValuePtr<CGlyphAtts> Applied(const CGlyphAtts* atts, const CGlyphAttsDelta* delta, const CString& paraStyle);
    void Clear();

private:
    struct CEntry {
        Kernel::CValuePtr<CGlyphAtts> atts;
        Kernel::CPtr<CGlyphAttsDelta> delta;
        CString paraStyle;
        Kernel::CValuePtr<CGlyphAtts> result;
    };

    std::unordered_map<std::size_t, std::vector<CEntry>> m_entries;
    std::size_t m_count = 0;
};

} // namespace Vantri
