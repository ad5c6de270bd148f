// DrawingML drawings through whole packages and a recording host factory: inline and anchored
// pictures, their placement, wrap, crop and stretch, flips, preset shapes, graphic data that is
// not a picture, and hostile numbers. Lengths by hand: 914,400 EMU to the inch, so 12,700 EMU
// are a point: 1,000 units at 72,000 units per inch, 20 at one unit a twip.
#include "DocXObjectImport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using namespace Vantri;
using namespace DocXTest;
using Call = CRecordingFactory::Call;

// The target is relative while the part in c_imagePart has its full name. The import has to join
// the two, and the first test expects "word/media/image1.png" as the part's name.
const CRelationship c_image{"rId4", "media/image1.png", "image"};
// The length is spelled out because the bytes contain zeros: built from the literal alone, the
// string would end at the first zero, after 8 bytes instead of 20.
const std::string c_imageBytes = std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01", 20);
const CPackageParts c_imagePart = {{"word/media/image1.png", c_imageBytes}};

std::string Drawing(const std::string& content) { return RunParagraph("<w:drawing>" + content + "</w:drawing>"); }

// Only the fill and the shape properties vary. The inner name and description differ from those on
// wp:docPr in the callers, so a test can tell which element a value was read from.
std::string Picture(const std::string& blipFill, const std::string& spPr = "") {
    return "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
           "<pic:nvPicPr><pic:cNvPr id=\"0\" name=\"image1.png\" descr=\"a picture\"/><pic:cNvPicPr/></pic:nvPicPr>"
           "<pic:blipFill>" + blipFill + "</pic:blipFill><pic:spPr>" + spPr + "</pic:spPr></pic:pic>"
           "</a:graphicData></a:graphic>";
}

// The id must stay equal to that of c_image, otherwise the blip points at no relationship of the
// package.
const std::string c_embedded = "<a:blip r:embed=\"rId4\"/><a:stretch><a:fillRect/></a:stretch>";

// As a writer of packages from scripts lays out an inline picture one inch square.
std::string InlinePicture(const std::string& blipFill = c_embedded, const std::string& spPr = "") {
    return "<wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"914400\" cy=\"914400\"/>"
           "<wp:docPr id=\"1\" name=\"Picture 1\" descr=\"described\"/><wp:cNvGraphicFramePr/>" +
           Picture(blipFill, spPr) + "</wp:inline>";
}

// The content lands between wp:simplePos and wp:docPr, where positions, extent and wrap go. The
// anchor's own four distances are zero, so any other distance a test sees comes from the wrap
// element.
std::string Anchor(const std::string& content) {
    return "<wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" relativeHeight=\"2\" "
           "behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/>" +
           content + "<wp:docPr id=\"2\" name=\"Anchored\" descr=\"not read\"/>" + Picture(c_embedded) + "</wp:anchor>";
}

// The result refers into the import's factory, so the import must outlive it. The count is an
// EXPECT because ASSERT needs a function returning void; with no image at all, at(0) throws rather
// than reading past the end.
const ImageProps& OnlyImage(const CObjectImport& import) {
    EXPECT_EQ(import.m_factory.m_images.size(), 1u);
    return import.m_factory.m_images.at(0).props;
}

// ---- inline pictures ----------------------------------------------------------------------------

