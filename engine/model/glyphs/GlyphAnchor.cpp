/*
 * Describes, compares, expands and stores a link target that rests on two fields, a numeric id and
 * a name. An id of 0 means there is none. The description prefers the id while the hash prefers
 * the name, and equality needs both. The archive and property forms each carry the two fields
 * after the base class's part.
 */
#include "model/glyphs/GlyphAnchor.h"

#include "attributes/Delta.h"
#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "kernel/Hash.h"
#include "model/glyphs/VisitorGlyph.h"
#include "resources/ResourceModule.h"

namespace Vantri {

constexpr int c_glyphAnchorSchema = 10;
constinit const CRuntimeClass CGlyphAnchor::s_runtimeClass = MakeRuntimeClass<CGlyphAnchor, CGlyphField>(
    "Vantri::CGlyphAnchor", c_glyphAnchorSchema | VERSIONABLE_SCHEMA, &CGlyphAnchor::CreateObject);

namespace {
constexpr UINT c_anchorNameFormat = 29;
constexpr UINT c_anchorIdFormat = 30;
} // namespace

CObject* CGlyphAnchor::CreateObject() { return new CGlyphAnchor(); }

CGlyphAnchor::~CGlyphAnchor() = default;

CGlyph* CGlyphAnchor::BaseClone() const { return new CGlyphAnchor(*this); }

CString CGlyphAnchor::GetDescription() const {
    if (HasAnchorID())
        return ZKFormatString(LoadResourceString(c_anchorIdFormat), m_id);
    return ZKFormatString(LoadResourceString(c_anchorNameFormat), m_name);
}

// Equal anchors hash alike, as the result depends only on fields that operator== compares. Two
// anchors named alike with ids 3 and 7 share a hash yet are unequal.
DWORD CGlyphAnchor::GetHash() const { return m_name.IsEmpty() ? DWORD(m_id) : Kernel::GetHash(m_name); }

bool CGlyphAnchor::operator==(const CGlyph& other) const {
    if (other.GetRuntimeClass() != GetRuntimeClass())
        return false;
    const auto& anchor = static_cast<const CGlyphAnchor&>(other);
    return m_id == anchor.m_id && m_name == anchor.m_name;
}

void CGlyphAnchor::Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) { visitor->VisitAnchor(this, state); }

void CGlyphAnchor::ExpandInto(CGlyphSink* sink, const CLayout* layout) const {
    // Built on the first call and shared by later ones, as the mark depends on no anchor.
    static const Kernel::CValuePtr<CGlyphAttsDelta> s_mark = Delta(GlyphBool::IsLayAnchorDescription, true);
    ExpandMarkedDescription(sink, layout, s_mark);
}

void CGlyphAnchor::Serialize(CArchive& ar) {
    SerializeSchema(ar, 0, c_glyphAnchorSchema);
    CGlyphField::Serialize(ar);
    if (ar.IsStoring())
        ar << DWORD(m_id) << m_name;
    else
        ar >> m_id >> m_name;
}

bool CGlyphAnchor::GetProperties(IClassProperty* node) const {
    if (!CGlyphField::GetProperties(node))
        return false;
    WriteUIntProperty(node, u"id", m_id);
    WriteStringProperty(node, u"name", m_name);
    return true;
}

bool CGlyphAnchor::SetProperties(IClassProperty* node) {
    if (!CGlyphField::SetProperties(node))
        return false;
    // An id that can't be read becomes 0, meaning none, only if the node asks for missing values
    // to be reset.
    if (!ReadUIntProperty(node, u"id", m_id) && node != nullptr && node->WantsResetMissing())
        m_id = 0;
    ReadStringPropertyOrDefault(node, u"name", m_name);
    return true;
}

} // namespace Vantri
