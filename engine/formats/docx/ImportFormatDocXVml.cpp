// VML pictures, shapes, text boxes and OLE objects, and the image and object glyphs that the
// DrawingML reader shares. What the shapes describe goes to the host's object factory in a
// property record; the engine keeps only the glyph the host answers.
#include "formats/docx/DocXStyle.h"
#include "formats/docx/ImportFormatDocX.h"

#include "base/Scan.h"
#include "model/GlyphSink.h"
#include "model/ImportedObjectProps.h"
#include "model/ObjectFactory.h"
#include "model/Vantri.h"
#include "model/glyphs/Glyph.h"
#include "win/Arithmetic.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Vantri {

namespace {

// The entry with a null name closes the table, here and in the tables below, so a new name goes
// before it.
constexpr DocX::CNamedValue c_fillTypes[] = {
    {u"solid", FillType::Solid},  {u"gradient", FillType::Gradient}, {u"gradientRadial", FillType::RadialGradient},
    {u"tile", FillType::Tile},    {u"pattern", FillType::Pattern},   {u"frame", FillType::Frame},
    {nullptr, FillType::None},
};

constexpr DocX::CNamedValue c_vmlWraps[] = {
    {u"square", WrapType::Square},
    {nullptr, WrapType::None},
};

// "dashstyle" of a stroke; a stroke without one leaves the shape without borders.
constexpr DocX::CNamedValue c_strokeStyles[] = {
    {u"none", ObFactLineStyle::None},     {u"single", ObFactLineStyle::Single},
    {u"solid", ObFactLineStyle::Single},  {u"double", ObFactLineStyle::Double},
    {u"dash", ObFactLineStyle::Dashed},   {nullptr, ObFactLineStyle::None},
};

constexpr const WCHAR* c_tooManyFrames = u"word/document.xml: frames and text boxes beyond the bound are left out";

// Picture adjustments: the grey-scale and black-and-white slots of the record and their values.
constexpr int c_grayscaleSlot = 1;
constexpr int c_grayscaleValue = -100;
constexpr int c_bilevelSlot = 3;
constexpr int c_bilevelValue = 127;
// A value with the suffix "f" is a fixed-point fraction, 65536 to the whole.
constexpr double c_fixedPointOne = 65536.0;
// The gain is a percentage change, from none of the picture to twice it.
constexpr double c_gainBound = 100.0;

// A double that is not finite converts to 0; any other saturates at the int range.
int ToInt(double value) { return std::isfinite(value) ? SaturateToInt(value) : 0; }

// The value of a picture adjustment as a fraction of the whole.
double ReadAdjustment(CString text) {
    // Plain text keeps the scale of 1: "0.5" is read as 0.5, and "32768f" as 32768 / 65536, which
    // is also 0.5.
    double scale = 1.0;
    if (!text.IsEmpty() && text[text.GetLength() - 1] == u'f') {
        scale = c_fixedPointOne;
        text.Truncate(text.GetLength() - 1);
    }
    return _wtof(text) / scale;
}

void SetBorderWidths(BaseProps::Borders& borders, int width) {
    for (BaseProps::Border* border : {&borders.m_left, &borders.m_right, &borders.m_top, &borders.m_bottom})
        border->m_width = width;
}

// All four sides get the same style, which lets ReadShape look at the left one alone to learn
// whether there is a border.
void SetBorderStyles(BaseProps::Borders& borders, int style) {
    for (BaseProps::Border* border : {&borders.m_left, &borders.m_right, &borders.m_top, &borders.m_bottom})
        border->m_lineStyle = style;
}

} // namespace

// ---- pictures -----------------------------------------------------------------------------------

