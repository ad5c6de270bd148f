// The host's PNG pictures over any bytes: the header gate, then the decoder for what passes it. A
// picture that decodes must have the size its header gave.
#include "render/PngPictures.h"

#include "kernel/Ptr.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Kernel::CPtr<Kernel::RefRawData> bytes(new Kernel::RefRawData(data, size));
    Host::CPngPictures pictures;
    cairo_surface_t* surface = pictures.Get(bytes.get());
    if (surface == nullptr)
        return 0;
    const std::optional<Host::CPngHeader> header = Host::CPngPictures::ReadHeader({data, size});
    if (!header || cairo_image_surface_get_width(surface) != int(header->width) ||
        cairo_image_surface_get_height(surface) != int(header->height))
        std::abort();
    return 0;
}
