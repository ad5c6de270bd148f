/*
 * Gathers a document's counts, styles and fonts into one CDocumentInfo and prints it as plain text
 * or JSON. Describe first sends a visitor through the root for style names and fonts, then goes
 * over the root's texts for the counts, and last asks the font map which fonts are installed.
 * ToText and ToJson only read the finished result, so both report the same figures.
 */
#include "Info.h"

#include "attributes/GlyphAtts.h"
#include "attributes/ParaAtts.h"
#include "attributes/StyleSheet.h"
#include "attributes/VAddFontsUsed.h"
#include "common/FontMap.h"
#include "model/Root.h"
#include "model/Paragraph.h"
#include "model/Vantri.h"
#include "render/HostPicture.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Host {
namespace {

using Platform::LOGFONTW;
using Platform::WCHAR;

// The fonts through the engine's own visitor, and the style names of the same walk.
class CInfoVisitor : public Vantri::CVAddFontsUsed {
public:
    // Both pointers stay the caller's and must outlive the visitor: the base class is given the
    // font list, the overrides write style names to the info.
    CInfoVisitor(std::vector<LOGFONTW>* fonts, CDocumentInfo* info) : CVAddFontsUsed(fonts), m_info(info) {}

    void VisitParaAtts(const Vantri::CParaAtts* atts) override {
        // The base call keeps the font gathering going; leaving it out of an override would lose
        // the fonts found through these attributes.
        CVAddFontsUsed::VisitParaAtts(atts);
        if (atts != nullptr)
            AddOnce(m_info->paragraphStyles, atts->Get(Vantri::ParaString::Style));
    }
    void VisitGlyphAtts(const Vantri::CGlyphAtts* atts) override {
        CVAddFontsUsed::VisitGlyphAtts(atts);
        if (atts != nullptr)
            AddOnce(m_info->characterStyles, atts->Get(Vantri::GlyphString::Style));
    }

private:
    // Keeps a list free of empty and repeated names by searching it before adding. Names stand in
    // the order met until Describe sorts them.
    static void AddOnce(std::vector<std::string>& names, const Vantri::CString& name) {
        if (name.IsEmpty())
            return;
        const std::string utf8 = name.ToUtf8();
        if (std::find(names.begin(), names.end(), utf8) == names.end())
            names.push_back(utf8);
    }

    CDocumentInfo* m_info;
};

std::string FaceOf(const LOGFONTW& font) {
    // The face name is a fixed array that may be filled to its end without a zero; the search then
    // stops at the array's end and the whole array is taken.
    const auto* end = std::find(std::begin(font.lfFaceName), std::end(font.lfFaceName), WCHAR(0));
    return Vantri::CString(font.lfFaceName, int(end - font.lfFaceName)).ToUtf8();
}

void CountPictures(const Vantri::CVantri& text, CDocumentInfo& info) {
    for (int p = 0; p < text.size(); ++p) {
        const Vantri::CParagraph* paragraph = text.GetParagraph(p);
        for (int g = 0; g < paragraph->size(); ++g) {
            const Vantri::CGlyph* glyph = paragraph->GetState(g).GetGlyph();
            // The runtime class must match exactly, which is what makes the static_cast below
            // valid; other glyphs, placeholders among them, are passed over.
            if (glyph->AsPlaceHolder() == nullptr || glyph->GetRuntimeClass() != &CHostPicture::s_runtimeClass)
                continue;
            switch (static_cast<const CHostPicture*>(glyph)->GetKind()) {
            case PictureKind::Picture:
            case PictureKind::LinkedPicture:
                ++info.pictures;
                break;
            case PictureKind::Shape:
                ++info.shapes;
                break;
            case PictureKind::Object:
            case PictureKind::LinkedObject:
                ++info.embeddedObjects;
                break;
            }
        }
    }
}

} // namespace

CDocumentInfo Describe(Vantri::CRoot& root) {
    CDocumentInfo info;
    std::vector<LOGFONTW> fonts;
    CInfoVisitor visitor(&fonts, &info);
    visitor.VisitRoot(&root);
    for (int i = 0; i < root.size(); ++i) {
        const Vantri::CVantri* text = root.GetVantri(i);
        ++info.objects;
        // One paragraph of each text is left out of the count, and the floor keeps an empty text
        // from lowering the total: size 3 adds 2, size 0 adds 0 rather than -1.
        info.paragraphs += std::max(text->size() - 1, 0);
        info.glyphs += std::max(text->GetClientGlyphCount(), 0);
        CountPictures(*text, info);
    }
    // Sorting compares UTF-8 bytes, so "Zeta" comes before "alpha". Fonts are not sorted and keep
    // the order of the visitor's list.
    std::sort(info.paragraphStyles.begin(), info.paragraphStyles.end());
    std::sort(info.characterStyles.begin(), info.characterStyles.end());
    const auto* fontMap = root.GetFontMap();
    for (const LOGFONTW& font : fonts) {
        // With no font map, every font is reported as not installed.
        const bool installed = fontMap != nullptr && fontMap->IsInstalled(font);
        info.fonts.push_back({FaceOf(font), int(font.lfWeight), font.lfItalic != 0, installed});
    }
    return info;
}

std::string ToText(const CDocumentInfo& info) {
    std::string text;
    auto line = [&](const std::string& s) { text += s + '\n'; };
    // Joins names as "A, B"; an empty list reads "none", so the line never ends at its colon.
    auto list = [](const std::vector<std::string>& names) {
        std::string joined;
        for (const auto& name : names)
            joined += (joined.empty() ? "" : ", ") + name;
        return joined.empty() ? std::string("none") : joined;
    };
    line("objects: " + std::to_string(info.objects));
    line("paragraphs: " + std::to_string(info.paragraphs));
    line("glyphs: " + std::to_string(info.glyphs));
    line("pictures: " + std::to_string(info.pictures));
    line("shapes: " + std::to_string(info.shapes));
    line("embedded or linked objects: " + std::to_string(info.embeddedObjects));
    line("paragraph styles: " + list(info.paragraphStyles));
    line("character styles: " + list(info.characterStyles));
    // Fonts take a line each below this heading, such as "  Name, weight 700, italic (not
    // installed)"; "none" follows on the heading itself when there are no fonts.
    line("fonts:" + std::string(info.fonts.empty() ? " none" : ""));
    for (const auto& font : info.fonts)
        line("  " + font.face + ", weight " + std::to_string(font.weight) + (font.italic ? ", italic" : "") +
             (font.installed ? "" : " (not installed)"));
    return text;
}

std::string ToJson(const CDocumentInfo& info) {
    // Starting from an explicit array makes a document without fonts print [], where a default
    // json value would print null.
    nlohmann::json fonts = nlohmann::json::array();
    for (const auto& font : info.fonts)
        fonts.push_back({{"face", font.face}, {"weight", font.weight}, {"italic", font.italic},
                         {"installed", font.installed}});
    // The library reads a list of pairs that start with strings as an object and keeps its keys
    // sorted, so the output begins with characterStyles whatever the order here.
    const nlohmann::json json = {
        {"objects", info.objects},
        {"paragraphs", info.paragraphs},
        {"glyphs", info.glyphs},
        {"pictures", info.pictures},
        {"shapes", info.shapes},
        {"embeddedObjects", info.embeddedObjects},
        {"paragraphStyles", info.paragraphStyles},
        {"characterStyles", info.characterStyles},
        {"fonts", fonts},
    };
    // Names come from documents: anything not UTF-8 is replaced, never a failed dump.
    return json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
}

} // namespace Host
