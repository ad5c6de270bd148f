// Pictures of composed pages for people to look at: when VANTRI_PICTURES names a folder, a test
// writes <folder>/<name>.png and <name>.svg of its pages; otherwise nothing is drawn.
#pragma once

#include "render/CairoRenderer.h"
#include "render/PageChain.h"

#include <string>

namespace TestSupport {

// The folder, or empty.
std::string PictureFolder();

// The first `pages` pages of the setup, 800 pixels wide; answers whether they were written.
bool WritePictures(const std::string& name, Vantri::CLayout* layout, const Host::CPageSetup& setup, int pages,
                   const Host::CRenderOptions& options = {}, const Vantri::CSelection* selection = nullptr);

} // namespace TestSupport
