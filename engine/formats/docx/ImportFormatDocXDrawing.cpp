// DrawingML drawings ("w:drawing"): a picture inline in the text or anchored on the page. Its
// placement, size and picture go to the host in an ImageProps record; graphic data other than a
// picture (charts, shapes, groups) gives the host a shape with the placement alone.
//
// Lengths are English Metric Units, read in 64 bits and converted to the root's unit saturated.
#include "formats/docx/ImportFormatDocX.h"

#include "base/Scan.h"
#include "model/ImportedObjectProps.h"
#include "model/glyphs/Glyph.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Vantri {

namespace {

// Turns the element tree of a drawing into one ImageProps record per inline or anchored object,
// then into an object glyph. The two entry readers walk the children and hand the record by
// reference to helpers, which fill in their own parts of it. The graphic is followed down through
// its data to the picture, its fill and its shape properties. The glyph is made only after the
// walk, when the record is complete. Elements that are absent mostly leave the record's defaults
// alone, while an attribute missing from an element that is present often reads as 0.
constexpr DocX::CNamedValue c_presetShapes[] = {
    {u"oval", ShapeKind::Ellipse},
    {u"bentArrow", ShapeKind::BentArrow},
    {u"bentUpArrow", ShapeKind::BentUpArrow},
    {u"chevron", ShapeKind::Chevron},
    {u"chord", ShapeKind::Chord},
    {u"curvedDownArrow", ShapeKind::CurvedDownArrow},
    {u"curvedLeftArrow", ShapeKind::CurvedLeftArrow},
    {u"curvedRightArrow", ShapeKind::CurvedRightArrow},
    {u"curvedUpArrow", ShapeKind::CurvedUpArrow},
    {u"diagStripe", ShapeKind::DiagonalStripe},
    {u"diamond", ShapeKind::Diamond},
    {u"ellipse", ShapeKind::Ellipse},
    {u"heart", ShapeKind::Heart},
    {u"rect", ShapeKind::Rectangle},
    {u"roundRect", ShapeKind::RoundedRectangle},
    {nullptr, ShapeKind::Rectangle},
};

// DrawingML rotations are sixty-thousandths of a degree.
constexpr double c_rotationPerDegree = 60000.0;

// An attribute's integer in 64 bits, saturated; 0 when absent.
std::int64_t AttributeInt64(IClassProperty* element, const WCHAR* name) {
    // The text is parsed up to the first character that is not part of the number, so "12pt" gives
    // 12 and text without a number gives 0, just like a missing attribute.
    return _wtoi64(DocX::AttributeOf(element, name).GetString());
}

// The element's text; false when it has no text node.
bool ElementText(IClassProperty* element, CString& text) {
    // On false the caller's text is left untouched, so an empty wp:posOffset keeps the position
    // already in the record instead of forcing it to 0.
    std::vector<IClassProperty*> children;
    element->GetChildren(children);
    CString part;
    // The part read here only serves the test, which stops at the first child with text; the value
    // returned comes from the whole inner text.
    if (std::none_of(children.begin(), children.end(), [&](IClassProperty* child) { return child->GetText(part); }))
        return false;
    text = element->GetInnerText();
    return true;
}

// For rectangles given as proportions: the integers are stored unconverted, so l="25000" stays
// 25000. Rectangles of lengths use the same attribute names but must go through ReadEffectExtent.
void ReadRectangle(IClassProperty* element, CRect& rect) {
    rect.left = element->GetAttributeInt(u"l");
    rect.top = element->GetAttributeInt(u"t");
    rect.right = element->GetAttributeInt(u"r");
    rect.bottom = element->GetAttributeInt(u"b");
}

} // namespace

// A drawing with several inline or anchor children yields a separate record for each; children of
// other names are passed over.
void CImportFormatDocX::ReadDrawing(IClassProperty* drawing) {
    std::vector<IClassProperty*> children;
    drawing->GetChildren(children);
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (name == u"wp:inline")
            ReadInlineDrawing(child);
        else if (name == u"wp:anchor")
            ReadAnchor(child);
    }
}

