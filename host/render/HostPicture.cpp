/*
 * Gives an imported picture, shape or object a place in a line as a glyph that measures as its
 * extent and reads as a bracketed name and size. Kind, name, extent and units per inch arrive
 * through the constructor, an archive or a property node, and all three ways end in Clamp, so the
 * measuring methods return the extent unchecked. The picture's bytes come only through the
 * constructor or a copy; a glyph read back from an archive has none.
 */
#include "render/HostPicture.h"

#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "kernel/Hash.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace Host {

using namespace Vantri;

constinit const CRuntimeClass CHostPicture::s_runtimeClass = Platform::MakeRuntimeClass<CHostPicture, CGlyphPlaceHolder>(
    "Host::CHostPicture", 10 | VERSIONABLE_SCHEMA, &CHostPicture::CreateObject);

namespace {

// Indexed by the value of PictureKind::Type, so the order must follow the enum; KindOf takes its
// bound from this table's size.
constexpr std::array<const char16_t*, 5> c_kindNames = {u"picture", u"linked picture", u"shape", u"object",
                                                         u"linked object"};

// A stored number outside the table, such as -1 or 5, becomes Picture, which keeps GetValue's
// lookup in range.
PictureKind::Type KindOf(int value) {
    return value >= 0 && value < int(c_kindNames.size()) ? PictureKind::Type(value) : PictureKind::Picture;
}

// Points to a tenth, without a trailing ".0".
CString Points(int units, double perInch) {
    // An inch is 720 tenths of a point. At 1440 units per inch, 1001 units give 500.5 tenths,
    // rounded to 501 and printed as 50.1; 1000 units give 50.
    const double points = std::round(units * 720.0 / perInch) / 10.0;
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", points == std::floor(points) ? 0 : 1, points);
    return CString::FromUtf8(text);
}

} // namespace

CObject* CHostPicture::CreateObject() { return new CHostPicture(); }

void CHostPicture::Register() { Platform::RegisterRuntimeClass(s_runtimeClass); }

CHostPicture::CHostPicture(PictureKind::Type kind, const CString& name, const CSize& extent, double perInch,
                           const Kernel::RefRawData* data)
    : m_kind(kind), m_name(name), m_extent(extent), m_perInch(perInch), m_data(data) {
    Clamp();
}

CHostPicture::~CHostPicture() = default;

CGlyph* CHostPicture::BaseClone() const { return new CHostPicture(*this); }

// A stored or imported extent is outside data: the line's arithmetic must stay in range.
void CHostPicture::Clamp() {
    // Written as a negated range test so that NaN, which fails both comparisons, also falls back
    // to 1440.
    if (!(m_perInch >= 1.0 && m_perInch <= 1e6))
        m_perInch = 1440.0;
    // The limit depends on m_perInch, so that is repaired first; at 1440 units per inch it is
    // 288000 units.
    const int most = int(std::min(c_maxInches * m_perInch, 1e9));
    m_extent.cx = std::clamp<int>(m_extent.cx, 0, most);
    m_extent.cy = std::clamp<int>(m_extent.cy, 0, most);
}

CString CHostPicture::GetValue(const CLogPos&, const CLayout*) const {
    CString text = u"[";
    text += c_kindNames[std::size_t(m_kind)];
    if (!m_name.IsEmpty()) {
        text += u" ";
        text += m_name;
    }
    text += u", ";
    text += Points(m_extent.cx, m_perInch);
    text += u" \u00D7 ";
    text += Points(m_extent.cy, m_perInch);
    text += u" pt]";
    return text;
}

CString CHostPicture::GetDescription() const { return GetValue(CLogPos(), nullptr); }

// The box stands on the baseline.
int CHostPicture::GetAscent(const CGlyphAtts*) const { return m_extent.cy; }
int CHostPicture::GetDescent(const CGlyphAtts*) const { return 0; }
// The whole width is the middle part, with no bearings; Clamp has ruled out a negative cx, so the
// unsigned conversion keeps its value.
ABC CHostPicture::GetABCWidths(const CGlyphAtts*) const { return ABC{0, UINT(m_extent.cx), 0}; }

bool CHostPicture::operator==(const CGlyph& other) const {
    if (other.GetRuntimeClass() != GetRuntimeClass())
        return false;
    const auto& picture = static_cast<const CHostPicture&>(other);
    return m_kind == picture.m_kind && m_name == picture.m_name && m_extent == picture.m_extent;
}

// Uses only fields that operator== compares, so equal pictures hash alike; pictures differing in
// kind alone share a hash.
DWORD CHostPicture::GetHash() const { return Kernel::GetHash(m_name) ^ DWORD(m_extent.cx) ^ (DWORD(m_extent.cy) << 16); }

void CHostPicture::Serialize(CArchive& ar) {
    SerializeSchema(ar, 10, 10);
    CGlyphPlaceHolder::Serialize(ar);
    if (ar.IsStoring()) {
        ar << int(m_kind) << m_name << int(m_extent.cx) << int(m_extent.cy) << m_perInch;
        return;
    }
    int kind = 0;
    int cx = 0;
    int cy = 0;
    // Same order as the writing branch; kind and sides go through plain ints so that KindOf and
    // Clamp see them before use.
    ar >> kind >> m_name >> cx >> cy >> m_perInch;
    m_kind = KindOf(kind);
    m_extent = CSize(cx, cy);
    Clamp();
}

bool CHostPicture::GetProperties(IClassProperty* node) const {
    if (!CGlyphPlaceHolder::GetProperties(node))
        return false;
    WriteIntProperty(node, u"kind", int(m_kind));
    WriteStringProperty(node, u"name", m_name);
    WriteIntProperty(node, u"width", m_extent.cx);
    WriteIntProperty(node, u"height", m_extent.cy);
    WriteDoubleProperty(node, u"perInch", m_perInch);
    return true;
}

bool CHostPicture::SetProperties(IClassProperty* node) {
    if (!CGlyphPlaceHolder::SetProperties(node))
        return false;
    int kind = int(m_kind);
    ReadIntProperty(node, u"kind", kind);
    m_kind = KindOf(kind);
    ReadStringPropertyOrDefault(node, u"name", m_name);
    int cx = m_extent.cx;
    int cy = m_extent.cy;
    ReadIntProperty(node, u"width", cx);
    ReadIntProperty(node, u"height", cy);
    m_extent = CSize(cx, cy);
    ReadDoubleProperty(node, u"perInch", m_perInch);
    // Comes after perInch is read, since the sides are limited by the new unit.
    Clamp();
    return true;
}

} // namespace Host
