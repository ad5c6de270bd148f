/*
 * Turns a render request into a picture file. Render checks the output name, page limit and
 * resolution before it loads anything, has PageSetupOf convert the page from inches to the
 * document's unit, and lets a CPageChain compose the text into such pages. The page count that
 * comes back and the scale then go to Draw, which writes the picture.
 */
#include "Render.h"

#include "Document.h"
#include "render/PageChain.h"

#include "layout/Layout.h"
#include "model/Root.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace Host {

using namespace Vantri;

namespace {

struct NamedSize {
    const char* name;
    double width;
    double height;
};
// In inches.
constexpr NamedSize c_pageSizes[] = {
    {"letter", 8.5, 11.0},
    {"legal", 8.5, 14.0},
    {"a4", 210.0 / 25.4, 297.0 / 25.4},
    {"a5", 148.0 / 25.4, 210.0 / 25.4},
};
constexpr double c_marginInches = 0.75;
constexpr double c_gapInches = 0.25;

double ParseInches(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // The whole text must be consumed, so "8.5in" is refused. The negated comparison also refuses
    // NaN, which from_chars accepts, and infinity fails the upper bound.
    if (error != std::errc() || at != end || !(value > 0) || value > 200)
        throw CUserError("--page-size: \"" + text + "\" is not a length in inches between 0 and 200");
    return value;
}

// The page in inches.
std::pair<double, double> PageInches(const std::string& text) {
    for (const NamedSize& size : c_pageSizes)
        if (text == size.name)
            return {size.width, size.height};
    // The first x splits the text: "8.5x11" gives "8.5" and "11", while "8x5x3" leaves "5x3",
    // which ParseInches refuses.
    const std::size_t x = text.find('x');
    if (x == std::string::npos)
        throw CUserError("--page-size: \"" + text + "\" is neither a page name (letter, legal, a4, a5) nor WIDTHxHEIGHT");
    return {ParseInches(text.substr(0, x)), ParseInches(text.substr(x + 1))};
}


// Written beside the target and renamed over it, so that a failure leaves nothing behind.
void Draw(const CRenderRequest& request, CLayout* layout, const CPageSetup& setup, int pages, double scale) {
    // Taken from the requested name, since the temporary one ends in ".part" and has no picture
    // format. Dereferencing it below relies on Render having checked the name.
    const std::optional<PictureFormat> format = PictureFormatOf(request.out);
    const std::string temporary = request.out + ".part";
    try {
        DrawPages(temporary, *format, layout, setup, pages, scale, request.options);
        std::filesystem::rename(temporary, request.out);
    } catch (const std::exception& e) {
        std::error_code ignored;
        // The error_code overload does not throw, so a failed removal cannot replace the error
        // being reported.
        std::filesystem::remove(temporary, ignored);
        // A message that begins with the temporary path gets the requested one instead:
        // "a.png.part: disk full" becomes "a.png: disk full". Others get the path put in front.
        throw CUserError(std::string(e.what()).starts_with(temporary)
                             ? request.out + std::string(e.what()).substr(temporary.size())
                             : request.out + ": " + e.what());
    }
}

} // namespace

CPageSetup PageSetupOf(const CRenderRequest& request, const CUnit& unit) {
    const auto [width, height] = PageInches(request.pageSize);
    const double perInch = unit.GetPerInch();
    CPageSetup setup;
    setup.page = CSize(RoundHalfUpToInt(width * perInch), RoundHalfUpToInt(height * perInch));
    setup.margin = RoundHalfUpToInt(c_marginInches * perInch);
    setup.gap = RoundHalfUpToInt(c_gapInches * perInch);
    setup.columns = request.columns;
    if (request.columns < 1 || !setup.IsValid())
        throw CUserError("--columns: " + std::to_string(request.columns) + " columns do not fit on the page");
    return setup;
}

void Render(const CRenderRequest& request) {
    if (!PictureFormatOf(request.out))
        throw CUserError(request.out + ": a picture is written as .png or .svg");
    if (request.pages < 0 || request.pages > c_maxPages)
        throw CUserError("--pages: from 1 to " + std::to_string(c_maxPages) + ", or 0 for all");
    if (!(request.dpi > 0 && request.dpi <= 1200))
        throw CUserError("--dpi: from 1 to 1200");
    // The chain's frame outlives the document's columns that refer to it.
    std::optional<CPageChain> chain;
    // Locals are destroyed in reverse order of declaration. Standing after the optional, the
    // document goes first, although the chain is filled in later.
    CDocument document;
    document.Load(request.in, request.from);
    CLayout* layout = document.GetText().GetFirstLayout();
    const CUnit& unit = document.GetRoot().GetUnit();
    const CPageSetup setup = PageSetupOf(request, unit);
    chain.emplace(layout, setup, request.pages > 0 ? request.pages : c_maxPages);
    const int pages = chain->ComposeAll();
    // PNG pixels at the resolution asked for; SVG in points, which viewers show at 96 dpi.
    const double perInch = PictureFormatOf(request.out) == PictureFormat::Svg ? 72.0 : request.dpi;
    // Device units per document unit: if the unit has 1440 to the inch, 96 dpi gives 1/15, and a
    // letter page 12240 units wide becomes 816 pixels.
    Draw(request, layout, setup, pages, perInch / unit.GetPerInch());
}

} // namespace Host