void CImportFormatDocX::ReadInlineDrawing(IClassProperty* inlineDrawing) {
    // Set before anything is read and whether or not objects can be created, so the paragraph
    // counts as holding an object even when no glyph is added.
    m_paraHasObject = true;
    ImageProps props;
    std::vector<IClassProperty*> children;
    inlineDrawing->GetChildren(children);
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (name == u"wp:docPr") {
            props.m_objectId = child->GetAttributeInt(u"id");
            props.m_name = DocX::AttributeOf(child, u"name");
            props.m_description = DocX::AttributeOf(child, u"descr");
        } else if (name == u"wp:effectExtent") {
            ReadEffectExtent(child, props.m_effectExtent);
        } else if (name == u"wp:extent") {
            ReadExtent(child, props.m_extent);
        } else if (name == u"a:graphic") {
            ReadGraphic(child, props);
        }
    }
    // The test comes after the walk, so the children are read, and relationships looked up, even
    // when no object is to be made.
    if (CanCreateObjects())
        AddObjectGlyph(CreateImage(props));
}

// Unlike the inline case, this also reads position and text wrapping. Each wrap element names its
// kind in its tag, so the kind is set here and ReadWrapType adds only the distances and the side;
// if several appear, the last one decides the kind.
void CImportFormatDocX::ReadAnchor(IClassProperty* anchor) {
    m_paraHasObject = true;
    ImageProps props;
    std::vector<IClassProperty*> children;
    anchor->GetChildren(children);
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (name == u"wp:positionH") {
            ReadAnchorPositionH(child, props);
        } else if (name == u"wp:positionV") {
            ReadAnchorPositionV(child, props);
        } else if (name == u"wp:extent") {
            ReadExtent(child, props.m_extent);
        } else if (name == u"wp:effectExtent") {
            ReadEffectExtent(child, props.m_effectExtent);
        } else if (name == u"wp:wrapSquare") {
            props.m_wrapType = WrapType::Square;
            ReadWrapType(child, props);
        } else if (name == u"wp:wrapNone") {
            // Text does not flow around such an object, so no distances or side are read and the
            // record keeps its defaults for them.
            props.m_wrapType = WrapType::None;
        } else if (name == u"wp:wrapThrough") {
            props.m_wrapType = WrapType::Through;
            ReadWrapType(child, props);
        } else if (name == u"wp:wrapTight") {
            props.m_wrapType = WrapType::Tight;
            ReadWrapType(child, props);
        } else if (name == u"wp:wrapTopAndBottom") {
            props.m_wrapType = WrapType::TopAndBottom;
            ReadWrapType(child, props);
        } else if (name == u"a:graphic") {
            ReadGraphic(child, props);
        }
    }
    if (CanCreateObjects())
        AddObjectGlyph(CreateImage(props));
}

// Looks for anchored objects only; inline ones under the same parent are not read, as they would
// be by ReadDrawing.
void CImportFormatDocX::ReadAnchorDrawing(IClassProperty* parent) {
    DocX::ForEachChild(parent, u"wp:anchor", [&](IClassProperty* anchor) { ReadAnchor(anchor); });
}

// The reference is taken from the element itself, the rest from its child: an offset gives a
// distance from that reference, an alignment gives a named place and marks the object as anchored.
void CImportFormatDocX::ReadAnchorPositionH(IClassProperty* position, ImageProps& props) {
    props.m_horizontalReference = DocX::RelativeFromOf(DocX::AttributeOf(position, u"relativeFrom"));
    std::vector<IClassProperty*> children;
    position->GetChildren(children);
    CString text;
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (name == u"wp:posOffset" && ElementText(child, text)) {
            // The offset is parsed as a signed number, so one that points back before the
            // reference keeps its sign up to the conversion; 914400 is one inch.
            props.m_position.left = Lengths().FromEmu(_wtoi64(text.GetString()));
        } else if (name == u"wp:align" && ElementText(child, text)) {
            // Blanks around the word would spoil a comparison by name. The offset above needs no
            // such step because _wtoi64 skips leading blanks.
            text.Trim();
            props.m_horizontalAlignment = DocX::HorizontalAlignmentOf(text);
            // The flag tells an alignment the document gave from the value the record started
            // with.
            props.m_horizontalAlignmentSet = true;
            props.m_anchored = true;
        }
    }
}