TEST(DocXDrawingTest, AnInlinePictureWithItsPartExtentAndNames) {
    // The same inch is imported at two resolutions: 914,400 EMU come out as 72,000 units in the
    // first case and as 1,440 in the second, which shows that lengths follow the import's
    // resolution and not a fixed factor.
    struct Case {
        double unitsPerInch;
        int side;
    } const cases[] = {{72000, 72000}, {1440, 1440}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unitsPerInch);
        CObjectImport import(c.unitsPerInch);
        import.Import(Drawing(InlinePicture()), {c_image}, c_imagePart);
        // An ASSERT, since the next line indexes the first image and must not run when nothing was
        // recorded.
        ASSERT_EQ(import.m_factory.m_calls, std::vector<Call>{Call::EmbeddedImage});
        const CRecordingFactory::CImage& image = import.m_factory.m_images[0];
        // All 20 bytes have to arrive, including the zeros and what follows them.
        EXPECT_EQ(image.data->GetSize(), 20u);
        EXPECT_EQ(CRecordingFactory::Bytes(image.data), c_imageBytes);
        EXPECT_EQ(image.props.m_embeddedPart, u"word/media/image1.png");
        EXPECT_EQ(image.props.m_extent, CSize(c.side, c.side));
        EXPECT_EQ(image.props.m_objectId, 1);
        EXPECT_EQ(image.props.m_name, u"Picture 1");
        EXPECT_EQ(image.props.m_description, u"described");
        // The names come from two places: m_name and m_description from wp:docPr, the picture's
        // own pair from pic:cNvPr inside the graphic.
        EXPECT_EQ(image.props.m_pictureName, u"image1.png");
        EXPECT_EQ(image.props.m_pictureDescription, u"a picture");
        EXPECT_TRUE(image.props.m_stretch);
        EXPECT_FALSE(image.props.m_anchored);
        EXPECT_EQ(image.props.m_wrapType, WrapType::None);
        EXPECT_EQ(import.Text(0), u"[embedded]");
    }
}

// The data members are pointers, so comparing them asks whether all uses share one object.
// Separate copies with equal bytes would fail.
TEST(DocXDrawingTest, APictureUsedManyTimesIsExtractedOnce) {
    constexpr int uses = 10'000;
    std::string run;
    for (int i = 0; i < uses; ++i)
        run += "<w:drawing>" + InlinePicture() + "</w:drawing>";
    CObjectImport import;
    import.Import(RunParagraph(run), {c_image}, c_imagePart);
    const auto& images = import.m_factory.m_images;
    // The count comes first because the loop below would pass over an empty list without checking
    // anything.
    ASSERT_EQ(int(images.size()), uses);
    for (const CRecordingFactory::CImage& image : images)
        ASSERT_EQ(image.data, images[0].data);
}

// The blip has r:link in place of r:embed and no parts are handed over. The target reaches the
// factory unchanged as the link, and the embedded part's name stays empty.
TEST(DocXDrawingTest, ALinkedPictureIsNamedNotFetched) {
    CObjectImport import;
    import.Import(Drawing(InlinePicture("<a:blip r:link=\"rId9\"/>")),
                  {{"rId9", "http://example.com/picture.png", "image", true}});
    ASSERT_EQ(import.m_factory.m_calls, std::vector<Call>{Call::LinkedImage});
    EXPECT_EQ(import.m_factory.m_images[0].link, u"http://example.com/picture.png");
    EXPECT_TRUE(import.m_factory.m_images[0].props.m_embeddedPart.IsEmpty());
    EXPECT_EQ(import.Text(0), u"[linked]");
}

TEST(DocXDrawingTest, EffectExtentCropAndStretchRectangle) {
    CObjectImport import;
    import.Import(Drawing("<wp:inline><wp:extent cx=\"12700\" cy=\"25400\"/>"
                          "<wp:effectExtent l=\"12700\" t=\"25400\" r=\"-12700\" b=\"6350\"/>" +
                          Picture("<a:blip r:embed=\"rId4\"/><a:srcRect l=\"10000\" t=\"20000\" r=\"30000\" b=\"40000\"/>"
                                  "<a:stretch><a:fillRect l=\"1000\" t=\"-2000\" r=\"3000\" b=\"4000\"/></a:stretch>") +
                          "</wp:inline>"),
                  {c_image}, c_imagePart);
    const ImageProps& props = OnlyImage(import);
    // 12,700 EMU are 1,000 units and 25,400 are 2,000, so width and height cannot be swapped
    // unnoticed.
    EXPECT_EQ(props.m_extent, CSize(1000, 2000));
    // The order is left, top, right, bottom. Negative values keep their sign: r of -12,700 gives
    // -1,000, and b of 6,350, half a point, gives 500.
    EXPECT_EQ(props.m_effectExtent, CRect(1000, 2000, -1000, 500));
    // Thousandths of a percent of the picture, as the file gives them.
    EXPECT_EQ(props.m_cropRect, CRect(10000, 20000, 30000, 40000));
    // Also left unscaled: l stays 1,000, that is one percent, and is not converted as a length
    // would be. The negative top is kept and not cut to zero.
    EXPECT_EQ(props.m_fillRect, CRect(1000, -2000, 3000, 4000));
    EXPECT_TRUE(props.m_stretch);
    EXPECT_FALSE(props.m_tile);
}

