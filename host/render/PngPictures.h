// CPngPictures: the embedded PNG pictures a drawing shows, each decoded once. The bytes come from
// documents: a picture is decoded only when its header is whole and its size within the caps, so
// a crafted file cannot make the decoder allocate without bound; anything else is drawn as its
// box alone.
#pragma once

#include "kernel/RefRawData.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>

namespace Host {

struct CPngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

class CPngPictures {
public:
    static constexpr std::size_t c_maxBytes = 16u << 20;
    static constexpr std::uint32_t c_maxSide = 4096;
    static constexpr std::uint64_t c_maxPixels = 16u << 20;

    // The signature and the first chunk, IHDR, with both sides from 1 to c_maxSide and at most
    // c_maxPixels in all; nothing otherwise.
    static std::optional<CPngHeader> ReadHeader(std::span<const std::uint8_t> bytes);
    // The decoded picture, or null when the bytes are no PNG within the caps or do not decode.
    // Owned by this object; the data must outlive it.
    cairo_surface_t* Get(const Kernel::RefRawData* data);

private:
    struct CSurfaceDeleter {
        void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    };
    using CSurface = std::unique_ptr<cairo_surface_t, CSurfaceDeleter>;

    static CSurface Decode(std::span<const std::uint8_t> bytes);

    std::map<const Kernel::RefRawData*, CSurface> m_surfaces;
};

} // namespace Host