void CImportFormatDocX::ReadAnchorPositionV(IClassProperty* position, ImageProps& props) {
    props.m_verticalReference = DocX::RelativeFromOf(DocX::AttributeOf(position, u"relativeFrom"));
    std::vector<IClassProperty*> children;
    position->GetChildren(children);
    CString text;
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (name == u"wp:posOffset" && ElementText(child, text))
            props.m_position.top = Lengths().FromEmu(_wtoi64(text.GetString()));
        // The host is given no vertical alignment: only that the object is placed.
        else if (name == u"wp:align" && ElementText(child, text))
            props.m_anchored = true;
    }
}

// All four distances are written on every call, so an attribute the element lacks, such as distL
// on a wrap above and below only, ends as 0 and not as the earlier value.
void CImportFormatDocX::ReadWrapType(IClassProperty* wrap, ImageProps& props) {
    props.m_distanceFromText.left = Lengths().FromEmu(AttributeInt64(wrap, u"distL"));
    props.m_distanceFromText.right = Lengths().FromEmu(AttributeInt64(wrap, u"distR"));
    props.m_distanceFromText.top = Lengths().FromEmu(AttributeInt64(wrap, u"distT"));
    props.m_distanceFromText.bottom = Lengths().FromEmu(AttributeInt64(wrap, u"distB"));
    props.m_wrapSide = DocX::WrapSideOf(DocX::AttributeOf(wrap, u"wrapText"));
}

void CImportFormatDocX::ReadExtent(IClassProperty* extent, CSize& size) {
    size.cx = Lengths().FromEmu(AttributeInt64(extent, u"cx"));
    size.cy = Lengths().FromEmu(AttributeInt64(extent, u"cy"));
}

// These edges are lengths, so each is converted, unlike the proportions ReadRectangle takes from
// the same attribute names.
void CImportFormatDocX::ReadEffectExtent(IClassProperty* effectExtent, CRect& rect) {
    rect.left = Lengths().FromEmu(AttributeInt64(effectExtent, u"l"));
    rect.top = Lengths().FromEmu(AttributeInt64(effectExtent, u"t"));
    rect.right = Lengths().FromEmu(AttributeInt64(effectExtent, u"r"));
    rect.bottom = Lengths().FromEmu(AttributeInt64(effectExtent, u"b"));
}

void CImportFormatDocX::ReadOffset(IClassProperty* offset, CPoint& point) {
    point.x = Lengths().FromEmu(AttributeInt64(offset, u"x"));
    point.y = Lengths().FromEmu(AttributeInt64(offset, u"y"));
}

// Without a fill rectangle the caller's rectangle stays as it was; the caller has already noted
// the stretch itself.
void CImportFormatDocX::ReadStretch(IClassProperty* stretch, CRect& rect) {
    // Thousandths of a percent of the picture, as the file gives them.
    if (IClassProperty* fillRect = stretch->GetChild(u"a:fillRect"))
        ReadRectangle(fillRect, rect);
}

// ---- graphic data -------------------------------------------------------------------------------

void CImportFormatDocX::ReadGraphic(IClassProperty* graphic, ImageProps& props) {
    DocX::ForEachChild(graphic, u"a:graphicData", [&](IClassProperty* graphicData) {
        ReadGraphicData(graphicData, props);
    });
}

// What the data holds is told by the child's element name, not by the uri attribute. With no
// pic:pic child nothing is written, and the record goes on without a picture.
void CImportFormatDocX::ReadGraphicData(IClassProperty* graphicData, ImageProps& props) {
    DocX::ForEachChild(graphicData, u"pic:pic", [&](IClassProperty* pic) { ReadPicture(pic, props); });
}