// The fill has a:tile in place of a:stretch, so the two flags must come out opposite to those of
// the default fill.
TEST(DocXDrawingTest, ATiledPictureIsNotStretched) {
    CObjectImport import;
    import.Import(Drawing(InlinePicture("<a:blip r:embed=\"rId4\"/><a:tile/>")), {c_image}, c_imagePart);
    EXPECT_TRUE(OnlyImage(import).m_tile);
    EXPECT_FALSE(OnlyImage(import).m_stretch);
}

// Angles are in 60,000ths of a degree: 5,400,000 / 60,000 = 90 and -2,700,000 / 60,000 = -45.
// Flips accept both "1" and "true", "0" is false, and a rotation that is not a number counts as
// none.
TEST(DocXDrawingTest, RotationAndFlipsFromPresentAttributes) {
    struct Case {
        const char* xfrm;
        double rotation;
        bool flipH, flipV;
    } const cases[] = {
        {"rot=\"5400000\" flipH=\"1\"", 90.0, true, false},
        {"flipV=\"1\"", 0.0, false, true},
        {"rot=\"-2700000\" flipH=\"0\" flipV=\"true\"", -45.0, false, true},
        {"rot=\"nan\"", 0.0, false, false},
        {"", 0.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xfrm);
        CObjectImport import;
        import.Import(Drawing(InlinePicture(c_embedded, std::string("<a:xfrm ") + c.xfrm +
                                                            "><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1\" cy=\"1\"/></a:xfrm>")),
                      {c_image}, c_imagePart);
        const ImageProps& props = OnlyImage(import);
        EXPECT_DOUBLE_EQ(props.m_rotation, c.rotation);
        EXPECT_EQ(props.m_flipHorizontally, c.flipH);
        EXPECT_EQ(props.m_flipVertically, c.flipV);
        // The transform's own offset and size are not the picture's.
        EXPECT_EQ(props.m_extent, CSize(72000, 72000));
    }
}

// Names match by exact case: "ellipse" gives 10 but "Ellipse" gives 12, the kind of a rectangle,
// as does "star5". "oval" is taken as another spelling of "ellipse".
TEST(DocXDrawingTest, PresetShapes) {
    struct Case {
        const char* preset;
        int kind;
    } const cases[] = {{"rect", 12},     {"ellipse", 10},   {"oval", 10},      {"roundRect", 13}, {"heart", 11},
                       {"bentArrow", 0}, {"diagStripe", 8}, {"star5", 12},     {"Ellipse", 12}};
    for (const Case& c : cases) {
        CObjectImport import;
        import.Import(Drawing(InlinePicture(c_embedded, std::string("<a:prstGeom prst=\"") + c.preset +
                                                            "\"><a:avLst/></a:prstGeom>")),
                      {c_image}, c_imagePart);
        EXPECT_EQ(OnlyImage(import).m_shapeKind, c.kind) << c.preset;
    }
}

// The chart's r:id is that of the image relationship, and the image part is in the package. Still
// no embedded image may be created: the graphic data holds no picture, so the host is asked for a
// shape.
TEST(DocXDrawingTest, AChartIsTheHostsShapeWithItsPlacementAndName) {
    CObjectImport import;
    import.Import(Drawing("<wp:inline><wp:extent cx=\"914400\" cy=\"457200\"/><wp:docPr id=\"3\" name=\"Chart 1\"/>"
                          "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">"
                          "<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" r:id=\"rId4\"/>"
                          "</a:graphicData></a:graphic></wp:inline>"),
                  {c_image}, c_imagePart);
    ASSERT_EQ(import.m_factory.m_calls, std::vector<Call>{Call::Shape});
    // Shapes are recorded in the same list as pictures, with the same properties. Half an inch,
    // 457,200 EMU, gives 36,000 units.
    EXPECT_EQ(import.m_factory.m_images[0].props.m_extent, CSize(72000, 36000));
    EXPECT_EQ(import.m_factory.m_images[0].props.m_name, u"Chart 1");
    EXPECT_EQ(import.Text(0), u"[shape]");
}