void CImportFormatDocX::ReadPicture(IClassProperty* pict) {
    // One record serves all children: a later shape adds to or replaces what an earlier one left,
    // and `picture` keeps the answer of the last shape.
    ImageProps props;
    m_paraHasObject = true;
    bool picture = false;
    std::vector<IClassProperty*> children;
    pict->GetChildren(children);
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (name == u"v:shape" || name == u"v:rect") {
            picture = ReadShape(child, props);
        } else if (name == u"v:oval") {
            // ReadShape does not look at the element's own name, so the kind has to be noted here;
            // v:shape and v:rect keep the kind the record already has.
            props.m_shapeKind = ShapeKind::Ellipse;
            picture = ReadShape(child, props);
        } else if (name == u"v:roundrect") {
            props.m_shapeKind = ShapeKind::RoundedRectangle;
            picture = ReadShape(child, props);
        }
    }
    // A shape with a text box gives false, because ReadTextBox has already dealt with its glyph;
    // an image made from the same record would show the shape twice.
    if (picture && CanCreateObjects())
        AddObjectGlyph(CreateImage(props));
}

// Reads the attributes first and the child elements after them, so a v:stroke child overrides the
// line style that came with strokeweight, and a v:fill child the type that came with fillcolor.
// The answer is false once a v:textbox child was met, which tells ReadPicture not to make an
// image.
bool CImportFormatDocX::ReadShape(IClassProperty* shape, ImageProps& props) {
    bool picture = true;
    props.m_pictureName = DocX::AttributeOf(shape, u"alt");
    if (const CString weight = DocX::AttributeOf(shape, u"strokeweight"); !weight.IsEmpty()) {
        SetBorderWidths(props.m_borders, Lengths().FromPoints(DocX::ReadVmlLength(weight)));
        if (props.m_borders.m_left.m_lineStyle == ObFactLineStyle::None)
            SetBorderStyles(props.m_borders, ObFactLineStyle::Single);
    }
    if (DocX::ReadVmlColour(shape, u"fillcolor", props.m_fill.m_colour))
        props.m_fill.m_fillType = FillType::Solid;
    ReadShapeStyle(DocX::AttributeOf(shape, u"style"), props);

    // The style string has to be in the record by now: ReadTextBox copies the record into its
    // frame at the moment the v:textbox child is met, and values read later do not reach that
    // frame.
    std::vector<IClassProperty*> children;
    shape->GetChildren(children);
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (name == u"v:imagedata" || name == u"v:imageData") {
            ReadImageData(child, props);
        } else if (name == u"w10:wrap") {
            props.m_wrapType = DocX::Lookup(c_vmlWraps, child, u"type");
        } else if (name == u"v:textbox") {
            ReadTextBox(child, props);
            picture = false;
        } else if (name == u"v:stroke") {
            ReadStroke(child, props);
        } else if (name == u"v:fill") {
            ReadFill(child, props.m_fill);
        }
    }
    if (props.m_pictureName.IsEmpty())
        props.m_pictureName = props.m_embeddedPart;
    return picture;
}