void CImportFormatDocX::ReadPicture(IClassProperty* pic, ImageProps& props) {
    std::vector<IClassProperty*> children;
    pic->GetChildren(children);
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (name == u"pic:nvPicPr")
            ReadNonVisualPictureProperties(child, props);
        else if (name == u"pic:blipFill")
            ReadPictureFill(child, props);
        else if (name == u"pic:spPr")
            ReadPicShapeProperties(child, props);
    }
}

// These go to fields of their own, so they do not overwrite the name and description an inline
// drawing takes from wp:docPr.
void CImportFormatDocX::ReadNonVisualPictureProperties(IClassProperty* nvPicPr, ImageProps& props) {
    std::vector<IClassProperty*> properties;
    nvPicPr->GetChildren(properties, u"pic:cNvPr");
    for (IClassProperty* cNvPr : properties) {
        props.m_pictureDescription = DocX::AttributeOf(cNvPr, u"descr");
        props.m_pictureName = DocX::AttributeOf(cNvPr, u"name");
    }
}

void CImportFormatDocX::ReadPictureFill(IClassProperty* blipFill, ImageProps& props) {
    std::vector<IClassProperty*> children;
    blipFill->GetChildren(children);
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (name == u"a:blip") {
            // Relationship ids: the embedded picture's part, the linked one's target.
            props.m_embeddedPart = DocX::AttributeOf(child, u"r:embed");
            // Both fields hold ids only for a moment: the steps below replace each with the target
            // of its relationship. A picture may have both, and an id that is absent leaves its
            // field empty without a lookup.
            props.m_link = DocX::AttributeOf(child, u"r:link");
            if (!props.m_embeddedPart.IsEmpty())
                props.m_embeddedPart = GetRelationshipTarget(props.m_embeddedPart);
            if (!props.m_link.IsEmpty())
                props.m_link = GetRelationshipTarget(props.m_link);
        } else if (name == u"a:stretch") {
            // Recorded even when the element has no a:fillRect inside, so the flag, not the
            // rectangle, tells that the picture is stretched.
            props.m_stretch = true;
            ReadStretch(child, props.m_fillRect);
        } else if (name == u"a:srcRect") {
            // The crop is a proportion of the source picture, in the same unit as the fill
            // rectangle: l="10000" cuts ten percent from the left, and a missing edge reads as 0,
            // which cuts nothing.
            ReadRectangle(child, props.m_cropRect);
        } else if (name == u"a:tile") {
            // Only the fact of tiling is kept; the tile's own offsets and scale are not read.
            props.m_tile = true;
        }
    }
}

void CImportFormatDocX::ReadPicShapeProperties(IClassProperty* spPr, ImageProps& props) {
    std::vector<IClassProperty*> children;
    spPr->GetChildren(children);
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (name == u"a:xfrm") {
            // A missing rotation leaves the record's value alone. The divisor is a double, so
            // fractions of a degree survive the division: 5400000 gives 90 and 90000 gives 1.5.
            if (const CString rotation = DocX::AttributeOf(child, u"rot"); !rotation.IsEmpty())
                props.m_rotation = _wtoi(rotation.GetString()) / c_rotationPerDegree;
            // The attribute is tested first so that a missing flip keeps the record's value, while
            // one written as false is stored as false.
            if (child->HasAttribute(u"flipH"))
                props.m_flipHorizontally = DocX::IsTrue(child, u"flipH");
            if (child->HasAttribute(u"flipV"))
                props.m_flipVertically = DocX::IsTrue(child, u"flipV");
        } else if (name == u"a:ext") {
            ReadExtent(child, props.m_extent);
        } else if (name == u"a:off") {
            ReadOffset(child, props.m_offset);
        } else if (name == u"a:prstGeom") {
            props.m_shapeKind = DocX::Lookup(c_presetShapes, child, u"prst");
        }
    }
}

} // namespace Vantri
