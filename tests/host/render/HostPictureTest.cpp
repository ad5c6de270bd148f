// The host's picture glyph: its placeholder text, its box in the line, its stored forms, and the
// embedded PNG drawn into that box, decoded only within the caps.
#include "support/StoryFixture.h"
#include "support/TempFolder.h"

#include "attributes/AttTestUtil.h"
#include "layout/Column.h"
#include "layout/LinePart.h"
#include "model/GlyphTestUtil.h"
#include "render/CairoRenderer.h"
#include "render/HostPicture.h"
#include "render/PngPictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace HostTest {
namespace {

using namespace Vantri;
using Host::CHostPicture;
using Host::CPngPictures;
namespace PictureKind = Host::PictureKind;

// The 1440.0 is the number of extent units to an inch, so 20 units make a point in the cases
// below. The glyph is held by a CPtr from the moment it is made, and without data it is a picture
// that has only its placeholder.
Kernel::CPtr<CHostPicture> Picture(PictureKind::Type kind, const char16_t* name, CSize extent,
                                   const Kernel::RefRawData* data = nullptr) {
    return Kernel::CPtr<CHostPicture>(new CHostPicture(kind, CString(name), extent, 1440.0, data));
}

TEST(HostPictureTest, ThePlaceholderNamesTheObjectAndItsSizeInPoints) {
    // At 20 units a point, 2550 gives 127.5 and 10 gives 0.5. 21 units are 1.05 points and show as
    // 1.1, so sizes are rounded to one decimal, and a whole number is written without one. An
    // empty name drops its space too, and a negative side counts as 0.
    const struct {
        PictureKind::Type kind;
        const char16_t* name;
        CSize extent;
        const char16_t* text;
    } cases[] = {
        {PictureKind::Picture, u"word/media/image1.png", CSize(1440, 720), u"[picture word/media/image1.png, 72 × 36 pt]"},
        {PictureKind::LinkedPicture, u"http://example.org/a.png", CSize(2550, 10), u"[linked picture http://example.org/a.png, 127.5 × 0.5 pt]"},
        {PictureKind::Shape, u"", CSize(0, 0), u"[shape, 0 × 0 pt]"},
        {PictureKind::Object, u"Package word/embeddings/a.bin", CSize(20, 21), u"[object Package word/embeddings/a.bin, 1 × 1.1 pt]"},
        {PictureKind::LinkedObject, u"c:/b.xls", CSize(-5, 1440), u"[linked object c:/b.xls, 0 × 72 pt]"},
    };
    for (const auto& c : cases) {
        const auto picture = Picture(c.kind, c.name, c.extent);
        // The text depends on neither the position nor the second argument, so an empty position
        // and null are enough here.
        EXPECT_EQ(picture->GetValue(CLogPos(), nullptr), CString(c.text));
        EXPECT_EQ(picture->GetDescription(), CString(c.text));
    }
}

// The box stands on the baseline; an extent from a file is kept within 200 inches a side.
TEST(HostPictureTest, TheBoxIsTheExtentWithinTheCap) {
    const auto picture = Picture(PictureKind::Picture, u"a", CSize(300, 200));
    // The whole height of 200 lies above the baseline, which leaves nothing for the descent.
    EXPECT_EQ(picture->GetAscent(nullptr), 200);
    EXPECT_EQ(picture->GetDescent(nullptr), 0);
    EXPECT_EQ(CGlyph::GetABCWidth(picture->GetABCWidths(nullptr)), 300);
    EXPECT_TRUE(picture->UseGlyphMetrics());
    // The extremes of int: a side above the cap becomes 200 * 1440 = 288000 units, a negative one
    // becomes 0. The lowest int is written as a difference because 2147483648 alone does not fit
    // an int.
    const auto huge = Picture(PictureKind::Shape, u"", CSize(2147483647, -2147483647 - 1));
    EXPECT_EQ(huge->GetExtent(), CSize(200 * 1440, 0));

    const Kernel::CPtr<CGlyph> copy(picture->Clone());
    EXPECT_NE(copy.get(), picture.get());
    EXPECT_TRUE(*copy == *picture);
    // One unit of height, or the kind alone, is enough to make two glyphs differ.
    EXPECT_FALSE(*copy == *Picture(PictureKind::Picture, u"a", CSize(300, 201)));
    EXPECT_FALSE(*copy == *Picture(PictureKind::Shape, u"a", CSize(300, 200)));
}

// Both stored forms keep what the placeholder says; the bytes stay with the import.
TEST(HostPictureTest, StoredFormsKeepKindNameAndExtent) {
    CHostPicture::Register();
    const std::vector<BYTE> bytes{1, 2, 3};
    const Kernel::CPtr<Kernel::RefRawData> data(new Kernel::RefRawData(bytes.data(), bytes.size()));
    const auto picture = Picture(PictureKind::LinkedObject, u"x.bin", CSize(2550, 100), data.get());

    const auto read = GlyphTest::LoadGlyph<CHostPicture>(GlyphTest::StoreObject(picture.get()));
    ASSERT_NE(read, nullptr);
    // The original was made with bytes and the one read back has none, yet they are equal:
    // equality covers what is stored, not the data.
    EXPECT_TRUE(static_cast<const CGlyph&>(*read) == *picture);
    EXPECT_EQ(read->GetKind(), PictureKind::LinkedObject);
    EXPECT_EQ(read->GetValue(CLogPos(), nullptr), picture->GetValue(CLogPos(), nullptr));
    EXPECT_EQ(read->GetData(), nullptr);

    // The second form goes through a property node: the glyph writes itself into it, and a blank
    // glyph from CreateObject takes everything it knows from there. Both steps are asserted, since
    // comparing a half-filled glyph would say nothing.
    const auto node = AttTest::MakeNode(false, true);
    ASSERT_TRUE(picture->GetProperties(node.get()));
    const Kernel::CPtr<CGlyph> tree(static_cast<CGlyph*>(CHostPicture::CreateObject()));
    ASSERT_TRUE(tree->SetProperties(node.get()));
    EXPECT_TRUE(*tree == *picture);
    EXPECT_EQ(tree->GetValue(CLogPos(), nullptr), picture->GetValue(CLogPos(), nullptr));
}

// ---- PNG -------------------------------------------------------------------------------------

void Append32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    // Highest byte first, as PNG and the zlib checksum want it: 0x00000102 is appended as 00 00 01
    // 02. The shift must be signed, for the loop ends when it reaches -8.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(value >> shift));
}

