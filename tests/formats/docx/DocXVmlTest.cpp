// VML pictures, shapes, text boxes and OLE objects through whole packages and a recording host
// factory, and the VML value readers. Lengths are worked by hand: at 72,000 units per inch a
// point is 1,000 units, at 1,440 (one unit a twip) 20; a pixel is 3/4 of a point.
#include "DocXObjectImport.h"

#include "formats/docx/DocXValues.h"

#include "attributes/ParaAtts.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using namespace Vantri;
using namespace DocXTest;
using Call = CRecordingFactory::Call;

// The content goes in unescaped, so callers pass finished XML. Every VML test reaches the importer
// through this element or through the w:object that OleObject builds.
std::string Pict(const std::string& shape) { return "<w:pict>" + shape + "</w:pict>"; }

// The attributes are pasted straight into the start tag, so the caller writes their quotes. An
// empty string leaves "<v:shape >", which is still well formed, and empty content gives a shape
// without children.
std::string Shape(const std::string& attributes, const std::string& content = "") {
    return "<v:shape " + attributes + ">" + content + "</v:shape>";
}

// The shapes name this id as r:id="rId5". Its target is relative to the word folder and so meets
// the key of c_imagePart; a test that passes the relationship without the part gets a picture
// whose part is missing.
const CRelationship c_image{"rId5", "media/image1.png", "image"};
// The length is given because the bytes hold zeros: built from the literal alone, the string would
// end after the first 8 of its 16 bytes.
const std::string c_imageBytes = std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
const CPackageParts c_imagePart = {{"word/media/image1.png", c_imageBytes}};

// ---- value readers ------------------------------------------------------------------------------

TEST(DocXVmlValuesTest, LengthsInPoints) {
    // Each row works out to points: 6pc is 6 * 12 = 72, 96px is 96 * 0.75 = 72, and a bare 1.5 is
    // 1.5 * 0.75 = 1.125. An unknown unit discards the number too, so 3em gives 1 and not 3. A
    // bare "inf" does count as a number, and so gives 0 where "auto" gives 1.
    struct Case {
        const char16_t* text;
        double points;
    } const cases[] = {
        {u"0", 0.0},         {u"0pt", 0.0},       {u"72pt", 72.0},    {u" 12pt ", 12.0},  {u"-36pt", -36.0},
        {u"1in", 72.0},      {u"2.54cm", 72.0},   {u"25.4mm", 72.0},  {u"6pc", 72.0},     {u"96px", 72.0},
        // Bare numbers are pixels; any other unit, or no number, counts one point.
        {u"96", 72.0},       {u"1.5", 1.125},     {u"3em", 1.0},      {u"auto", 1.0},     {u"", 1.0},
        // What is not finite is nothing.
        {u"1e400pt", 0.0},   {u"nanpt", 0.0},     {u"inf", 0.0},      {u"-1e400in", 0.0},
    };
    // The comparison allows a small difference because conversions such as 2.54cm need not come
    // out exactly in binary floating point.
    for (const Case& c : cases)
        EXPECT_NEAR(DocX::ReadVmlLength(c.text), c.points, 1e-9) << CString(c.text).ToUtf8();
}

TEST(DocXVmlValuesTest, AnglesInDegrees) {
    // The suffix fd counts 65536ths of a degree: 5898240 / 65536 = 90.
    EXPECT_DOUBLE_EQ(DocX::ReadVmlAngle(u"5898240fd"), 90.0);
    EXPECT_DOUBLE_EQ(DocX::ReadVmlAngle(u"-2949120fd"), -45.0);
    // Without a suffix the number is in degrees already.
    EXPECT_DOUBLE_EQ(DocX::ReadVmlAngle(u"45"), 45.0);
    // A value beyond the int range is held at its upper end instead of wrapping round; INT_MAX
    // converts to double without loss, so the exact comparison holds.
    EXPECT_DOUBLE_EQ(DocX::ReadVmlAngle(u"99999999999"), double(INT_MAX));
}

