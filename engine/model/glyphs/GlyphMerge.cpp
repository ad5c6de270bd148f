/*
 * Stands in the text for a named mail-merge field and works out what to show each time it is
 * asked. GetString is the centre: it looks for the provider through the layout's root and chooses
 * between the record's value and the description, and both the expansion and the trailing break
 * test rely on its answer. Names pass through TranslateName after loading, from an archive or from
 * properties.
 */
#include "model/glyphs/GlyphMerge.h"

#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "base/Translate.h"
#include "kernel/Hash.h"
#include "layout/Layout.h"
#include "model/MailMergeProvider.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "model/glyphs/VisitorGlyph.h"
#include "resources/ResourceModule.h"

namespace Vantri {

constexpr int c_glyphMergeSchema = 10;
constinit const CRuntimeClass CGlyphMerge::s_runtimeClass = MakeRuntimeClass<CGlyphMerge, CGlyphField>(
    "Vantri::CGlyphMerge", c_glyphMergeSchema | VERSIONABLE_SCHEMA, &CGlyphMerge::CreateObject);

namespace {
constexpr UINT c_formatString = 25;
} // namespace

CObject* CGlyphMerge::CreateObject() { return new CGlyphMerge(); }

CGlyphMerge::~CGlyphMerge() = default;

CGlyph* CGlyphMerge::BaseClone() const { return new CGlyphMerge(*this); }

CString CGlyphMerge::GetGlyphMergeFormatString() { return LoadResourceString(c_formatString); }

CString CGlyphMerge::GetDescription() const { return ZKFormatString(GetGlyphMergeFormatString(), m_name); }

// Depends on the name alone, as operator== does, so equal fields hash alike: "City" is hashed as
// "Merge[City]".
DWORD CGlyphMerge::GetHash() const { return Kernel::GetHash(CString(u"Merge[") + m_name + u"]"); }

bool CGlyphMerge::operator==(const CGlyph& other) const {
    const auto* merge = DynamicDownCast<CGlyphMerge>(&other);
    return merge != nullptr && merge->m_name == m_name;
}

// The description has its own braces and is not empty, so a break is hidden when an open source
// yields an empty value.
bool CGlyphMerge::IsHideTrailingBreak(const CLayout* layout) const { return GetString(layout).IsEmpty(); }

void CGlyphMerge::Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) { visitor->VisitMerge(this, state); }

void CGlyphMerge::ExpandInto(CGlyphSink* sink, const CLayout* layout) const { ExpandTempString(sink, GetString(layout)); }

CMailMergeProvider* CGlyphMerge::GetMailMerger(const CLayout* layout) const {
    // Each link is tested before the next is followed; a null result makes GetString fall back to
    // the description.
    if (layout == nullptr || layout->GetVantri() == nullptr || layout->GetVantri()->GetRoot() == nullptr)
        return nullptr;
    return layout->GetVantri()->GetRoot()->GetMailMerger();
}

CString CGlyphMerge::GetString(const CLayout* layout) const {
    CMailMergeProvider* provider = GetMailMerger(layout);
    if (provider != nullptr && provider->IsOpen() && !IsShowFieldDescription(layout))
        return provider->GetField(m_name.GetString());
    return GetDescription();
}

// The name a file stores may be one the host has renamed since.
void CGlyphMerge::TranslateName() { ZKTranslate::Translate(ZKTranslate::MergeFieldName, m_name, m_name); }

void CGlyphMerge::Serialize(CArchive& ar) {
    SerializeSchema(ar, 0, c_glyphMergeSchema);
    // This calls CGlyphMutable and passes over CGlyphField, although the property methods do use
    // CGlyphField. Adding the field part here would shift the bytes and make existing archives
    // unreadable.
    CGlyphMutable::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_name;
        return;
    }
    ar >> m_name;
    // Translation happens on reading, so the archive holds whatever name the field has when it is
    // stored.
    TranslateName();
}

bool CGlyphMerge::GetProperties(IClassProperty* node) const {
    if (!CGlyphField::GetProperties(node))
        return false;
    WriteStringProperty(node, u"name", m_name);
    return true;
}

bool CGlyphMerge::SetProperties(IClassProperty* node) {
    if (!CGlyphField::SetProperties(node))
        return false;
    ReadStringPropertyOrDefault(node, u"name", m_name);
    TranslateName();
    return true;
}

} // namespace Vantri