// The PNG sums, bit by bit: a test picture is a few bytes.
std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        // The mask is all ones when the lowest bit is set and zero otherwise, so the polynomial is
        // applied without a branch. Both uses of crc read its value from before the shift.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The second sum adds up the first after each byte, which makes the result depend on order. No
// bytes give 1, and a single 0 byte gives 0x00010001. Both sums stay below 65521, so they fit
// their 16 bits and do not overlap when joined.
std::uint32_t Adler32(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

// A zlib stream of one stored block: no compression to trust.
std::vector<std::uint8_t> Stored(const std::vector<std::uint8_t>& raw) {
    // A stored block has a 16-bit length, so raw may hold at most 65535 bytes; the pictures drawn
    // here need 7.
    const auto size = std::uint16_t(raw.size());
    // Two bytes of zlib header, then a 1 marking the last block as stored, then the length and its
    // complement, low byte first. For 7 bytes that is 07 00 F8 FF. The checksum after the data is
    // high byte first instead.
    std::vector<std::uint8_t> out = {0x78, 0x01, 0x01, std::uint8_t(size), std::uint8_t(size >> 8),
                                     std::uint8_t(~size), std::uint8_t(~size >> 8)};
    out.insert(out.end(), raw.begin(), raw.end());
    Append32(out, Adler32(raw));
    return out;
}

void AppendChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    Append32(out, std::uint32_t(data.size()));
    // The CRC covers the type and the data but not the length, so the start is taken after the
    // length is written. The type must have at least four characters, of which four are copied.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Append32(out, Crc32(out.data() + start, out.size() - start));
}