// ---- anchored pictures --------------------------------------------------------------------------

TEST(DocXDrawingTest, AnAnchorWithPositionsAndSquareWrap) {
    CObjectImport import;
    import.Import(Drawing(Anchor("<wp:positionH relativeFrom=\"column\"><wp:align>center</wp:align></wp:positionH>"
                                 "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>1270000</wp:posOffset></wp:positionV>"
                                 "<wp:extent cx=\"914400\" cy=\"457200\"/>"
                                 "<wp:wrapSquare wrapText=\"largest\" distL=\"114300\" distT=\"12700\"/>")),
                  {c_image}, c_imagePart);
    const ImageProps& props = OnlyImage(import);
    EXPECT_EQ(props.m_horizontalReference, AnchorReference::Column);
    EXPECT_EQ(props.m_horizontalAlignment, 4);
    EXPECT_TRUE(props.m_horizontalAlignmentSet);
    // This follows from wp:align, not from the wp:anchor element: the anchors in
    // PositionsOfAnAnchor that have only offsets expect false.
    EXPECT_TRUE(props.m_anchored);
    EXPECT_EQ(props.m_verticalReference, AnchorReference::Paragraph);
    // 1,270,000 EMU are 100 points, so 100,000 units.
    EXPECT_EQ(props.m_position.top, 100000);
    EXPECT_EQ(props.m_extent, CSize(72000, 36000));
    EXPECT_EQ(props.m_wrapType, WrapType::Square);
    EXPECT_EQ(props.m_wrapSide, WrapSide::LargerSide);
    // The left distance is 114,300 / 12,700 = 9 points, so 9,000 units, and the top one is 1,000.
    // Sides the wrap does not mention stay zero.
    EXPECT_EQ(props.m_distanceFromText, CRect(9000, 1000, 0, 0));
    // An anchor's own name is not read.
    EXPECT_TRUE(props.m_name.IsEmpty());
    EXPECT_TRUE(props.m_description.IsEmpty());
    // The id 2 on the anchor's wp:docPr is passed over too, whereas an inline picture takes its id
    // from there.
    EXPECT_EQ(props.m_objectId, 0);
}

