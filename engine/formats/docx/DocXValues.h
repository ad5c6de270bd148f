// The value readers every part of the DOCX reader shares: colours, on/off values, named values,
// and lengths in the root's unit.
//
// A {name, value} table is a sequence of rows ended by a row without a name whose value is the
// table's default; a lookup compares exactly, case included.
#pragma once

#include "base/Persist.h"
#include "base/Strings.h"
#include "base/Types.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Vantri::DocX {

struct CNamedValue {
    const WCHAR* name;
    int value;
};

// The value of the first row named like the text, else the default of the closing row.
int Lookup(std::span<const CNamedValue> table, const CString& text);
int Lookup(std::span<const CNamedValue> table, IClassProperty* element, const WCHAR* attribute);

// Calls the function with each child element of that name, in document order.
template <class Function>
void ForEachChild(IClassProperty* element, const WCHAR* name, Function function) {
    std::vector<IClassProperty*> children;
    element->GetChildren(children, name);
    for (IClassProperty* child : children)
        function(child);
}

// An attribute's text; empty when it is absent.
CString AttributeOf(IClassProperty* element, const WCHAR* name);
// The text of "w:val".
CString ValueOf(IClassProperty* element);

// Hexadecimal digits red, green, blue, most significant first; any other character counts as 0.
// Masked to 24 bits.
COLORREF HexToColour(const CString& text);
// False only for "w:val" "off", "0" or "false"; an element without "w:val" is on.
bool IsOn(IClassProperty* element);
// The booleans of VML shapes: false for "false", "0" or "f", and for an absent attribute.
bool IsTrue(IClassProperty* element, const WCHAR* attribute);
// Per colour byte, (first × percentage + second × (100 − percentage)) / 100, truncated.
COLORREF BlendColour(COLORREF first, int percentage, COLORREF second);
// False, with white stored, for an empty, absent or "auto" colour; a theme's bracketed number is
// cut off.
bool ReadColour(IClassProperty* element, const WCHAR* attribute, COLORREF& colour);
// A VML colour: a name of the named-colour table or hexadecimal digits. False, the colour
// unchanged, when the attribute is empty or absent or the text is neither.
bool ReadVmlColour(IClassProperty* element, const WCHAR* attribute, COLORREF& colour);
// The colour of a VML colour name; c_notANamedColour when the table lacks it.
inline constexpr COLORREF c_notANamedColour = 0xFF000000;
COLORREF NamedColour(const CString& name);
// "focus" as a percentage when it ends in '%', else 50.
int ReadFocus(IClassProperty* element);
// The colour of a "w:shd": its "w:color" blended over its "w:fill" by the pattern's percentage.
// False, the colour unchanged, for a clear (or nil) pattern over an automatic fill: no shading.
bool ReadShading(IClassProperty* shd, COLORREF& colour);

// The alignment ("w:jc") of paragraphs and tables; "start" and "end" as left and right.
int AlignmentOf(IClassProperty* jc);
// The line style of a border element's "w:val" for the host's rules.
int BorderStyleOf(IClassProperty* border);

// The anchors of frames and drawn objects: what a position is measured from ("relativeFrom",
// "w:hAnchor", "w:vAnchor" and VML's "mso-position-…-relative"), the side text flows on
// ("w:wrap", "wrapText") and the horizontal alignment ("mso-position-horizontal", "wp:align").
int RelativeFromOf(const CString& value);
int WrapSideOf(const CString& value);
int HorizontalAlignmentOf(const CString& value);

// A VML length in points: "pt", "in", "cm", "mm", "pc", "px" (96 to the inch) and bare numbers
// (pixels); any other unit counts one point. A value that is not finite is 0.
double ReadVmlLength(const CString& text);
// Degrees, whole; with the suffix "fd", 65536ths of a degree.
double ReadVmlAngle(const CString& text);
// The VML style keys: an item of a shape's "style", "name: value" with blanks around either.
enum class VmlStyleKey : int {
    None = -1,
    Width,
    Height,
    PositionHorizontal,
    PositionVertical,
    Position,
    MarginLeft,
    MarginTop,
    ZIndex,
    Rotation,
    PositionHorizontalRelative,
    PositionVerticalRelative,
};
// The key the item names, with its value trimmed; None, the value empty, for any other item.
VmlStyleKey FindVmlStyleKey(const CString& item, CString& value);

// The number format of a "w:numFmt" value; c_noNumberFormat for any other.
inline constexpr int c_noNumberFormat = 9;
int NumberFormatOf(const CString& value);

// WordprocessingML's lengths in the root's unit, worked out in 64 bits and saturated.
class CLengths {
public:
    explicit CLengths(double perTwip = 50.0) : m_perTwip(perTwip) {}

    int FromTwips(std::int64_t twips) const;
    int FromHalfPoints(std::int64_t halfPoints) const;
    // Border widths.
    int FromEighthsOfAPoint(std::int64_t eighths) const;
    int FromEmu(std::int64_t emu) const;
    int FromPoints(double points) const;

private:
    // Named apart from FromTwips, so that an int argument is not ambiguous between the two.
    int ScaleTwips(double twips) const;

    double m_perTwip;
};

} // namespace Vantri::DocX
