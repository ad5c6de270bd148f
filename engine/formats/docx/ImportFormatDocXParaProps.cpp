// The paragraph-properties readers of CImportFormatDocX: "w:pPr" and its borders, spacing,
// indents and tab stops.
#include "formats/docx/ImportFormatDocX.h"

#include "attributes/AttributeValues.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/LineAtt.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/StyleSheet.h"
#include "attributes/TabStop.h"
#include "attributes/TabStopsDelta.h"
#include "formats/docx/DocXStyle.h"
#include "model/ObjectFactory.h"

#include <vector>

namespace Vantri {

using DocX::CNamedValue;

namespace {

// Turns a w:pPr element into entries of a record's two deltas: paragraph values go to the
// paragraph delta, while run properties, shade and a default character style go to the glyph
// delta. ReadParagraphProperties takes the children in document order and hands each to the reader
// for its name; names it does not know are passed over. The readers change the deltas in place, so
// both must exist beforehand. Border widths, spacing, indents and tab positions are converted
// through Lengths() on the way.
constexpr int c_clearTab = 5;
// Under the "auto" rule w:line counts 240ths of a line: 360 / 240.0 gives 1.5 lines. The constant
// is a double so that the division keeps its fraction.
constexpr double c_singleLine = 240.0;

// A "num" stop only marks where list numbers stand, so it aligns text like a left stop.
constexpr CNamedValue c_tabTypes[] = {
    {u"left", Tab::Left},     {u"start", Tab::Left},      {u"right", Tab::Right}, {u"end", Tab::Right},
    {u"center", Tab::Center}, {u"clear", c_clearTab},     {u"num", Tab::Left},    {u"decimal", Tab::Decimal},
    {u"bar", Tab::Bar},       {nullptr, Tab::Left},
};

// Ignored adds nothing, so the delta keeps the leading it had.
enum class LineRule { Ignored, Single, AtLeast, Auto, Exact };

// An absent rule reads as the empty text, which counts as "auto".
constexpr CNamedValue c_lineRules[] = {
    {u"single", int(LineRule::Single)}, {u"multiple", int(LineRule::Ignored)}, {u"atLeast", int(LineRule::AtLeast)},
    {u"auto", int(LineRule::Auto)},     {u"", int(LineRule::Auto)},            {u"exact", int(LineRule::Exact)},
    {nullptr, int(LineRule::Ignored)},
};

// The on/off elements; an inverted one switches its attribute off when it is on.
struct CParaSwitch {
    const WCHAR* name;
    ParaBool::Type type;
    bool inverted;
};

constexpr CParaSwitch c_paraSwitches[] = {
    {u"w:keepNext", ParaBool::IsKeepWithNext, false},
    {u"w:widowControl", ParaBool::IsWidowControl, false},
    {u"w:pageBreakBefore", ParaBool::IsPageBreakBefore, false},
    {u"w:suppressAutoHyphens", ParaBool::IsAutoHyphenation, true},
};

// True when the element is one of the switches, which is then set.
bool ReadParaSwitch(const CString& name, IClassProperty* element, CParaAttsDelta& delta) {
    for (const CParaSwitch& entry : c_paraSwitches) {
        if (name == entry.name) {
            // For w:suppressAutoHyphens, on gives true != true, which stores automatic hyphenation
            // as false; off stores it as true.
            delta.Add(entry.type, DocX::IsOn(element) != entry.inverted);
            return true;
        }
    }
    return false;
}

// The first of the attributes that is present.
const WCHAR* PresentOf(IClassProperty* element, const WCHAR* first, const WCHAR* second) {
    if (element->HasAttribute(first))
        return first;
    return element->HasAttribute(second) ? second : nullptr;
}

// The rule decides the unit of w:line: 480 is two lines under "auto" but 24 points under "exact".
// The leading type is stored together with the value that belongs to it, relative or absolute.
void ReadLeading(IClassProperty* spacing, CParaAttsDelta& delta, const DocX::CLengths& lengths) {
    const int line = spacing->GetAttributeInt(u"w:line");
    switch (LineRule(DocX::Lookup(c_lineRules, spacing, u"w:lineRule"))) {
    case LineRule::Single:
        // A single line is always the factor 1.0, whatever w:line says.
        delta.Add(ParaInt::LeadingType, int(Leading::Proportional));
        delta.Add(ParaFloat::RelLeading, 1.0);
        break;
    case LineRule::AtLeast:
        delta.Add(ParaInt::LeadingType, int(Leading::AtLeast));
        delta.Add(ParaInt::AbsLeading, lengths.FromTwips(line));
        break;
    case LineRule::Exact:
        delta.Add(ParaInt::LeadingType, int(Leading::Exactly));
        delta.Add(ParaInt::AbsLeading, lengths.FromTwips(line));
        break;
    case LineRule::Auto:
        // Elements without a rule come here too, such as one that only sets the space before. A
        // line of 0 would store a relative leading of 0.0, so it is left out.
        if (line != 0) {
            delta.Add(ParaInt::LeadingType, int(Leading::Proportional));
            delta.Add(ParaFloat::RelLeading, line / c_singleLine);
        }
        break;
    case LineRule::Ignored:
        break;
    }
}

void ReadTab(IClassProperty* tab, CTabStopsDelta& stops, const DocX::CLengths& lengths) {
    const int type = DocX::Lookup(c_tabTypes, tab, u"w:val");
    // Cleared and added stops share one conversion, so the same twips give the same position in
    // both.
    const int position = lengths.FromTwips(tab->GetAttributeInt(u"w:pos"));
    // This type is not a Tab::Type and must be dealt with before the cast below.
    if (type == c_clearTab) {
        if (stops.deleted_size() < DocX::c_maxTabStops)
            stops.Delete(position);
        return;
    }
    // Deletions and additions are bounded separately; a stop beyond its bound is dropped without a
    // report.
    if (stops.added_size() >= DocX::c_maxTabStops)
        return;
    CTabStop stop(position, Tab::Type(type));
    CString leader;
    tab->GetAttribute(leader, u"w:leader");
    // Only dots are carried over as a leader; for other values none is set.
    if (leader == u"dot")
        stop.SetLeader(TabLeader::Character, u'.');
    stops.Add(stop);
}

} // namespace

void CImportFormatDocX::ReadParagraphProperties(IClassProperty* pPr, CDocXStyle& record) {
    // The children write to either delta without testing again, so a record that lacks one is not
    // read at all.
    if (pPr == nullptr || record.m_paraDelta == nullptr || record.m_glyphDelta == nullptr)
        return;
    // This pointer serves the whole loop: no reader called from it may put another delta into the
    // record.
    CParaAttsDelta* delta = record.m_paraDelta.get();
    std::vector<IClassProperty*> children;
    pPr->GetChildren(children);
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (ReadParaSwitch(name, child, *delta))
            continue;
        if (name == u"w:pStyle") {
            // The id is kept beside the name because numbering levels are read before the styles
            // exist. The name found then is of no use, and the level's reader takes the id
            // instead.
            child->GetAttribute(record.m_referencedParaStyleId, u"w:val");
            MarkStyleUsed(record.m_referencedParaStyleId);
            delta->Add(ParaString::Style, GetStyleName(record.m_referencedParaStyleId));
            const CStyleSheet* sheet = GetStyleSheet();
            // A character style already in the glyph delta stays; the sheet's default only fills
            // the gap.
            if (sheet != nullptr && !record.m_glyphDelta->Contains(GlyphString::Style))
                record.m_glyphDelta->Add(GlyphString::Style, sheet->GetDefaultGlyphName());
        } else if (name == u"w:rPr") {
            ReadRunProperties(child, record.m_glyphDelta.get());
        } else if (name == u"w:pBdr") {
            ReadBorderProperties(child, record);
        } else if (name == u"w:tabs") {
            ReadTabProperties(child, delta);
        } else if (name == u"w:spacing") {
            ReadSpacingProperties(child, delta);
        } else if (name == u"w:ind") {
            ReadIndentProperties(child, delta);
        } else if (name == u"w:numPr") {
            // The id is needed beside the delta's entries when lists are resolved later: 0
            // switches off a list of the base style, and -1, a level without an id, means a level
            // of the base's list.
            record.m_listInstance = ReadNumberingProperties(child, delta);
        } else if (name == u"w:shd") {
            ReadShade(child, record.m_glyphDelta.get());
        } else if (name == u"w:jc") {
            delta->Add(ParaInt::AlignType, DocX::AlignmentOf(child));
        }
    }
}