TEST(DocXVmlValuesTest, StyleKeysAreWholeNamesWithTrimmedValues) {
    // The name ends at the colon and must match as a whole: mso-position-horizontal begins the
    // longer mso-position-horizontal-relative, and a comparison by prefix would mix the two up.
    // Blanks go from both sides of the name and of the value. An item without a colon, or with a
    // name outside the keys, gives None.
    struct Case {
        const char16_t* item;
        DocX::VmlStyleKey key;
        const char16_t* value;
    } const cases[] = {
        {u"width:10pt", DocX::VmlStyleKey::Width, u"10pt"},
        {u"  margin-left : 72pt ", DocX::VmlStyleKey::MarginLeft, u"72pt"},
        {u"mso-position-horizontal:center", DocX::VmlStyleKey::PositionHorizontal, u"center"},
        {u"mso-position-horizontal-relative:page", DocX::VmlStyleKey::PositionHorizontalRelative, u"page"},
        {u"z-index:-3", DocX::VmlStyleKey::ZIndex, u"-3"},
        {u"visibility:hidden", DocX::VmlStyleKey::None, u""},
        {u"width", DocX::VmlStyleKey::None, u""},
        {u"", DocX::VmlStyleKey::None, u""},
    };
    for (const Case& c : cases) {
        // The value starts out filled so that the rows giving None show it being emptied, not
        // merely left alone.
        CString value(u"stale");
        EXPECT_EQ(DocX::FindVmlStyleKey(c.item, value), c.key) << CString(c.item).ToUtf8();
        EXPECT_EQ(value, c.value) << CString(c.item).ToUtf8();
    }
}

// ---- shapes -------------------------------------------------------------------------------------

