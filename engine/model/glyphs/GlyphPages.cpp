/*
 * Fills and tears down the table of shared glyphs, whose pages appear with the first key that
 * needs them.
 */
#include "model/glyphs/GlyphPages.h"

namespace Vantri {

CGlyphPages::~CGlyphPages() {
    for (std::atomic<Page*>& entry : m_pages) {
        const std::unique_ptr<Page> page(entry.load(std::memory_order_acquire));
        if (!page)
            continue;
        for (std::atomic<CGlyph*>& slot : page->slots) {
            if (CGlyph* glyph = slot.load(std::memory_order_acquire))
                glyph->Release();
        }
    }
}

void CGlyphPages::Store(WORD key, CGlyph* glyph) {
    // The high byte picks the page, the low byte the slot: key 0x2014 lands in page 0x20, slot
    // 0x14.
    std::atomic<Page*>& entry = m_pages[key >> 8];
    Page* page = entry.load(std::memory_order_acquire);
    if (page == nullptr) {
        page = new Page();
        entry.store(page, std::memory_order_release);
    }
    // The table's reference is taken before the pointer is published, so no reader can find a
    // glyph that the table does not hold yet.
    glyph->AddRef();
    page->slots[key & 0xFF].store(glyph, std::memory_order_release);
}

} // namespace Vantri
