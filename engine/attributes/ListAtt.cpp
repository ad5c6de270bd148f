/*
 * Describes a list level by its kind, number format, indents and a list text in which
 * CGlyphListNum fields stand for the number. Expand sends that text to a sink as formatted glyphs,
 * GetExpandText gives it as a plain string for one position, and GetSample shows it for a row of
 * numbers. The copy constructor, comparison, hash and both persisted forms name the fields one by
 * one, so a new field has to be added to each of them that should know it.
 */
#include "attributes/ListAtt.h"

#include "attributes/AttGlyphDelta.h"
#include "attributes/AttsVisitor.h"
#include "attributes/HyperLinkAtt.h"
#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "layout/LayPos.h"
#include "model/GlyphSink.h"
#include "model/NumberFormatter.h"
#include "model/glyphs/GlyphFactory.h"
#include "model/glyphs/GlyphListNum.h"
#include "win/Arithmetic.h"

#include <cstdint>

namespace Vantri {

constexpr int c_listAttClassSchema = 10;

constinit const CRuntimeClass CListAtt::s_runtimeClass =
    MakeRuntimeClass<CListAtt, CAtt>("Vantri::CListAtt", c_listAttClassSchema | VERSIONABLE_SCHEMA,
                                     &CreateAtt<CListAtt>);

namespace {

// The number of the record that Serialize writes. It rises when fields join the record, while the
// class schema above has stayed at 10.
constexpr int c_schema = 12;
// The format byte joined the record at 11, the alignment and indents at 12.
constexpr int c_schemaFormatInFields = 10;
constexpr int c_schemaFormat = 11;
constexpr int c_schemaAlignAndIndents = 12;

// Schema 10 kept the format in the list-number fields; the last one wins.
NumberFormat::Type FormatOfFields(const CGlyphString& text, NumberFormat::Type format) {
    for (const Kernel::CPtr<CGlyph>& glyph : text) {
        if (const auto* number = DynamicDownCast<CGlyphListNum>(glyph.get()))
            format = number->GetOldFormat();
    }
    // A text without a list-number field gives back the format that was passed in.
    return format;
}

} // namespace

CListAtt::CListAtt(ParaList::Type type) : m_type(type), m_glyphDelta(SharedEmptyGlyphDelta()) {}

CListAtt::CListAtt(const CListAtt& other)
    : CAtt(other),
      m_type(other.m_type),
      m_format(other.m_format),
      m_leftIndent(other.m_leftIndent),
      m_firstIndent(other.m_firstIndent),
      m_tabStopPosition(other.m_tabStopPosition),
      m_numberGap(other.m_numberGap),
      m_align(other.m_align),
      m_glyphDelta(other.m_glyphDelta),
      m_string(other.m_string),
      m_startAt(other.m_startAt) {}

CListAtt::~CListAtt() = default;

Kernel::CValuePtr<CListAtt> CListAtt::GetDefault() {
    static const Kernel::CValuePtr<CListAtt> s_default = [] {
        const Kernel::CPtr<CListAtt> made = new CListAtt(ParaList::None);
        // Frozen before it is shared, since all callers get this one object.
        made->MakeImmutable();
        return Kernel::CValuePtr<CListAtt>(made);
    }();
    return s_default;
}

// The formatting that list text has before the level's own delta. It marks the glyphs as list
// text, the mark by which CInitialWordsAtt::ApplyToParagraph skips them, and switches off
// underline and link so that those of the surrounding text do not carry over.
Kernel::CValuePtr<CGlyphAttsDelta> CListAtt::GetListTextDelta() {
    static const Kernel::CValuePtr<CGlyphAttsDelta> s_delta = [] {
        const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
        delta->Add(GlyphBool::IsLayoutOnly, true);
        delta->Add(GlyphBool::IsLayList, true);
        delta->Add(GlyphBool::IsUnderline, false);
        delta->Add(GlyphAtt::HyperLink, CHyperLinkAtt::GetDefault().get());
        return delta->BaseGetShared();
    }();
    return s_delta;
}

void CListAtt::SetGlyphAttsDelta(const CGlyphAttsDelta* delta) { m_glyphDelta = SharedGlyphDelta(delta); }

// ---- value --------------------------------------------------------------------------------------

DWORD CListAtt::GetHash() const {
    DWORD d = m_glyphDelta ? m_glyphDelta->GetHash() : 0;
    // The order of the operands does not matter to an exclusive or: indents of 10 and 20 hash like
    // 20 and 10. operator== tells such levels apart.
    const DWORD x = m_string.GetHash() ^ DWORD(m_numberGap) ^ DWORD(m_tabStopPosition) ^ DWORD(m_firstIndent) ^
                    DWORD(m_leftIndent);
    d = (x ^ d) * 129u;
    const DWORD a = (((DWORD(m_format) * 4u) ^ DWORD(m_startAt)) << 5) ^ DWORD(m_type);
    return (a + d) * 9u + DWORD(m_align);
}

bool CListAtt::operator==(const CAtt& other) const {
    const auto* level = DynamicDownCast<CListAtt>(&other);
    return level != nullptr && *this == *level;
}

bool CListAtt::operator==(const CListAtt& other) const {
    if (this == &other)
        return true;
    return m_type == other.m_type && m_format == other.m_format && m_leftIndent == other.m_leftIndent &&
           m_firstIndent == other.m_firstIndent && m_tabStopPosition == other.m_tabStopPosition &&
           m_numberGap == other.m_numberGap && m_align == other.m_align && SameGlyphDelta(m_glyphDelta, other.m_glyphDelta) &&
           m_string == other.m_string && m_startAt == other.m_startAt;
}

// The indents, the tab stop and the gap are horizontal, so they use x alone; y matters to the
// glyph delta only. A left indent of 15 scaled by 1.5 is 22.5 and becomes 23. The start number and
// the list text stay as they are.
CAtt* CListAtt::MakeScaled(double x, double y) const {
    auto* scaled = new CListAtt(*this);
    scaled->m_leftIndent = RoundHalfUpToInt(m_leftIndent * x);
    scaled->m_firstIndent = RoundHalfUpToInt(m_firstIndent * x);
    scaled->m_tabStopPosition = RoundHalfUpToInt(m_tabStopPosition * x);
    scaled->m_numberGap = RoundHalfUpToInt(m_numberGap * x);
    // The copy already holds the same null or empty delta, in which there is nothing to scale.
    if (m_glyphDelta && !m_glyphDelta->empty())
        scaled->m_glyphDelta = ScaledGlyphDelta(m_glyphDelta.get(), x, y);
    return scaled;
}

// ---- the list text ----------------------------------------------------------------------------

void CListAtt::Accept(CAttsVisitor* visitor) const {
    if (!IsNone())
        visitor->VisitGlyphAttsDelta(m_glyphDelta.get());
}

void CListAtt::Expand(CGlyphSink* sink) const {
    if (IsNone() || sink == nullptr)
        return;
    const CSinkAttsSession session(sink);
    // Kept so that the level's own delta can be taken off again before the tab is added.
    const Kernel::CValuePtr<CGlyphAtts> saved = sink->GetGlyphAtts();
    sink->ApplyToGlyphAtts(GetListTextDelta());
    // Applied second, so the level's own formatting wins: a delta that sets underline brings back
    // what the list text delta switched off.
    if (m_glyphDelta)
        sink->ApplyToGlyphAtts(m_glyphDelta);
    sink->Add(m_string);
    // Going back to the saved set and applying the list text delta again gives the closing tab the
    // marks of list text without the level's own formatting.
    sink->SetGlyphAtts(saved);
    sink->ApplyToGlyphAtts(GetListTextDelta());
    // The character is a tab. It is added even if the list text is empty.
    sink->BaseAdd(CGlyphFactory::GetInstance()->GetChar(0x0009), sink->GetGlyphAtts());
}

CString CListAtt::GetExpandText(const CLayPos& position) const {
    CString text;
    if (!position.HasPosition() || IsNone())
        return text;
    // Number fields depend on the position, other glyphs give their own text. The tab that Expand
    // adds is not part of this string.
    for (const auto& glyph : m_string) {
        const auto* number = DynamicDownCast<CGlyphListNum>(glyph.get());
        text += number != nullptr ? number->GetExpandText(position) : glyph->AsCString();
    }
    return text;
}

// A list text of a number field and a full stop, in decimal format and starting at 1, gives "1.,
// 2., 3., ..." for a count of 3 and "1." for a count of 1. A count of 0 or less gives an empty
// string.
CString CListAtt::GetSample(int count) const {
    CString text;
    for (int i = 0; i < count; ++i) {
        // Tests the text and not the index, so a list text that yields nothing leaves no stray
        // commas.
        if (!text.IsEmpty())
            text += u", ";
        // Added in 64 bits because the start may be near the largest int: 2147483647 plus 1 is
        // brought back to 2147483647 instead of overflowing.
        const int number = SaturateToInt(std::int64_t(m_startAt) + i);
        for (const Kernel::CPtr<CGlyph>& glyph : m_string) {
            if (DynamicDownCast<CGlyphListNum>(glyph.get()) != nullptr)
                text += CNumberFormatter::Get(m_format, number, 1, nullptr);
            else
                text += glyph->AsCString();
        }
    }
    if (count >= 2 && !text.IsEmpty())
        text += u", ...";
    return text;
}

// ---- persistence --------------------------------------------------------------------------------

void CListAtt::Serialize(CArchive& ar) {
    // The order of the calls below is the record's layout, and the schema tests must match for
    // reading and writing. Fields missing from an older record keep the values the object had.
    const int schema = SerializeSchema(ar, c_schemaFormatInFields, c_schema);
    CAtt::Serialize(ar);
    SerializeAsByte(ar, m_type);
    if (schema >= c_schemaFormat)
        SerializeAsByte(ar, m_format);
    if (schema >= c_schemaAlignAndIndents) {
        SerializeAsByte(ar, m_align);
        SerializeInt(ar, m_leftIndent);
        SerializeInt(ar, m_firstIndent);
        SerializeInt(ar, m_tabStopPosition);
    }
    SerializeInt(ar, m_numberGap);
    if (ar.IsStoring()) {
        ar.WriteObject(&m_string);
    } else {
        // The string is held by value, so the object read is copied; a null object gives an empty
        // list text.
        const CGlyphString* read = ReadObjectToCopy<CGlyphString>(ar);
        m_string = read != nullptr ? *read : CGlyphString();
    }
    SerializeInt(ar, m_startAt);
    SerializeGlyphDelta(ar, m_glyphDelta);
    if (ar.IsLoading()) {
        // Has to wait until the string has been read, since the format is taken from its fields.
        if (schema == c_schemaFormatInFields)
            m_format = FormatOfFields(m_string, m_format);
        // A kind outside the known range becomes None, a negative one included, because the cast
        // makes it very large. The format is tested likewise and falls back to decimal, also when
        // it came from the fields.
        if (unsigned(m_type) > unsigned(ParaList::Number))
            m_type = ParaList::None;
        if (unsigned(m_format) >= unsigned(NumberFormat::c_count))
            m_format = NumberFormat::Decimal;
    }
}

// One table of names, fields and defaults for both directions. Self is const when writing and
// changeable when reading, so the visitor can take the field by value or by reference.
template <class Self, class Visit>
void CListAtt::ForEachIntProperty(Self& self, Visit visit) {
    visit(u"leftIndent", self.m_leftIndent, 0);
    visit(u"firstIndent", self.m_firstIndent, 0);
    visit(u"tabStopPosition", self.m_tabStopPosition, 0);
    visit(u"numberGap", self.m_numberGap, 0);
    visit(u"startAt", self.m_startAt, 1);
}

bool CListAtt::GetProperties(IClassProperty* node) const {
    CAtt::GetProperties(node);
    if (node == nullptr)
        return true;
    WriteEnumProperty(node, u"type", m_type);
    WriteEnumProperty(node, u"format", m_format);
    WriteEnumProperty(node, u"align", m_align);
    ForEachIntProperty(*this, [node](const WCHAR* name, int value, int defaultValue) {
        WriteIntProperty(node, name, value, defaultValue);
    });
    m_string.GetProperties(node->AddChild(u"string"));
    WriteGlyphDeltaProperty(node, m_glyphDelta.get());
    return true;
}

bool CListAtt::SetProperties(IClassProperty* node) {
    CAtt::SetProperties(node);
    if (node == nullptr)
        return true;
    ReadEnumProperty(node, u"type", m_type);
    ReadEnumProperty(node, u"format", m_format);
    ReadEnumProperty(node, u"align", m_align);
    ForEachIntProperty(*this, [node](const WCHAR* name, int& value, int defaultValue) {
        // A missing number is reset only if the node asks for it, and then to the default in the
        // table, which for startAt is 1 and not 0.
        if (!ReadIntProperty(node, name, value) && node->WantsResetMissing())
            value = defaultValue;
    });
    // Without this child the present text stays, whereas the delta below is replaced in either
    // case.
    if (IClassProperty* text = node->GetChild(u"string"))
        m_string.SetProperties(text);
    m_glyphDelta = ReadGlyphDeltaProperty(node);
    return true;
}

} // namespace Vantri
