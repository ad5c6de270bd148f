// The render command: a document composed into pages of columns and drawn into a PNG or an SVG.
#pragma once

#include "render/CairoRenderer.h"
#include "render/PageChain.h"

#include <string>

namespace Host {

struct CRenderRequest {
    std::string in;
    std::string out;
    std::string from;
    // "letter", "a4", or WIDTHxHEIGHT in inches ("8.5x11").
    std::string pageSize = "letter";
    int columns = 1;
    // At most so many pages; 0 for as many as the text needs.
    int pages = 0;
    double dpi = 96.0;
    CRenderOptions options;
};

// The most pages a command composes.
constexpr int c_maxPages = 1000;

// Throws CUserError for what the user can mend.
void Render(const CRenderRequest& request);
// The request's pages in the document's unit, with the margin and the gap between columns;
// throws CUserError for a page size or a column count that cannot be.
CPageSetup PageSetupOf(const CRenderRequest& request, const Vantri::CUnit& unit);

} // namespace Host
