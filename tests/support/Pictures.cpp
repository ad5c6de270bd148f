/*
 * Draws the same pages once as PNG and once as SVG into a folder taken from the environment, and
 * does nothing when that folder is unset or empty.
 */
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace TestSupport {

std::string PictureFolder() {
    const char* folder = std::getenv("VANTRI_PICTURES");
    return folder != nullptr ? std::string(folder) : std::string();
}

bool WritePictures(const std::string& name, Vantri::CLayout* layout, const Host::CPageSetup& setup, int pages,
                   const Host::CRenderOptions& options, const Vantri::CSelection* selection) {
    const std::string folder = PictureFolder();
    if (folder.empty())
        return false;
    std::filesystem::create_directories(folder);
    // Pixels per layout unit: a page 12240 units wide gives 800 / 12240, about 0.065.
    const double scale = 800.0 / setup.page.cx;
    for (const auto& [extension, format] : {std::pair{".png", Host::PictureFormat::Png}, {".svg", Host::PictureFormat::Svg}}) {
        // The extension is appended, not substituted, so a name with a dot keeps its tail:
        // "page.2" becomes "page.2.png".
        const std::string path = (std::filesystem::path(folder) / (name + extension)).string();
        Host::DrawPages(path, format, layout, setup, pages, scale, options, selection);
        std::cout << "picture: " << path << "\n";
    }
    return true;
}

} // namespace TestSupport