// Applies the items between semicolons in the order of the string, so a later item wins over an
// earlier one for the same field. For "width:10pt;height:5pt" the first item runs from 0 to 10;
// the next starts at 11 and, as no semicolon follows, ends at the length, 21. The start then
// becomes 22 and the loop stops.
void CImportFormatDocX::ReadShapeStyle(const CString& style, ImageProps& props) {
    bool positionMet = false;
    int start = 0;
    while (start <= style.GetLength()) {
        int end = style.Find(u';', start);
        if (end < 0)
            end = style.GetLength();
        const CString item = style.Mid(start, end - start);
        start = end + 1;
        CString value;
        switch (DocX::FindVmlStyleKey(item, value)) {
        case DocX::VmlStyleKey::Width:
            props.m_extent.cx = Lengths().FromPoints(DocX::ReadVmlLength(value));
            break;
        case DocX::VmlStyleKey::Height:
            props.m_extent.cy = Lengths().FromPoints(DocX::ReadVmlLength(value));
            break;
        case DocX::VmlStyleKey::PositionHorizontal:
            props.m_horizontalAlignment = DocX::HorizontalAlignmentOf(value);
            props.m_horizontalAlignmentSet = true;
            break;
        case DocX::VmlStyleKey::Position:
            // As items apply in order, a relative-from item after this one replaces the references
            // set here, while one before it is overwritten by them.
            if (value == u"absolute") {
                props.m_horizontalReference = AnchorReference::Column;
                props.m_verticalReference = AnchorReference::Character;
                props.m_firstPlacementFlag = false;
                props.m_secondPlacementFlag = false;
            }
            positionMet = true;
            break;
        case DocX::VmlStyleKey::MarginLeft:
            props.m_position.left = Lengths().FromPoints(DocX::ReadVmlLength(value));
            break;
        case DocX::VmlStyleKey::MarginTop:
            props.m_position.top = Lengths().FromPoints(DocX::ReadVmlLength(value));
            break;
        case DocX::VmlStyleKey::Rotation:
            props.m_rotation = DocX::ReadVmlAngle(value);
            break;
        case DocX::VmlStyleKey::PositionHorizontalRelative:
            props.m_anchored = true;
            props.m_horizontalReference = DocX::RelativeFromOf(value);
            break;
        case DocX::VmlStyleKey::PositionVerticalRelative:
            props.m_anchored = true;
            props.m_verticalReference = DocX::RelativeFromOf(value);
            break;
        case DocX::VmlStyleKey::PositionVertical:
        case DocX::VmlStyleKey::ZIndex:
        case DocX::VmlStyleKey::None:
            break;
        }
    }
    // A position item anchors the shape whatever the references are. Without one, the pair of
    // Character and Line turns anchoring off, even if a relative-from item had turned it on; with
    // other pairs the flag stays as it was.
    if (positionMet)
        props.m_anchored = true;
    else if (props.m_horizontalReference == AnchorReference::Character &&
             props.m_verticalReference == AnchorReference::Line)
        props.m_anchored = false;
}

void CImportFormatDocX::ReadImageData(IClassProperty* imageData, ImageProps& props) {
    props.m_embeddedPart = GetRelationshipTarget(DocX::AttributeOf(imageData, u"r:id"));
    CString text;
    if (imageData->GetAttribute(text, u"gain")) {
        // A gain of 1 gives 0. "32768f" is 0.5, so the result is 50 - 100 = -50, while "3" gives
        // 200 and is clamped to 100. The sign of the gain is dropped, and a value that is not
        // finite counts as no change.
        const double gain = std::fabs(ReadAdjustment(text)) * 100.0 - 100.0;
        props.m_contrast = ToInt(std::isfinite(gain) ? std::clamp(gain, -c_gainBound, c_gainBound) : 0.0);
    }
    // Unlike the gain this is not clamped to a percentage range, only to that of int: "16384f" is
    // 0.25 and becomes 25.
    if (imageData->GetAttribute(text, u"blacklevel"))
        props.m_brightness = ToInt(ReadAdjustment(text) * 100.0);
    // The value goes into its slot whenever the attribute is present; whether it applies is told
    // by the flag, which is false for an attribute that says so.
    if (imageData->HasAttribute(u"grayscale")) {
        props.m_adjustmentFlags[c_grayscaleSlot] = DocX::IsTrue(imageData, u"grayscale");
        props.m_adjustmentValues[c_grayscaleSlot] = c_grayscaleValue;
    }
    if (imageData->HasAttribute(u"bilevel")) {
        props.m_adjustmentFlags[c_bilevelSlot] = DocX::IsTrue(imageData, u"bilevel");
        props.m_adjustmentValues[c_bilevelSlot] = c_bilevelValue;
    }
}

void CImportFormatDocX::ReadFill(IClassProperty* fill, BaseProps::Fill& props) {
    DocX::ReadVmlColour(fill, u"color", props.m_colour);
    DocX::ReadVmlColour(fill, u"color2", props.m_secondColour);
    // Takes the place of the Solid that ReadShape may have set from fillcolor, so the element's
    // own type decides.
    props.m_fillType = DocX::Lookup(c_fillTypes, fill, u"type");
    props.m_focus = DocX::ReadFocus(fill);
    props.m_angle = fill->GetAttributeInt(u"angle");
}

