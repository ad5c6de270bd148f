// The cairo renderer draws the glyphs substitution leaves in composed lines, by their glyph ids:
// "office" with liga in Linux Libertine O draws the very picture that "o", U+FB03 and "ce" draw
// with no feature on, the font mapping U+FB03 to its f_f_i ligature (glyph 2649 by fontTools).
#include "support/StoryFixture.h"

#include "attributes/OpenTypeAtt.h"
#include "render/CairoRenderer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace HostTest {
namespace {

using namespace Vantri;

class SubstitutedGlyphsTest : public TestSupport::StoryFixture {
protected:
    // The text alone on a page, 24 points in the face, the features on; the page as PNG bytes.
    std::string Drawn(const char16_t* text, std::initializer_list<const char*> features) {
        m_layout->Uncompose(false);
        m_layout->Remove(m_layout->begin(), m_layout->end());
        SetText(CGlyphString(text));
        const Kernel::CPtr<CGlyphAttsDelta> face = CGlyphAttsDelta::Make();
        face->Add(GlyphString::FontFace, CString(u"Linux Libertine O"));
        face->Add(GlyphInt::Height, 480);
        const Kernel::CPtr<COpenTypeAtt> settings = new COpenTypeAtt();
        for (const char* tag : features)
            settings->SetValue(OpenTypeFeature::MakeTag(tag[0], tag[1], tag[2], tag[3]), 1);
        face->Add(GlyphAtt::OpenType, settings.get());
        m_vantri->ApplyDelta(face.get());
        const Host::CPageSetup setup = Letter(1);
        const int pages = Chain(setup).ComposeAll();
        EXPECT_EQ(pages, 1);
        const TestSupport::TempFolder folder;
        const std::string png = (folder.Path() / "page.png").string();
        Host::DrawPages(png, Host::PictureFormat::Png, m_layout.get(), setup, 1, 96.0 / 1440, {});
        if (const char* keep = std::getenv("W52A_KEEP"))
            std::filesystem::copy_file(png, std::string(keep) + std::to_string(m_drawn++) + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
        std::ifstream in(png, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    int m_drawn = 0;
};

TEST_F(SubstitutedGlyphsTest, ALigatureIsDrawnAsTheFontsLigatureGlyph) {
    const std::string ligature = Drawn(u"office", {"liga"});
    ASSERT_GT(ligature.size(), 100u);
    // Compared as booleans: a picture printed as text helps no one.
    EXPECT_TRUE(ligature == Drawn(u"o\uFB03ce", {}));
    EXPECT_FALSE(ligature == Drawn(u"office", {}));
}

} // namespace
} // namespace HostTest