// Only the top and bottom borders are read. The host's factory makes the lines, so without one
// there is nothing to store.
void CImportFormatDocX::ReadBorderProperties(IClassProperty* pBdr, CDocXStyle& record) {
    const ObjectFactory* factory = GetObjectFactory();
    if (pBdr == nullptr || factory == nullptr || record.m_paraDelta == nullptr)
        return;
    std::vector<IClassProperty*> children;
    pBdr->GetChildren(children);
    for (IClassProperty* border : children) {
        const CString name = border->GetName();
        const bool above = name == u"w:top";
        if (!above && name != u"w:bottom")
            continue;
        // Widths are written in eighths of a point: 12 is 1.5 points.
        const int width = Lengths().FromEighthsOfAPoint(border->GetAttributeInt(u"w:sz"));
        // The space stays in points, as written: the host interprets it.
        const int space = border->GetAttributeInt(u"w:space");
        COLORREF colour = 0;
        // The flag tells a colour that was read as 0 from one that is missing.
        const bool hasColour = DocX::ReadColour(border, u"w:color", colour);
        const auto style = ObFactLineStyle::Type(DocX::BorderStyleOf(border));
        const Kernel::CPtr<CLineAtt> line = factory->CreateLineAtt(width, space, hasColour, colour, style);
        // The factory may decline a line; the record then gets no entry for that border.
        if (line != nullptr)
            record.m_paraDelta->Add(above ? ParaAtt::LineAbove : ParaAtt::LineBelow, line.get());
    }
}