void CImportFormatDocX::ReadStroke(IClassProperty* stroke, ImageProps& props) {
    SetBorderStyles(props.m_borders, DocX::Lookup(c_strokeStyles, stroke, u"dashstyle"));
}

// ---- text boxes ---------------------------------------------------------------------------------

// The box's paragraphs go to the host's text and have records of their own; the sink, the
// outer paragraph's record and the frame nesting come back, also when an exception passes.
class CImportFormatDocX::CTextBoxScope {
public:
    // The sink of the box is made first; PushSinkState then has to run before m_sink is replaced,
    // because PopSinkState is what brings the outer sink back.
    CTextBoxScope(CImportFormatDocX& format, CVantri* text)
        : m_format(format), m_sink(text->NewSink()), m_outerRecord(format.m_paraRecord) {
        m_format.m_paraRecord = &m_record;
        m_format.PushSinkState();
        m_format.m_sink = m_sink.get();
        ++m_format.m_frameNesting;
    }
    // Undoes the constructor's steps in reverse. The body runs before the members are destroyed,
    // so the reader has stopped pointing at m_sink and m_record by the time they go.
    ~CTextBoxScope() {
        --m_format.m_frameNesting;
        m_format.PopSinkState();
        m_format.m_paraRecord = m_outerRecord;
    }
    CTextBoxScope(const CTextBoxScope&) = delete;
    CTextBoxScope& operator=(const CTextBoxScope&) = delete;

private:
    CImportFormatDocX& m_format;
    std::unique_ptr<CGlyphSink> m_sink;
    CDocXStyle* m_outerRecord;
    CDocXStyle m_record;
};

// Asks the host for a frame, reads the box's content into the frame's text through a
// CTextBoxScope, and only then finishes the frame and adds its glyph to the outer text. Without a
// factory, or past the frame bounds, the content is skipped.
void CImportFormatDocX::ReadTextBox(IClassProperty* textBox, BaseProps& props) {
    // The frame carries the whole shape, its identity included, as a copy would.
    FrameProps frame;
    static_cast<BaseProps&>(frame) = props;
    frame.m_wrapSide = props.m_wrapSide;
    frame.m_objectId = props.m_objectId;
    frame.m_name = props.m_name;
    frame.m_description = props.m_description;

    // Cleared before the state is saved, so the outer paragraph's comes back cleared.
    m_paraHasText = false;

    const ObjectFactory* factory = GetObjectFactory();
    if (factory == nullptr || !CanMakeFrame())
        return;
    // Counted before the content is read, so boxes inside this one see it in the total. The total
    // is not lowered when the box ends, unlike m_frameNesting.
    ++m_frames;
    CVantri* text = nullptr;
    const Kernel::CPtr<CGlyph> glyph(factory->CreateFrameObject(frame, text));
    // Text of another root is none: the box's content is skipped.
    if (text != nullptr && text->GetRoot() == m_sink->GetRoot()) {
        const CTextBoxScope scope(*this, text);
        DocX::ForEachChild(textBox, u"w:txbxContent", [&](IClassProperty* content) { ReadSDTContent(content); });
    }
    // The scope has ended, so m_sink is the outer paragraph's again and the glyph lands there, not
    // inside the box. The frame is finished also when the host gave no usable text.
    factory->FinishFrameObject(frame, glyph.get());
    AddObjectGlyph(glyph);
}

// Holds two bounds: the frames made so far and the depth of boxes within boxes. With a nesting
// limit of 2, a box and a box inside it are made, and a third level is refused.
bool CImportFormatDocX::CanMakeFrame() {
    if (m_frames < m_limits.frames && m_frameNesting < m_limits.frameNesting)
        return true;
    if (!m_framesReported)
        ZKCompressionArchive::ReportError(ZKCompressionArchive::errTooLarge, c_tooManyFrames);
    m_framesReported = true;
    return false;
}

// ---- objects ------------------------------------------------------------------------------------

