/*
 * Shows the number that the layout's numberer holds for one list level at a given position. The
 * text queries and the expansion into a sink all go through FindNumbered to get an item and
 * through Format to turn it into text, while GetNumber uses the same search but returns the bare
 * number. The field itself stores just its level and, from old archives, a format that plays no
 * part in the text shown.
 */
#include "model/glyphs/GlyphListNum.h"

#include "attributes/Persistence.h"
#include "attributes/ListAtt.h"
#include "attributes/PropertyHelpers.h"
#include "layout/Layout.h"
#include "layout/LinePart.h"
#include "model/GlyphSink.h"
#include "model/NumberFormatter.h"
#include "resources/ResourceModule.h"

namespace Vantri {

constexpr int c_glyphListNumClassSchema = 10;
// A level joined the format at 11; the old format byte went at 12.
constexpr int c_schemaListNumFormatOnly = 10;
constexpr int c_schemaListNumNoOldFormat = 12;

constinit const CRuntimeClass CGlyphListNum::s_runtimeClass = MakeRuntimeClass<CGlyphListNum, CGlyphField>(
    "Vantri::CGlyphListNum", c_glyphListNumClassSchema | VERSIONABLE_SCHEMA, &CGlyphListNum::CreateObject);

namespace {
constexpr UINT c_description = 31;
} // namespace

CObject* CGlyphListNum::CreateObject() { return new CGlyphListNum(0); }

CGlyphListNum::~CGlyphListNum() = default;

CGlyph* CGlyphListNum::BaseClone() const { return new CGlyphListNum(*this); }

CString CGlyphListNum::GetDescription() const { return LoadResourceString(c_description); }

// Null stands for every kind of failure: no layout or numberer, no position, no item, an item of
// another level, or an item whose list level is not numbered. The result points at the numberer's
// own item, not a copy, so use it at once and do not store it.
const CNumberer::CItem* CGlyphListNum::FindNumbered(const CLayout* layout, const CLogPos& position, int level) {
    const CNumberer* numberer = layout != nullptr ? layout->GetNumbererIfAny() : nullptr;
    if (numberer == nullptr || !position.HasPosition())
        return nullptr;
    const auto found = numberer->FindLower(position, level);
    if (found == numberer->end() || found->level != level || !found->att->IsNumber())
        return nullptr;
    return &*found;
}

CString CGlyphListNum::Format(const CNumberer::CItem* item) {
    return item != nullptr ? CNumberFormatter::Get(item->att->GetFormat(), item->number, 1, nullptr) : CString();
}

CString CGlyphListNum::GetValue(const CLogPos& position, const CLayout* layout) const {
    return Format(FindNumbered(layout, position, m_level));
}

void CGlyphListNum::ExpandResult(CGlyphSink* sink, const CLayout* layout) const {
    // Without an item the sink is left untouched, whereas GetValue returns an empty string.
    if (const CNumberer::CItem* item = FindNumbered(layout, sink->GetLogPos(), m_level))
        ExpandTempString(sink, Format(item));
}

CString CGlyphListNum::GetExpandText(const CLayPos& position) const {
    if (!position.HasPosition())
        return CString();
    return Format(FindNumbered(position.GetLine()->GetLayout(), position.GetLogPos(), m_level));
}

int CGlyphListNum::GetNumber(const CLayPos& position, int level, int defaultNumber) {
    if (!position.HasPosition())
        return defaultNumber;
    const CLinePart* line = position.GetLine();
    // The negative level must be replaced before the search, since FindNumbered demands an exact
    // match of levels.
    if (level < 0)
        level = line->GetParaAtts()->Get(ParaInt::IndentLevel);
    const CNumberer::CItem* item = FindNumbered(line->GetLayout(), position.GetLogPos(), level);
    return item != nullptr ? item->number : defaultNumber;
}

// Level 2 without an old format gives 16 ^ 9 = 25. It uses the same two members as operator==, so
// equal fields hash alike.
DWORD CGlyphListNum::GetHash() const { return (DWORD(m_level) * 8u) ^ DWORD(m_oldFormat); }

bool CGlyphListNum::operator==(const CGlyph& other) const {
    // The exact class is compared first, which makes the static_cast below valid.
    if (other.GetRuntimeClass() != GetRuntimeClass())
        return false;
    const auto& number = static_cast<const CGlyphListNum&>(other);
    return m_oldFormat == number.m_oldFormat && m_level == number.m_level;
}

void CGlyphListNum::Serialize(CArchive& ar) {
    const int schema = SerializeSchema(ar, c_schemaListNumFormatOnly, c_schemaListNumNoOldFormat);
    CGlyphField::Serialize(ar);
    // The steps follow the schema read: 10 takes the format byte and stops with level 0, 11 takes
    // the byte and then the level, 12 takes the level alone and leaves m_oldFormat as it was.
    if (schema < c_schemaListNumNoOldFormat)
        SerializeAsByte(ar, m_oldFormat);
    if (schema == c_schemaListNumFormatOnly) {
        m_level = 0;
        return;
    }
    SerializeInt(ar, m_level);
}

bool CGlyphListNum::GetProperties(IClassProperty* node) const {
    if (!CGlyphField::GetProperties(node))
        return false;
    WriteIntProperty(node, u"level", m_level, 0);
    return true;
}

bool CGlyphListNum::SetProperties(IClassProperty* node) {
    if (!CGlyphField::SetProperties(node))
        return false;
    if (!ReadIntProperty(node, u"level", m_level) && node != nullptr && node->WantsResetMissing())
        m_level = 0;
    m_oldFormat = c_noOldFormat;
    return true;
}

} // namespace Vantri
