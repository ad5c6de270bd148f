/*
 * Keeps the texts and page number style of an index entry and turns them into the description that
 * layout can show. The constructor or one of the two loading paths, archive or property node,
 * fills the same five values, and GetDescription builds its text from them on each call.
 * ExpandInto hands the sink to ExpandMarkedDescription with an attribute change that marks the
 * text as an index description. Entries compare by identity, so their hash merely groups them by
 * content.
 */
#include "model/glyphs/GlyphIndex.h"

#include "attributes/Delta.h"
#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "kernel/Hash.h"
#include "model/glyphs/VisitorGlyph.h"
#include "resources/ResourceModule.h"

namespace Vantri {

constexpr int c_glyphIndexSchema = 10;
constinit const CRuntimeClass CGlyphIndex::s_runtimeClass = MakeRuntimeClass<CGlyphIndex, CGlyphField>(
    "Vantri::CGlyphIndex", c_glyphIndexSchema | VERSIONABLE_SCHEMA, &CGlyphIndex::CreateObject);

namespace {
constexpr UINT c_subEntryFormat = 26;
constexpr UINT c_refFormat = 27;
constexpr UINT c_braceFormat = 28;

CString TextOf(const WCHAR* text) { return text != nullptr ? CString(text) : CString(); }
} // namespace

CObject* CGlyphIndex::CreateObject() { return new CGlyphIndex(); }

CGlyphIndex::CGlyphIndex(const WCHAR* mainEntry, const WCHAR* subEntry, const WCHAR* ref, bool bold, bool italic)
    : m_ref(TextOf(ref)), m_mainEntry(TextOf(mainEntry)), m_subEntry(TextOf(subEntry)), m_bold(bold), m_italic(italic) {}

CGlyphIndex::~CGlyphIndex() = default;

CGlyph* CGlyphIndex::BaseClone() const { return new CGlyphIndex(*this); }

// The text grows from the inside out, so the order of the steps matters: main "a", sub "b" and ref
// "c" go through "a:b" and "a:b[c]" to "{a:b[c]}".
CString CGlyphIndex::GetDescription() const {
    CString text = m_mainEntry;
    if (HasSubEntry())
        text = ZKFormatString(LoadResourceString(c_subEntryFormat), m_mainEntry, m_subEntry);
    if (HasRef())
        text = ZKFormatString(LoadResourceString(c_refFormat), text, m_ref);
    return ZKFormatString(LoadResourceString(c_braceFormat), text);
}

// Exclusive or ignores order, so swapping main entry and sub-entry gives the same hash; operator==
// still tells the two entries apart.
DWORD CGlyphIndex::GetHash() const {
    return Kernel::GetHash(m_ref) ^ Kernel::GetHash(m_subEntry) ^ Kernel::GetHash(m_mainEntry) ^ DWORD(m_italic) ^
           DWORD(m_bold);
}

bool CGlyphIndex::operator==(const CGlyph& other) const { return this == &other; }

bool CGlyphIndex::IncludeInTableOfContents() const { return false; }

void CGlyphIndex::Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) { visitor->VisitIndex(this, state); }

void CGlyphIndex::ExpandInto(CGlyphSink* sink, const CLayout* layout) const {
    // Built on the first call and shared by later calls of all entries, so it must not be changed
    // afterwards.
    static const Kernel::CValuePtr<CGlyphAttsDelta> s_mark = Delta(GlyphBool::IsLayIndexDescription, true);
    ExpandMarkedDescription(sink, layout, s_mark);
}

void CGlyphIndex::Serialize(CArchive& ar) {
    // The archive order is main, sub, ref, which differs from the order of the member
    // declarations; writing and reading must keep to it together.
    SerializeSchema(ar, 0, c_glyphIndexSchema);
    CGlyphField::Serialize(ar);
    if (ar.IsStoring())
        ar << m_mainEntry << m_subEntry << m_ref;
    else
        ar >> m_mainEntry >> m_subEntry >> m_ref;
    SerializeAsByte(ar, m_bold);
    SerializeAsByte(ar, m_italic);
}

bool CGlyphIndex::GetProperties(IClassProperty* node) const {
    if (!CGlyphField::GetProperties(node))
        return false;
    WriteStringProperty(node, u"mainEntry", m_mainEntry);
    WriteStringProperty(node, u"subEntry", m_subEntry);
    WriteStringProperty(node, u"ref", m_ref);
    WriteBoolProperty(node, u"bold", m_bold, false);
    WriteBoolProperty(node, u"italic", m_italic, false);
    return true;
}

bool CGlyphIndex::SetProperties(IClassProperty* node) {
    if (!CGlyphField::SetProperties(node))
        return false;
    ReadStringPropertyOrDefault(node, u"mainEntry", m_mainEntry);
    ReadStringPropertyOrDefault(node, u"subEntry", m_subEntry);
    ReadStringPropertyOrDefault(node, u"ref", m_ref);
    // The pairs hold pointers to the members, so the loop writes straight into them. A missing
    // flag keeps its value unless the node asks for a reset.
    for (auto [name, value] : {std::pair{u"bold", &m_bold}, std::pair{u"italic", &m_italic}}) {
        if (!ReadBoolProperty(node, name, *value) && node != nullptr && node->WantsResetMissing())
            *value = false;
    }
    return true;
}

} // namespace Vantri