void CImportFormatDocX::ReadObject(IClassProperty* object) {
    ObjectProps props;
    m_paraHasObject = true;
    std::vector<IClassProperty*> children;
    object->GetChildren(children);
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (name == u"v:shape")
            ReadShape(child, props);
        else if (name == u"o:OLEObject")
            ReadOleObject(child, props);
    }
    // CreateObject and CreateImage call the factory without a test of their own, so this check
    // must come before them.
    if (!CanCreateObjects())
        return;
    Kernel::CPtr<CGlyph> glyph = CreateObject(props);
    // Without the object the host may still show its preview picture.
    if (!glyph)
        glyph = CreateImage(props);
    AddObjectGlyph(glyph);
}

void CImportFormatDocX::ReadOleObject(IClassProperty* oleObject, ObjectProps& props) {
    props.m_source = GetRelationshipTarget(DocX::AttributeOf(oleObject, u"r:id"));
    props.m_objectType = DocX::AttributeOf(oleObject, u"Type");
    props.m_programId = DocX::AttributeOf(oleObject, u"ProgID");
    if (props.m_source.Left(8) == u"file:///")
        props.m_source = props.m_source.Mid(8);
}

// ---- the host's glyphs --------------------------------------------------------------------------

bool CImportFormatDocX::CanCreateObjects() {
    return GetObjectFactory() != nullptr && FieldInstructionBeingRead() == nullptr;
}

Kernel::CPtr<CGlyph> CImportFormatDocX::CreateObject(ObjectProps& props) {
    if (props.m_source.IsEmpty())
        return nullptr;
    // A link hands the host only its source and the record; nothing is extracted from the package.
    if (props.m_objectType == u"Link")
        return Kernel::CPtr<CGlyph>(GetObjectFactory()->CreateLinkedObject(props.m_source, props));
    const Kernel::CPtr<Kernel::RefRawData> data = Extract(props.m_source);
    if (!data)
        return nullptr;
    return Kernel::CPtr<CGlyph>(GetObjectFactory()->CreateEmbeddedObject(data.get(), props));
}

// The embedded part comes first, then the link, then a bare shape. A part that cannot be read
// gives null and does not fall through to the others, so an unreadable picture is not shown as an
// empty shape.
Kernel::CPtr<CGlyph> CImportFormatDocX::CreateImage(ImageProps& props) {
    if (!props.m_embeddedPart.IsEmpty()) {
        const Kernel::CPtr<Kernel::RefRawData> data = Extract(props.m_embeddedPart);
        if (!data)
            return nullptr;
        return Kernel::CPtr<CGlyph>(GetObjectFactory()->CreateEmbeddedImage(data.get(), props));
    }
    if (!props.m_link.IsEmpty())
        return Kernel::CPtr<CGlyph>(GetObjectFactory()->CreateLinkedImage(props.m_link, props));
    return Kernel::CPtr<CGlyph>(GetObjectFactory()->CreateShape(props));
}

// Accepts null, so callers can pass on the host's answer untested.
void CImportFormatDocX::AddObjectGlyph(const Kernel::CPtr<CGlyph>& glyph) {
    if (!glyph)
        return;
    m_sink->Add(glyph.get());
    SettlePageBreak();
}

Kernel::CPtr<Kernel::RefRawData> CImportFormatDocX::Extract(const CString& part) {
    // A part used many times is read once: every use shares its block.
    if (const auto found = m_extracted.find(part); found != m_extracted.end())
        return found->second;
    BYTE* bytes = nullptr;
    ULONG size = 0;
    Kernel::CPtr<Kernel::RefRawData> data;
    if (m_package.Extract(bytes, size, part.GetString())) {
        data = Kernel::CPtr<Kernel::RefRawData>(new Kernel::RefRawData(bytes, size, false));
    } else {
        CString text;
        const LONG code = m_package.GetError(text);
        ZKCompressionArchive::ReportError(code, text);
    }
    // A part that cannot be read is reported and not tried again either.
    m_extracted.emplace(part, data);
    return data;
}

} // namespace Vantri