void CImportFormatDocX::ReadSpacingProperties(IClassProperty* spacing, CParaAttsDelta* delta) {
    if (spacing == nullptr || delta == nullptr)
        return;
    // Presence decides, not the value: a space of 0 is stored as an explicit 0, while a missing
    // attribute adds no entry.
    if (spacing->HasAttribute(u"w:before"))
        delta->Add(ParaInt::SpaceBefore, Lengths().FromTwips(spacing->GetAttributeInt(u"w:before")));
    if (spacing->HasAttribute(u"w:after"))
        delta->Add(ParaInt::SpaceAfter, Lengths().FromTwips(spacing->GetAttributeInt(u"w:after")));
    // Called even when there is no w:line, since ReadLeading itself decides whether there is a
    // leading to store.
    ReadLeading(spacing, *delta, Lengths());
}

// A hanging indent is stored as a negative first line: a left indent of 720 with a hanging 360
// starts the first line at 360. The value is widened before it is negated, because the lowest int
// has no positive counterpart.
void CImportFormatDocX::ReadIndentProperties(IClassProperty* ind, CParaAttsDelta* delta) {
    if (ind == nullptr || delta == nullptr)
        return;
    // The first name wins if an element carries both, and the same holds for the right side.
    if (const WCHAR* left = PresentOf(ind, u"w:left", u"w:start"))
        delta->Add(ParaInt::LeftIndent, Lengths().FromTwips(ind->GetAttributeInt(left)));
    if (const WCHAR* right = PresentOf(ind, u"w:right", u"w:end"))
        delta->Add(ParaInt::RightIndent, Lengths().FromTwips(ind->GetAttributeInt(right)));
    // The first line is relative to the left indent; a hanging indent wins over a first line.
    if (ind->HasAttribute(u"w:hanging"))
        delta->Add(ParaInt::FirstIndent, Lengths().FromTwips(-std::int64_t(ind->GetAttributeInt(u"w:hanging"))));
    else if (ind->HasAttribute(u"w:firstLine"))
        delta->Add(ParaInt::FirstIndent, Lengths().FromTwips(ind->GetAttributeInt(u"w:firstLine")));
}

void CImportFormatDocX::ReadTabProperties(IClassProperty* tabs, CParaAttsDelta* delta) {
    if (tabs == nullptr || delta == nullptr)
        return;
    // Starts empty for each w:tabs element, so the bounds in ReadTab count per element.
    CTabStopsDelta stops;
    DocX::ForEachChild(tabs, u"w:tab", [&](IClassProperty* tab) { ReadTab(tab, stops, Lengths()); });
    delta->SetTabStopsDelta(stops);
}

} // namespace Vantri