// An RGB picture, 8 bits a channel; rows of colours 0x00BBGGRR.
std::vector<std::uint8_t> Png(std::uint32_t width, std::uint32_t height, const std::vector<COLORREF>& pixels) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    Append32(header, width);
    Append32(header, height);
    // Bit depth 8 and colour type 2, which is RGB without alpha; then compression, filter and
    // interlace methods, all 0. With the two sides this makes the 13 bytes an IHDR must have.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    AppendChunk(out, "IHDR", header);
    std::vector<std::uint8_t> raw;
    // Without pixels no row is written, so a test of headers can claim 4096 by 4096 or 2^32 - 1
    // without building the image. Otherwise pixels must hold width * height colours, row by row.
    for (std::uint32_t y = 0; y < height && !pixels.empty(); ++y) {
        // Each row begins with its filter type; 0 leaves the bytes as they are.
        raw.push_back(0);
        for (std::uint32_t x = 0; x < width; ++x) {
            const COLORREF c = pixels[y * width + x];
            raw.insert(raw.end(), {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16)});
        }
    }
    AppendChunk(out, "IDAT", Stored(raw));
    AppendChunk(out, "IEND", {});
    return out;
}

TEST(PngPicturesTest, OnlyAWholeHeaderWithinTheCapsIsDecoded) {
    const auto header = [](std::uint32_t width, std::uint32_t height) { return Png(width, height, {}); };
    const std::vector<std::uint8_t> one = header(1, 1);
    std::vector<std::uint8_t> notIhdr = header(1, 1);
    // After the 8 bytes of signature come the chunk's length at 8 to 11, its type at 12 to 15, the
    // width at 16 to 19 and the height at 20 to 23. So this spoils the type's first letter, index
    // 11 below turns the length from 13 into 14, and a cut to 23 bytes loses the last byte of the
    // height.
    notIhdr[12] = 'X';
    std::vector<std::uint8_t> longIhdr = header(1, 1);
    longIhdr[11] = 14;
    // The cap is on each side: 4096 passes and 4097 does not, in either direction. The side of
    // 2^32 - 1 would be -1 as a signed int and so slip under a signed comparison.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool read;
    } cases[] = {
        {"nothing", {}, false},
        {"the signature alone", std::vector<std::uint8_t>(one.begin(), one.begin() + 8), false},
        {"a header cut before the height", std::vector<std::uint8_t>(one.begin(), one.begin() + 23), false},
        {"another first chunk", notIhdr, false},
        {"a header of another length", longIhdr, false},
        {"no width", header(0, 5), false},
        {"no height", header(5, 0), false},
        {"the widest", header(4096, 1), true},
        {"too wide", header(4097, 1), false},
        {"too high", header(1, 4097), false},
        {"the largest", header(4096, 4096), true},
        {"a side of 2^32 - 1", header(0xFFFFFFFF, 1), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPngPictures::ReadHeader(c.bytes).has_value(), c.read) << c.what;
    // The sides differ so that a swap of width and height would show.
    EXPECT_EQ(CPngPictures::ReadHeader(header(3, 2))->width, 3u);
    EXPECT_EQ(CPngPictures::ReadHeader(header(3, 2))->height, 2u);
}

Kernel::CPtr<Kernel::RefRawData> Data(const std::vector<std::uint8_t>& bytes) {
    return Kernel::CPtr<Kernel::RefRawData>(new Kernel::RefRawData(bytes.data(), bytes.size()));
}

TEST(PngPicturesTest, APictureIsDecodedOnceAndADamagedOneNotAtAll) {
    CPngPictures pictures;
    const auto good = Data(Png(2, 1, {0x0000FF, 0xFF0000}));
    cairo_surface_t* surface = pictures.Get(good.get());
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(surface), 2);
    // The same data object gives the same surface, not an equal one: the decoded picture is kept
    // by pictures, and the test does not destroy it.
    EXPECT_EQ(pictures.Get(good.get()), surface);

    std::vector<std::uint8_t> cut = Png(2, 1, {0x0000FF, 0xFF0000});
    // The last 20 bytes are the 12 of IEND, the 4 of the IDAT's CRC and the 4 of the Adler sum.
    // The header and all pixel bytes remain, so it is the decoding that must refuse this one, not
    // the check of the header.
    cut.resize(cut.size() - 20);
    std::vector<std::uint8_t> notPng = Png(2, 1, {0x0000FF, 0xFF0000});
    notPng[1] = 'Q';
    for (const auto& bytes : {cut, notPng}) {
        const auto data = Data(bytes);
        EXPECT_EQ(pictures.Get(data.get()), nullptr);
    }
    EXPECT_EQ(pictures.Get(nullptr), nullptr);
}

