// CGlyphPages: shared glyphs by a 16-bit key, in 256 pages of 256 slots made on demand. Finding
// takes no lock: a page and a glyph are published with release stores once complete, and never
// change or go away while the table lives. Storing is for the owner to serialise under its lock.
#pragma once

#include "model/glyphs/Glyph.h"

#include <array>
#include <atomic>
#include <memory>

namespace Vantri {

class CGlyphPages {
public:
    CGlyphPages() = default;
    CGlyphPages(const CGlyphPages&) = delete;
    CGlyphPages& operator=(const CGlyphPages&) = delete;
    // Releases the table's reference on every glyph.
    ~CGlyphPages();

    CGlyph* Find(WORD key) const noexcept {
        const Page* page = m_pages[key >> 8].load(std::memory_order_acquire);
        return page != nullptr ? page->slots[key & 0xFF].load(std::memory_order_acquire) : nullptr;
    }

    // Keeps the glyph under a key that holds none yet, with a reference of its own.
    void Store(WORD key, CGlyph* glyph);

private:
    struct Page {
        std::array<std::atomic<CGlyph*>, 256> slots{};
    };

    std::array<std::atomic<Page*>, 256> m_pages{};
};

} // namespace Vantri
