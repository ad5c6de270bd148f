/*
 * Turns PNG bytes into cairo surfaces and keeps each result under the address of its data. On the
 * first request for an address, size and header are checked before cairo pulls the bytes through
 * Read; later requests return the stored result.
 */
#include "render/PngPictures.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Host {

namespace {

constexpr std::array<std::uint8_t, 8> c_signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The signature, IHDR's length and type, then its width and height.
constexpr std::size_t c_headerBytes = 8 + 8 + 8;

std::uint32_t BigEndian(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

struct CReader {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

cairo_status_t Read(void* closure, unsigned char* out, unsigned int length) {
    auto* reader = static_cast<CReader*>(closure);
    // Compared with what is left, since at never passes the size, whereas at + length could wrap.
    if (length > reader->bytes.size() - reader->at)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, reader->bytes.data() + reader->at, length);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

std::optional<CPngHeader> CPngPictures::ReadHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < c_headerBytes || !std::equal(c_signature.begin(), c_signature.end(), bytes.begin()))
        return std::nullopt;
    if (BigEndian(&bytes[8]) != 13 || std::memcmp(&bytes[12], "IHDR", 4) != 0)
        return std::nullopt;
    const CPngHeader header{BigEndian(&bytes[16]), BigEndian(&bytes[20])};
    // The product is widened to 64 bits first; 4096 by 4096 is exactly c_maxPixels and passes.
    if (header.width == 0 || header.height == 0 || header.width > c_maxSide || header.height > c_maxSide ||
        std::uint64_t(header.width) * header.height > c_maxPixels)
        return std::nullopt;
    return header;
}

CPngPictures::CSurface CPngPictures::Decode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > c_maxBytes || !ReadHeader(bytes))
        return nullptr;
    CReader reader{bytes};
    CSurface surface(cairo_image_surface_create_from_png_stream(&Read, &reader));
    // Cairo reports failure through a surface in an error state, not a null pointer; the smart
    // pointer releases it.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return surface;
}

cairo_surface_t* CPngPictures::Get(const Kernel::RefRawData* data) {
    if (data == nullptr)
        return nullptr;
    // The entry starts out null, so a failed decode is remembered too and not tried again.
    auto [at, added] = m_surfaces.try_emplace(data);
    if (added)
        at->second = Decode(std::span(data->GetData(), data->GetSize()));
    return at->second.get();
}

} // namespace Host