// The picture after "a", 300 by 400 units, stands on the composed line's baseline, its PNG (red
// on the left, blue on the right, smoothed between) filling its box; a shape without bytes is a grey face. Drawn at
// a tenth of a pixel a unit.
class HostPictureDrawingTest : public TestSupport::StoryFixture {};

TEST_F(HostPictureDrawingTest, APictureIsDrawnIntoItsBoxOnTheBaseline) {
    const auto png = Data(Png(2, 1, {0x0000FF, 0xFF0000}));
    SetText(CGlyphString(u"ab\nc"));
    // Index 1 puts the picture between "a" and "b", and the shape below goes before "c" at the
    // start of its line. Both take the attributes of their paragraph's first glyph, and both must
    // be in place before the text is composed.
    Paragraph(0)->Insert(Paragraph(0)->At(1), Picture(PictureKind::Picture, u"p", CSize(300, 400), png.get()).get(),
                         Paragraph(0)->GetState(0).GetAtts());
    Paragraph(1)->Insert(Paragraph(1)->At(0), Picture(PictureKind::Shape, u"", CSize(200, 100)).get(),
                         Paragraph(1)->GetState(0).GetAtts());
    Chain(Host::CPageSetup{CSize(3000, 2000)}).ComposeAll();
    CColumn* column = *m_layout->begin();
    ASSERT_GE(column->size(), 2);
    const CLinePart* first = *column->begin();
    const CLinePart* second = *std::next(column->begin());
    EXPECT_GE(first->GetAscent(), 400);
    // The line's second glyph is the picture, so left is the left edge of its box, which reaches
    // to left + 300 and from the baseline up to baseline - 400.
    const int left = first->GetGlyphPos(first->begin() + 1).x;
    const int baseline = first->GetBaseline();
    const int shapeBaseline = second->GetBaseline();

    const TestSupport::TempFolder folder;
    // 3000 by 2000 units at 0.1 make a bitmap of 300 by 200 pixels, hence the divisions by 10 when
    // a pixel is read.
    Host::CCairoCanvas canvas((folder.Path() / "p.png").string(), Host::PictureFormat::Png, CRect(0, 0, 3000, 2000), 0.1);
    Host::CCairoRenderer renderer(&canvas, Host::CRenderOptions{false, false});
    renderer.VisitClientLayout(m_layout.get());
    cairo_surface_t* surface = canvas.GetSurface();
    // Cairo may hold back drawing, so the surface is flushed before its memory is read directly.
    cairo_surface_flush(surface);
    // Cairo's pixels are 0xRRGGBB; the point is in units.
    const auto pixel = [&](int x, int y) {
        // Rows are a stride apart, in bytes, and a pixel takes 4 bytes. The mask drops the top
        // byte, leaving the colour alone.
        const unsigned char* data = cairo_image_surface_get_data(surface);
        return *reinterpret_cast<const std::uint32_t*>(data + (y / 10) * cairo_image_surface_get_stride(surface) +
                                                       4 * (x / 10)) &
               0xFFFFFFu;
    };
    // Each of the two source pixels covers 150 units, with centres at left + 75 and left + 225.
    // The points at 30 and 60, and at 250 and 280, lie outside these centres, where the smoothing
    // has not yet mixed the colours. The white points lie just right of the box, below the
    // baseline and above the shape, whose box is 200 by 100 from x = 0.
    const struct {
        int x;
        int y;
        std::uint32_t colour;
    } cases[] = {
        {left + 30, baseline - 200, 0xFF0000},  {left + 60, baseline - 350, 0xFF0000},
        {left + 250, baseline - 50, 0x0000FF},  {left + 280, baseline - 300, 0x0000FF},
        {left + 350, baseline - 350, 0xFFFFFF}, {left + 150, baseline + 50, 0xFFFFFF},
        {100, shapeBaseline - 50, 0xF0F0F0},    {100, shapeBaseline - 150, 0xFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pixel(c.x, c.y), c.colour) << c.x << ", " << c.y;
    EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
}

} // namespace
} // namespace HostTest