TEST(DocXVmlShapeTest, StyleGivesPlacementAndSizeInTheRootsUnit) {
    // The same style runs at two scales. With 72,000 units per inch, 144pt is 144 * 1,000 =
    // 144,000; with 1,440 it is 144 * 20 = 2,880. A bare margin of 4 is 4 pixels, so 3 points or
    // 3,000 units.
    struct Case {
        const char* name;
        const char* style;
        double unitsPerInch;
        // Sizes and margins saturate at the int range: 1e30pt becomes INT_MAX, and the same length
        // with a minus sign INT_MIN. A length that is not a number becomes 0, and so does a margin
        // the style leaves out.
        int width, height, left, top;
    } const cases[] = {
        {"points and inches", "position:absolute;margin-left:72pt;margin-top:36pt;width:144pt;height:1in", 72000,
         144000, 72000, 72000, 36000},
        {"the same at a unit a twip", "position:absolute;margin-left:72pt;margin-top:36pt;width:144pt;height:1in",
         1440, 2880, 1440, 1440, 720},
        {"pixels, millimetres, picas, zero", "position:absolute;width:96px;height:25.4mm;margin-left:6pc;margin-top:0",
         72000, 72000, 72000, 72000, 0},
        {"bare numbers are pixels", "position:absolute;width:96;height:2.54cm;margin-left:4;margin-top:0in", 72000,
         72000, 72000, 3000, 0},
        {"blanks and empty items", " ; position : absolute ;; width : 1in ; height:1in;", 1440, 1440, 1440, 0, 0},
        {"huge and not-a-number", "position:absolute;width:1e30pt;height:nanpt;margin-left:-1e30pt", 72000, INT_MAX, 0,
         INT_MIN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CObjectImport import(c.unitsPerInch);
        import.Import(RunParagraph(Pict(Shape(std::string("style=\"") + c.style + "\""))));
        // This has to be an assertion that stops the test, since the next line indexes the first
        // image.
        ASSERT_EQ(import.m_factory.m_images.size(), 1u);
        const ImageProps& props = import.m_factory.m_images[0].props;
        // No style here names a reference, so these are what position:absolute gives by itself:
        // the column across and the character down, with both placement flags cleared.
        EXPECT_EQ(props.m_horizontalReference, AnchorReference::Column);
        EXPECT_EQ(props.m_verticalReference, AnchorReference::Character);
        EXPECT_FALSE(props.m_firstPlacementFlag);
        EXPECT_FALSE(props.m_secondPlacementFlag);
        EXPECT_TRUE(props.m_anchored);
        EXPECT_EQ(props.m_extent, CSize(c.width, c.height));
        EXPECT_EQ(props.m_position.left, c.left);
        EXPECT_EQ(props.m_position.top, c.top);
    }
}

TEST(DocXVmlShapeTest, AlignmentReferencesAndRotation) {
    struct Case {
        const char* style;
        // The expected codes are 12 for page, 6 for margin, 7 for bottomMargin, 9 for line, and 0
        // where the style names no reference. An unknown word such as "nowhere" ends up at 12, the
        // same as page.
        int horizontalReference, verticalReference;
        // A horizontal alignment or reference anchors the shape. A vertical reference to the line
        // leaves it in the line, as an empty style does.
        bool anchored, alignmentSet;
        // The code 4 stands both for "center" and for no alignment given, so
        // m_horizontalAlignmentSet is what tells the two apart. "right" gives 5 and "middle" gives
        // 3.
        int alignment;
        double rotation;
    } const cases[] = {
        {"mso-position-horizontal:center;mso-position-horizontal-relative:page;rotation:5898240fd", 12, 0, true, true,
         4, 90.0},
        {"mso-position-horizontal:right;mso-position-vertical-relative:margin;rotation:45", 0, 6, true, true, 5, 45.0},
        {"mso-position-horizontal:middle;mso-position-vertical-relative:bottomMargin", 0, 7, true, true, 3, 0.0},
        // In the line, measured from the character: not placed, whatever the references said.
        {"mso-position-vertical-relative:line", 0, 9, false, false, 4, 0.0},
        {"mso-position-horizontal-relative:nowhere", 12, 0, true, false, 4, 0.0},
        {"", 0, 0, false, false, 4, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        CObjectImport import;
        import.Import(RunParagraph(Pict(Shape(std::string("style=\"") + c.style + "\""))));
        ASSERT_EQ(import.m_factory.m_images.size(), 1u);
        const ImageProps& props = import.m_factory.m_images[0].props;
        EXPECT_EQ(props.m_horizontalReference, c.horizontalReference);
        EXPECT_EQ(props.m_verticalReference, c.verticalReference);
        EXPECT_EQ(props.m_anchored, c.anchored);
        EXPECT_EQ(props.m_horizontalAlignmentSet, c.alignmentSet);
        EXPECT_EQ(props.m_horizontalAlignment, c.alignment);
        EXPECT_DOUBLE_EQ(props.m_rotation, c.rotation);
        // None of these styles says position:absolute, so the flag keeps the value that the
        // absolute styles of the placement test clear.
        EXPECT_TRUE(props.m_firstPlacementFlag);
    }
}

TEST(DocXVmlShapeTest, ShapesWithoutAPictureAreTheHostsShapes) {
    struct Case {
        const char* element;
        // A plain v:shape gets the same kind as v:rect, 12.
        int kind;
    } const cases[] = {{"v:rect", 12}, {"v:oval", 10}, {"v:roundrect", 13}, {"v:shape", 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        CObjectImport import;
        import.Import(RunParagraph(Pict(std::string("<v:shapetype/><") + c.element + " alt=\"a shape\"/>")));
        // The empty v:shapetype ahead of the shape must not count as a shape itself, hence the
        // comparison with a list of exactly one call.
        ASSERT_EQ(import.m_factory.m_calls, std::vector<Call>{Call::Shape});
        EXPECT_EQ(import.m_factory.m_images[0].props.m_shapeKind, c.kind);
        EXPECT_EQ(import.m_factory.m_images[0].props.m_pictureName, u"a shape");
        EXPECT_EQ(import.Text(0), u"[shape]");
    }
}

TEST(DocXVmlShapeTest, FillAndStrokeColoursByNameAndHex) {
    struct Case {
        const char* name;
        std::string shape;
        // Colours are stored with red in the lowest byte, so #102030 becomes 0x302010 and navy,
        // #000080, becomes 0x800000. The third value is 1 for a fillcolor attribute, 0 for a
        // v:fill without a type and 2 for a gradient. Without a focus the fourth stays at 50. A
        // word that is neither a name nor hex leaves the whole fill at its defaults.
        BaseProps::Fill fill;
        // The first value is the line style: 1 for a weight alone or for solid, 3 for dash, 8 for
        // double, and 0 once a v:stroke gives no dash style. The second is the weight, where 1.5pt
        // is 1.5 * 1,000 = 1,500.
        BaseProps::Border border;
    } const cases[] = {
        {"a named fill colour", Shape("fillcolor=\"red\""), {0x0000FF, 0xFFFFFF, 1, 50, 0}, {}},
        {"a hex fill colour", Shape("fillcolor=\"#00ff00\""), {0x00FF00, 0xFFFFFF, 1, 50, 0}, {}},
        {"bare hex digits", Shape("fillcolor=\"102030\""), {0x302010, 0xFFFFFF, 1, 50, 0}, {}},
        {"neither", Shape("fillcolor=\"reddish\""), {}, {}},
        {"a gradient fill", Shape("", "<v:fill color=\"navy\" color2=\"#102030\" type=\"gradient\" focus=\"100%\" angle=\"-45\"/>"),
         {0x800000, 0x302010, 2, 100, -45}, {}},
        {"a fill without a type resets it", Shape("fillcolor=\"red\"", "<v:fill color=\"aqua\"/>"),
         {0xFFFF00, 0xFFFFFF, 0, 50, 0}, {}},
        {"a stroke weight", Shape("strokeweight=\"2pt\""), {}, {1, 2000, 0}},
        {"a stroke without a dash style", Shape("strokeweight=\"2pt\"", "<v:stroke/>"), {}, {0, 2000, 0}},
        {"a dashed stroke", Shape("strokeweight=\"1.5pt\"", "<v:stroke dashstyle=\"dash\"/>"), {}, {3, 1500, 0}},
        {"a solid stroke", Shape("", "<v:stroke dashstyle=\"solid\"/>"), {}, {1, 0, 0}},
        {"a double stroke", Shape("", "<v:stroke dashstyle=\"double\"/>"), {}, {8, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CObjectImport import;
        import.Import(RunParagraph(Pict(c.shape)));
        ASSERT_EQ(import.m_factory.m_images.size(), 1u);
        const ImageProps& props = import.m_factory.m_images[0].props;
        EXPECT_EQ(props.m_fill, c.fill);
        // VML has one stroke for the whole shape, so the same border is expected on all four
        // sides.
        const BaseProps::Borders all{c.border, c.border, c.border, c.border};
        EXPECT_EQ(props.m_borders, all);
    }
}

// ---- pictures -----------------------------------------------------------------------------------

TEST(DocXVmlPictureTest, AnEmbeddedPictureIsExtractedOnceForEveryUse) {
    CObjectImport import;
    // The same markup serves both paragraphs, so both pictures refer to the package part through
    // one relationship id.
    const std::string picture = Pict(Shape("style=\"width:10pt;height:20pt\"", "<v:imagedata r:id=\"rId5\"/>"));
    import.Import(RunParagraph(picture) + RunParagraph("<w:t>a</w:t>" + picture), {c_image}, c_imagePart);
    const auto& images = import.m_factory.m_images;
    ASSERT_EQ(import.m_factory.m_calls, (std::vector<Call>{Call::EmbeddedImage, Call::EmbeddedImage}));
    EXPECT_EQ(CRecordingFactory::Bytes(images[0].data), c_imageBytes);
    // The second use must receive the data already extracted for the first.
    EXPECT_EQ(images[0].data, images[1].data);
    EXPECT_EQ(images[0].props.m_embeddedPart, u"word/media/image1.png");
    // Without "alt" the picture is named after its part.
    EXPECT_EQ(images[0].props.m_pictureName, u"word/media/image1.png");
    // 10pt by 20pt at 1,000 units a point.
    EXPECT_EQ(images[0].props.m_extent, CSize(10000, 20000));
    EXPECT_EQ(import.Text(0), u"[embedded]");
    EXPECT_EQ(import.Text(1), u"a[embedded]");
}

TEST(DocXVmlPictureTest, APartMissingFromThePackageGivesNoGlyph) {
    CObjectImport import;
    import.Import(RunParagraph("<w:t>a</w:t>" + Pict(Shape("", "<v:imagedata r:id=\"rId5\"/>"))) + RunParagraph("<w:t>b</w:t>"),
                  {c_image});
    // The relationship resolves, but its part is not in the package. The host is then not called,
    // not even for an empty shape.
    EXPECT_TRUE(import.m_factory.m_calls.empty());
    // The text beside the picture and the paragraph after it still arrive, so a missing part does
    // not end the import.
    ASSERT_EQ(import.Imported(), 2);
    EXPECT_EQ(import.Text(0), u"a");
    EXPECT_EQ(import.Text(1), u"b");
}

TEST(DocXVmlPictureTest, GainBlackLevelGreyScaleAndBlackAndWhite) {
    struct Case {
        const char* attributes;
        // The suffix f counts 65536ths. A gain of 32768f is 0.5, stored as its distance from 1 in
        // percent: -50; 131072f is 2, so 100. A gain of 50 stops at 100. A black level of 16384f
        // is 0.25, so 25, and has no such bound: 1e300 runs up to INT_MAX. Values that are not
        // finite give 0 in both.
        int gain, blackLevel;
        // Each switch has two expectations, whether it is on and whether the attribute was
        // present, because an explicit "f" differs from no attribute.
        bool grey, greySet, bilevel, bilevelSet;
    } const cases[] = {
        {"gain=\"32768f\" blacklevel=\"16384f\"", -50, 25, false, false, false, false},
        {"gain=\"131072f\" blacklevel=\"-0.5\"", 100, -50, false, false, false, false},
        // The gain's sign is dropped and its value bounded.
        {"gain=\"-32768f\"", -50, 0, false, false, false, false},
        {"gain=\"50\" blacklevel=\"1e300\"", 100, INT_MAX, false, false, false, false},
        {"gain=\"nan\" blacklevel=\"inf\"", 0, 0, false, false, false, false},
        {"grayscale=\"t\" bilevel=\"f\"", 0, 0, true, true, false, true},
        {"grayscale=\"false\" bilevel=\"true\"", 0, 0, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        CObjectImport import;
        import.Import(RunParagraph(Pict(Shape("", std::string("<v:imagedata r:id=\"rId5\" ") + c.attributes + "/>"))),
                      {c_image}, c_imagePart);
        ASSERT_EQ(import.m_factory.m_images.size(), 1u);
        const ImageProps& props = import.m_factory.m_images[0].props;
        EXPECT_EQ(props.m_contrast, c.gain);
        EXPECT_EQ(props.m_brightness, c.blackLevel);
        EXPECT_EQ(props.m_adjustmentFlags[1], c.grey);
        // The value is written as soon as the attribute is present, even when it says false; the
        // flag beside it carries the on or off.
        EXPECT_EQ(props.m_adjustmentValues[1], c.greySet ? -100 : 0);
        EXPECT_EQ(props.m_adjustmentFlags[3], c.bilevel);
        EXPECT_EQ(props.m_adjustmentValues[3], c.bilevelSet ? 127 : 0);
        // The flags at 0 and 2 must stay clear, because contrast and brightness have fields of
        // their own here.
        EXPECT_FALSE(props.m_adjustmentFlags[0] || props.m_adjustmentFlags[2]);
    }
}

TEST(DocXVmlPictureTest, WrapTypeOfTheShape) {
    struct Case {
        const char* wrap;
        // A tight wrap gives the same 0 as no wrap element; square gives 1.
        int type;
    } const cases[] = {{"<w10:wrap type=\"square\"/>", 1}, {"<w10:wrap type=\"tight\"/>", 0}, {"", 0}};
    for (const Case& c : cases) {
        CObjectImport import;
        import.Import(RunParagraph(Pict(Shape("", c.wrap))));
        ASSERT_EQ(import.m_factory.m_images.size(), 1u) << c.wrap;
        EXPECT_EQ(import.m_factory.m_images[0].props.m_wrapType, c.type) << c.wrap;
    }
}

TEST(DocXVmlPictureTest, APictureSettlesAPendingPageBreak) {
    CObjectImport import;
    import.Import(RunParagraph("<w:t>a</w:t>") + RunParagraph("<w:br w:type=\"page\"/>" + Pict(Shape(""))));
    // The break comes before anything else in its run, so it turns into an attribute of the
    // paragraph and leaves no glyph in the text.
    ASSERT_EQ(import.Imported(), 2);
    EXPECT_EQ(import.Text(1), u"[shape]");
    EXPECT_TRUE(import.Paragraph(1).GetAtts()->Get(ParaBool::IsPageBreakBefore));
}

TEST(DocXVmlPictureTest, WithoutAFactoryThePictureStillMakesTheParagraph) {
    CObjectImport import;
    import.Import(RunParagraph(Pict(Shape("", "<v:imagedata r:id=\"rId5\"/>"))), {c_image}, c_imagePart, false);
    // The last argument of Import withholds the factory, so nothing may have been recorded
    // although the picture's part is present.
    EXPECT_TRUE(import.m_factory.m_calls.empty());
    // The picture yields no glyph, yet its paragraph still counts and is not dropped as empty.
    ASSERT_EQ(import.Imported(), 1);
    EXPECT_EQ(import.Text(0), u"");
}

TEST(DocXVmlPictureTest, OnlyTheFallbackOfAlternateContentIsRead) {
    // Both branches carry a name, "choice" here and "fallback" on the shape, so the name recorded
    // below tells which one supplied the picture.
    const std::string drawing = "<w:drawing><wp:inline><wp:extent cx=\"914400\" cy=\"914400\"/>"
                                "<wp:docPr id=\"1\" name=\"choice\"/></wp:inline></w:drawing>";
    CObjectImport import;
    import.Import(RunParagraph("<mc:AlternateContent><mc:Choice Requires=\"wps\">" + drawing +
                               "</mc:Choice><mc:Fallback>" +
                               Pict(Shape("alt=\"fallback\"", "<v:imagedata r:id=\"rId5\"/>")) +
                               "</mc:Fallback></mc:AlternateContent>"),
                  {c_image}, c_imagePart);
    ASSERT_EQ(import.m_factory.m_calls, std::vector<Call>{Call::EmbeddedImage});
    EXPECT_EQ(import.m_factory.m_images[0].props.m_pictureName, u"fallback");
    EXPECT_EQ(import.Text(0), u"[embedded]");
}

// ---- text boxes ---------------------------------------------------------------------------------

TEST(DocXVmlTextBoxTest, TheBoxsParagraphsLandInItsText) {
    CObjectImport import;
    import.Import(RunParagraph("<w:t>before</w:t>" +
                               Pict(Shape("style=\"position:absolute;width:72pt;height:36pt\" fillcolor=\"red\"",
                                          "<v:textbox><w:txbxContent>"
                                          "<w:p><w:r><w:t>first</w:t></w:r></w:p>"
                                          "<w:p><w:r><w:t>second</w:t></w:r></w:p>"
                                          "</w:txbxContent></v:textbox>")) +
                               "<w:t>after</w:t>"));
    // A frame stands for the shape: no picture.
    ASSERT_EQ(import.m_factory.m_calls, std::vector<Call>{Call::Frame});
    // The closing call comes once for each frame made.
    EXPECT_EQ(import.m_factory.m_finished, 1);
    const FrameProps& frame = import.m_factory.m_frames[0];
    EXPECT_EQ(frame.m_extent, CSize(72000, 36000));
    EXPECT_EQ(frame.m_horizontalReference, AnchorReference::Column);
    // position:absolute clears this flag for a frame just as it does for a picture.
    EXPECT_FALSE(frame.m_firstPlacementFlag);
    EXPECT_EQ(frame.m_fill.m_colour, 0x0000FFu);
    // The size travels in m_extent, and the rectangle stays unset.
    EXPECT_TRUE(frame.m_frameRect.IsRectNull());
    // Each paragraph of the box ends in a line end of its own.
    EXPECT_EQ(import.m_factory.BoxText(0), u"first\nsecond\n");
    // The box's two paragraphs belong to the frame's text and do not add to the body's count. The
    // text on either side stays in the one paragraph around the frame's glyph.
    ASSERT_EQ(import.Imported(), 1);
    EXPECT_EQ(import.Text(0), u"before[frame]after");
}

// Each box holds the next; the host is asked for at most the nesting bound.
TEST(DocXVmlTextBoxTest, NestingIsBounded) {
    std::string box = "<w:p><w:r><w:t>innermost</w:t></w:r></w:p>";
    // Four levels more than the bound, so that the limit and not the document ends the nesting.
    // The figure follows CLimits if the bound changes.
    constexpr int depth = DocX::CLimits().frameNesting + 4;
    // Each pass wraps what there is so far, so the last box added is the outermost.
    for (int i = 0; i < depth; ++i)
        box = RunParagraph(Pict(Shape("", "<v:textbox><w:txbxContent>" + box + "</w:txbxContent></v:textbox>")));
    CObjectImport import;
    import.Import(box);
    // Reaching the bound does not throw: the frames up to it are made, and each of them is
    // finished.
    EXPECT_EQ(int(import.m_factory.m_frames.size()), DocX::CLimits().frameNesting);
    EXPECT_EQ(import.m_factory.m_finished, DocX::CLimits().frameNesting);
    EXPECT_EQ(import.Text(0), u"[frame]");
}

TEST(DocXVmlTextBoxTest, TheNumberOfBoxesIsBounded) {
    std::string body;
    const std::string box = Pict(Shape("", "<v:textbox><w:txbxContent><w:p/></w:txbxContent></v:textbox>"));
    // Rounding down and adding one gives between 1 and 100 boxes more than the limit. A limit of
    // 1,000, say, would give 11 paragraphs with 1,100 boxes.
    for (int i = 0; i < DocX::CLimits().frames / 100 + 1; ++i) {
        std::string run;
        for (int j = 0; j < 100; ++j)
            run += box;
        body += RunParagraph(run);
    }
    CObjectImport import;
    import.Import(body);
    EXPECT_EQ(int(import.m_factory.m_frames.size()), DocX::CLimits().frames);
    // Paragraphs holding boxes past the limit still arrive, so the limit drops frames and not body
    // text.
    EXPECT_EQ(import.Imported(), DocX::CLimits().frames / 100 + 1);
}

// ---- objects ------------------------------------------------------------------------------------

const CRelationship c_embedding{"rId7", "embeddings/oleObject1.bin", "oleObject"};
const std::string c_objectBytes = "object bytes";

// The shape ahead of o:OLEObject carries the preview picture and the size, while the OLEObject
// element names the object itself. The id decides which relationship the object uses, and the
// preview stays with rId5.
std::string OleObject(const std::string& type, const std::string& id) {
    return "<w:object><v:shapetype/>" + Shape("style=\"width:1in;height:0.5in\"", "<v:imagedata r:id=\"rId5\"/>") +
           "<o:OLEObject Type=\"" + type + "\" ProgID=\"Sheet.Program.1\" r:id=\"" + id + "\"/></w:object>";
}

TEST(DocXVmlObjectTest, AnEmbeddedObjectGetsItsPart) {
    CObjectImport import;
    import.Import(RunParagraph(OleObject("Embed", "rId7")), {c_image, c_embedding},
                  {c_imagePart[0], {"word/embeddings/oleObject1.bin", c_objectBytes}});
    ASSERT_EQ(import.m_factory.m_calls, std::vector<Call>{Call::EmbeddedObject});
    const CRecordingFactory::CObject& object = import.m_factory.m_objects[0];
    EXPECT_EQ(CRecordingFactory::Bytes(object.data), c_objectBytes);
    // The object and its preview are separate parts: m_source names the object's and
    // m_embeddedPart the picture's.
    EXPECT_EQ(object.props.m_source, u"word/embeddings/oleObject1.bin");
    EXPECT_EQ(object.props.m_objectType, u"Embed");
    EXPECT_EQ(object.props.m_programId, u"Sheet.Program.1");
    EXPECT_EQ(object.props.m_embeddedPart, u"word/media/image1.png");
    // 1in by 0.5in at 72,000 units per inch, taken from the preview shape.
    EXPECT_EQ(object.props.m_extent, CSize(72000, 36000));
    EXPECT_EQ(import.Text(0), u"[embedded object]");
}

TEST(DocXVmlObjectTest, AnObjectTheHostRefusesFallsBackToItsPreview) {
    CObjectImport import;
    import.m_factory.m_answerObjects = false;
    import.Import(RunParagraph(OleObject("Embed", "rId7")), {c_image, c_embedding},
                  {c_imagePart[0], {"word/embeddings/oleObject1.bin", c_objectBytes}});
    // The order matters: the object is offered first, and its preview picture follows once the
    // host has given no glyph for it.
    ASSERT_EQ(import.m_factory.m_calls, (std::vector<Call>{Call::EmbeddedObject, Call::EmbeddedImage}));
    EXPECT_EQ(CRecordingFactory::Bytes(import.m_factory.m_images[0].data), c_imageBytes);
    EXPECT_EQ(import.Text(0), u"[embedded]");
}

TEST(DocXVmlObjectTest, AnObjectWhosePartIsMissingShowsItsPreview) {
    CObjectImport import;
    import.Import(RunParagraph(OleObject("Embed", "rId7")), {c_image, c_embedding}, c_imagePart);
    // With no bytes to hand over, the object is not even offered to the host, unlike one the host
    // refuses.
    ASSERT_EQ(import.m_factory.m_calls, std::vector<Call>{Call::EmbeddedImage});
}

TEST(DocXVmlObjectTest, ALinkedObjectIsNamedNotOpened) {
    CObjectImport import;
    import.Import(RunParagraph(OleObject("Link", "rId8")),
                  {c_image, {"rId8", "file:///C:/data/sheet.ods", "oleObject", true}}, c_imagePart);
    ASSERT_EQ(import.m_factory.m_calls, std::vector<Call>{Call::LinkedObject});
    EXPECT_EQ(import.m_factory.m_objects[0].source, u"C:/data/sheet.ods");
    EXPECT_EQ(import.m_factory.m_objects[0].props.m_objectType, u"Link");
}

} // namespace
