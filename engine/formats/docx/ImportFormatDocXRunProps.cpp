// The run-properties reader of CImportFormatDocX: "w:rPr" into a character delta, and the
// character form of the shading reader.
#include "formats/docx/ImportFormatDocX.h"

#include "attributes/AttributeValues.h"
#include "attributes/ColorAtt.h"
#include "attributes/GlyphAttsDelta.h"

#include <vector>

namespace Vantri {

using DocX::CNamedValue;

namespace {

// "double" has no kind of its own here: it reads as single.
constexpr CNamedValue c_underlines[] = {
    {u"dash", Underline::Dash},
    {u"dashDotDotHeavy", Underline::DashDotDot},
    {u"dashDotHeavy", Underline::DashDot},
    {u"dashedHeavy", Underline::Dash},
    {u"dashLong", Underline::Dash},
    {u"dashLongHeavy", Underline::Dash},
    {u"dotDash", Underline::DashDot},
    {u"dotDotDash", Underline::DashDotDot},
    {u"dotted", Underline::Dotted},
    {u"dottedHeavy", Underline::Dotted},
    {u"double", Underline::Single},
    {u"none", Underline::None},
    {u"single", Underline::Single},
    {u"thick", Underline::Thick},
    {u"wave", Underline::Wave},
    {u"wavyDouble", Underline::Wave},
    {u"wavyHeavy", Underline::Wave},
    {u"words", Underline::WordsOnly},
    {nullptr, Underline::None},
};

constexpr CNamedValue c_verticalAlignments[] = {
    {u"superscript", SuperSub::Superscript},
    {u"subscript", SuperSub::Subscript},
    {nullptr, SuperSub::None},
};

// The sixteen highlight names as COLORREF (0x00BBGGRR); -1 for "none" and unknown names, which
// set no background.
constexpr CNamedValue c_highlights[] = {
    {u"black", 0x000000},       {u"blue", 0xFF0000},       {u"cyan", 0xFFFF00},      {u"green", 0x00FF00},
    {u"magenta", 0xFF00FF},     {u"red", 0x0000FF},        {u"yellow", 0x00FFFF},    {u"white", 0xFFFFFF},
    {u"darkBlue", 0x800000},    {u"darkCyan", 0x808000},   {u"darkGreen", 0x008000}, {u"darkMagenta", 0x800080},
    {u"darkRed", 0x000080},     {u"darkYellow", 0x008080}, {u"darkGray", 0x808080},  {u"lightGray", 0xC0C0C0},
    {nullptr, -1},
};

// The on/off elements. IsBold is the pseudo bool that sets Weight 700 or 400.
struct CRunSwitch {
    const WCHAR* name;
    GlyphBool::Type type;
};

constexpr CRunSwitch c_runSwitches[] = {
    {u"w:b", GlyphBool::IsBold},
    {u"w:i", GlyphBool::IsItalic},
    {u"w:outline", GlyphBool::IsOutline},
    {u"w:smallcaps", GlyphBool::IsSmallCaps},
    {u"w:smallCaps", GlyphBool::IsSmallCaps},
    {u"w:caps", GlyphBool::IsAllCaps},
    {u"w:strike", GlyphBool::IsStrikeOut},
};

void AddColour(CGlyphAttsDelta& delta, GlyphAtt::Type type, COLORREF colour) {
    const Kernel::CPtr<CColorRGBAtt> att = new CColorRGBAtt(colour);
    delta.Add(type, att.get());
}

void ReadHighlight(IClassProperty* highlight, CGlyphAttsDelta& delta) {
    const int colour = DocX::Lookup(c_highlights, highlight, u"w:val");
    if (colour >= 0)
        AddColour(delta, GlyphAtt::BackColor, COLORREF(colour));
}

bool ReadRunSwitch(const CString& name, IClassProperty* element, CGlyphAttsDelta& delta) {
    for (const CRunSwitch& entry : c_runSwitches) {
        if (name == entry.name) {
            delta.Add(entry.type, DocX::IsOn(element));
            return true;
        }
    }
    return false;
}

// The properties that need nothing of the importer but its lengths; false for any other name.
bool ReadRunValue(const CString& name, IClassProperty* element, CGlyphAttsDelta& delta, const DocX::CLengths& lengths) {
    const int value = element->GetAttributeInt(u"w:val");
    if (name == u"w:rFonts") {
        CString face;
        if (element->GetAttribute(face, u"w:ascii"))
            delta.Add(GlyphString::FontFace, face);
    } else if (name == u"w:sz") {
        if (value > 0)
            delta.Add(GlyphInt::Height, lengths.FromHalfPoints(value));
    } else if (name == u"w:noProof") {
        delta.Add(GlyphInt::SpellStatus, int(SpellStatus::Skipped));
    } else if (name == u"w:u") {
        delta.Add(GlyphInt::UnderlineType, DocX::Lookup(c_underlines, element, u"w:val"));
    } else if (name == u"w:kern") {
        delta.Add(GlyphInt::MinKerningHeight, lengths.FromHalfPoints(value));
    } else if (name == u"w:spacing") {
        delta.Add(GlyphBool::IsLetterSpaceRelative, false);
        delta.Add(GlyphInt::AbsLetterSpace, lengths.FromTwips(value));
    } else if (name == u"w:color") {
        COLORREF colour = 0;
        if (DocX::ReadColour(element, u"w:val", colour))
            AddColour(delta, GlyphAtt::ForeColor, colour);
    } else if (name == u"w:vertAlign") {
        delta.Add(GlyphInt::SuperSubType, DocX::Lookup(c_verticalAlignments, element, u"w:val"));
    } else if (name == u"w:highlight") {
        ReadHighlight(element, delta);
    } else {
        return false;
    }
    return true;
}

} // namespace

void CImportFormatDocX::ReadRunProperties(IClassProperty* rPr, CGlyphAttsDelta* delta) {
    if (rPr == nullptr || delta == nullptr)
        return;
    std::vector<IClassProperty*> children;
    rPr->GetChildren(children);
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (ReadRunSwitch(name, child, *delta) || ReadRunValue(name, child, *delta, Lengths()))
            continue;
        if (name == u"w:rStyle") {
            CString id;
            child->GetAttribute(id, u"w:val");
            delta->Add(GlyphString::Style, GetStyleName(id));
            MarkStyleUsed(id);
        } else if (name == u"w:shd") {
            ReadShade(child, delta);
        }
    }
}

void CImportFormatDocX::ReadShade(IClassProperty* shd, CGlyphAttsDelta* delta) {
    COLORREF colour = 0;
    if (delta != nullptr && DocX::ReadShading(shd, colour))
        AddColour(*delta, GlyphAtt::BackColor, colour);
}

} // namespace Vantri