// A missing position element leaves reference 0, but one that is present with an unknown or absent
// relativeFrom gives 12, the same as "page". Offsets beyond the range of int stop at its limits,
// and text that is not a number gives 0.
TEST(DocXDrawingTest, PositionsOfAnAnchor) {
    struct Case {
        const char* name;
        std::string positions;
        int horizontalReference, verticalReference, left, top;
        // The two flags differ: a vertical alignment sets the first alone, since the second speaks
        // for the horizontal alignment only.
        bool anchored, alignmentSet;
    } const cases[] = {
        {"offsets", "<wp:positionH relativeFrom=\"page\"><wp:posOffset>-1270000</wp:posOffset></wp:positionH>"
                    "<wp:positionV relativeFrom=\"topMargin\"><wp:posOffset>6350</wp:posOffset></wp:positionV>",
         12, 8, -100000, 500, false, false},
        {"a vertical alignment only places", "<wp:positionV relativeFrom=\"line\"><wp:align>top</wp:align></wp:positionV>",
         0, 9, 0, 0, true, false},
        {"unknown references", "<wp:positionH relativeFrom=\"nowhere\"/><wp:positionV/>", 12, 12, 0, 0, false, false},
        {"huge offsets saturate",
         "<wp:positionH relativeFrom=\"margin\"><wp:posOffset>99999999999999999999999</wp:posOffset></wp:positionH>"
         "<wp:positionV relativeFrom=\"margin\"><wp:posOffset>-99999999999999999999999</wp:posOffset></wp:positionV>",
         6, 6, INT_MAX, INT_MIN, false, false},
        {"offsets that are not numbers", "<wp:positionH relativeFrom=\"column\"><wp:posOffset>nan</wp:posOffset></wp:positionH>",
         1, 0, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CObjectImport import;
        import.Import(Drawing(Anchor(c.positions)), {c_image}, c_imagePart);
        const ImageProps& props = OnlyImage(import);
        EXPECT_EQ(props.m_horizontalReference, c.horizontalReference);
        EXPECT_EQ(props.m_verticalReference, c.verticalReference);
        EXPECT_EQ(props.m_position.left, c.left);
        EXPECT_EQ(props.m_position.top, c.top);
        EXPECT_EQ(props.m_anchored, c.anchored);
        EXPECT_EQ(props.m_horizontalAlignmentSet, c.alignmentSet);
    }
}

// Each wrap element has its own type. Side 0 stands for "bothSides", for the unknown word "both"
// and for wraps without wrapText; "left" is 2 and "right" is 3. The polygon inside wrapThrough
// does not change these results.
TEST(DocXDrawingTest, WrapsOfAnAnchor) {
    struct Case {
        const char* wrap;
        int type, side;
        // Left, top, right, bottom: distR of 25,400 fills the third place with 2,000, distB of
        // -12,700 the fourth with -1,000. A distance too large for int becomes INT_MAX.
        CRect distances;
    } const cases[] = {
        {"<wp:wrapNone/>", 0, 0, {}},
        {"<wp:wrapSquare wrapText=\"bothSides\" distR=\"25400\" distB=\"-12700\"/>", 1, 0, {0, 0, 2000, -1000}},
        {"<wp:wrapThrough wrapText=\"left\"><wp:wrapPolygon/></wp:wrapThrough>", 2, 2, {}},
        {"<wp:wrapTight wrapText=\"right\"/>", 3, 3, {}},
        {"<wp:wrapTopAndBottom distT=\"12700\" distB=\"12700\"/>", 4, 0, {0, 1000, 0, 1000}},
        {"<wp:wrapSquare wrapText=\"both\" distL=\"99999999999999999999\"/>", 1, 0, {INT_MAX, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wrap);
        CObjectImport import;
        import.Import(Drawing(Anchor(c.wrap)), {c_image}, c_imagePart);
        const ImageProps& props = OnlyImage(import);
        EXPECT_EQ(props.m_wrapType, c.type);
        EXPECT_EQ(props.m_wrapSide, c.side);
        EXPECT_EQ(props.m_distanceFromText, c.distances);
    }
}

// ---- hostile numbers ----------------------------------------------------------------------------

TEST(DocXDrawingTest, HostileExtentsSaturate) {
    // Width and height are clamped separately, so one may saturate while the other converts
    // normally. 9223372036854775807 still fits 64 bits, but scaling it must not wrap round. "1e30"
    // is read as 1, and one EMU is less than a tenth of a unit, hence 0.
    struct Case {
        const char* cx;
        const char* cy;
        CSize extent;
    } const cases[] = {
        {"99999999999999999999", "-99999999999999999999", {INT_MAX, INT_MIN}},
        {"9223372036854775807", "-914400", {INT_MAX, -72000}},
        // Digits up to the first that is none.
        {"nan", "1e30", {0, 0}},
        {"", "-12700", {0, -1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cx);
        CObjectImport import;
        import.Import(Drawing(std::string("<wp:inline><wp:extent cx=\"") + c.cx + "\" cy=\"" + c.cy + "\"/></wp:inline>"));
        // An inline with an extent but no graphic still reaches the host as a shape, so these
        // cases need neither relationship nor part.
        ASSERT_EQ(import.m_factory.m_calls, std::vector<Call>{Call::Shape});
        EXPECT_EQ(import.m_factory.m_images[0].props.m_extent, c.extent);
    }
}

} // namespace
