// CVantri: the object's record, its layout list and their property forms. The text goes through
// the native binary run format in archives and through the property-tree format in trees.
#include "model/Reports.h"
#include "model/Vantri.h"

#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "base/Translate.h"
#include "formats/ExportFormatIClassProperty.h"
#include "formats/ExportFormatNative.h"
#include "formats/ImportFormatIClassProperty.h"
#include "formats/ImportFormatNative.h"
#include "kernel/PropSession.h"
#include "kernel/PtrMapsSession.h"
#include "layout/Layout.h"
#include "model/GlyphSink.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/glyphs/GlyphNote.h"

#include <memory>

namespace Vantri {

namespace {

constexpr int c_schema = 16;
// What each schema brought: the root and the text in the record, the size flag, the note link,
// the spelling flag.
constexpr int c_schemaRootAndText = 12;
constexpr int c_schemaStyleExcludesSize = 14;
constexpr int c_schemaNoteGlyph = 15;
constexpr int c_schemaSpellCheck = 16;
constexpr int c_layoutsSchema = 10;
constexpr const WCHAR* c_nameKey = u"Name";
constexpr const WCHAR* c_styleExcludesSizeKey = u"StyleExcludesSize";
constexpr const WCHAR* c_spellCheckKey = u"IsSpellCheckEnabled";
constexpr const WCHAR* c_layoutsKey = u"layouts";

// A flag: absent, it takes its default only when the node asks for defaults.
void ReadFlag(IClassProperty* node, const WCHAR* name, bool& value, bool defaultValue) {
    if (!ReadBoolProperty(node, name, value) && node->WantsResetMissing())
        value = defaultValue;
}

} // namespace

// ---- the record ---------------------------------------------------------------------------------

void CVantri::Serialize(CArchive& ar) {
    int schema = c_schema;
    SerializeAsByte(ar, schema);
    if (schema > c_schema)
        ThrowUnknownSchema();
    Kernel::CRefCount::Serialize(ar);
    CClientData::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_name;
        ar.WriteObject(m_root);
        SerializeAsByte(ar, m_styleExcludesSize);
        SerializeAsByte(ar, m_spellCheckEnabled);
        ar.WriteObject(m_noteGlyph);
        SerializeContent(ar);
        return;
    }
    ar >> m_name;
    if (schema >= c_schemaRootAndText) {
        auto* root = static_cast<CRoot*>(ar.ReadObject(RuntimeClassOf<CRoot>()));
        if (root == nullptr || !JoinRoot(root))
            ThrowDamaged(ar);
    }
    if (schema >= c_schemaStyleExcludesSize)
        SerializeAsByte(ar, m_styleExcludesSize);
    if (schema >= c_schemaSpellCheck)
        SerializeAsByte(ar, m_spellCheckEnabled);
    if (schema >= c_schemaNoteGlyph)
        ReadNoteGlyph(ar);
    ZKTranslate::Translate(ZKTranslate::VantriName, m_name, m_name);
    if (schema >= c_schemaRootAndText)
        SerializeContent(ar);
}

// The reference adopts its body itself, once the body is read; here the record's claim is only
// checked, so that no body points at a reference that does not hold it.
void CVantri::ReadNoteGlyph(CArchive& ar) {
    const auto* note = static_cast<const CGlyphNote*>(ar.ReadObject(RuntimeClassOf<CGlyphNote>()));
    if (note == nullptr || note->GetBody() == this)
        return;
    if (note->GetBody() != nullptr || !note->IsReadingBody())
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
}

bool CVantri::JoinRoot(CRoot* root) {
    if (m_root == root)
        return true;
    if (m_root != nullptr)
        return false;
    root->Append(this);
    return m_root == root;
}

void CVantri::SerializeContent(CArchive& ar) {
    const Persist::CPtrMapsSession maps(ar);
    if (ar.IsStoring()) {
        // An object no root has taken up holds no paragraphs: its text is the empty record.
        if (m_paragraphs.empty()) {
            ar << BYTE(0);
            return;
        }
        CExportFormatNative exporter(ar);
        exporter.ExportRange(nullptr, gbegin(), gend());
        return;
    }
    if (!Verify(m_root != nullptr && size() >= 2, c_vantriReport))
        ThrowDamaged(ar);
    CImportFormatNative importer(ar);
    ImportAtEnd(importer);
}

void CVantri::ImportAtEnd(CImportFormat& importer) {
    const CGlyph* initialEnd = GetLastNonSentinalParagraph()->GetLastGlyph();
    // The spare paragraph goes only when the text split it off: after a text without a final
    // paragraph end, or no text at all, the initial end is the text's end.
    auto dropSpare = [&] {
        const CParagraph* last = size() >= 3 ? GetLastNonSentinalParagraph() : nullptr;
        if (last != nullptr && last->size() == 1 && last->GetLastGlyph() == initialEnd)
            DeleteLastNonSentinalParagraph();
    };
    const std::unique_ptr<CGlyphSink> sink(NewSink());
    try {
        importer.ImportAt(sink.get());
    } catch (...) {
        dropSpare();
        throw;
    }
    dropSpare();
}

void CVantri::SerializeLayouts(CArchive& ar) {
    const Persist::CPtrMapsSession maps(ar);
    SerializeSchema(ar, c_layoutsSchema, c_layoutsSchema);
    ar.MapObject(this);
    if (ar.IsStoring()) {
        ar << DWORD(m_layouts.size());
        for (const auto& layout : m_layouts)
            ar.WriteObject(layout.get());
        return;
    }
    DWORD count = 0;
    ar >> count;
    // Each layout joins this object as it reads its owner; the count is not trusted for sizing.
    for (DWORD i = 0; i < count; ++i) {
        const Kernel::CPtr<CLayout> layout = static_cast<CLayout*>(ar.ReadObject(RuntimeClassOf<CLayout>()));
        static_cast<void>(layout);
    }
}

// ---- property trees -----------------------------------------------------------------------------

bool CVantri::GetProperties(IClassProperty* node) const {
    Kernel::CRefCount::GetProperties(node);
    if (node == nullptr)
        return true;
    WriteStringProperty(node, c_nameKey, m_name);
    WriteBoolProperty(node, c_styleExcludesSizeKey, m_styleExcludesSize, false);
    WriteBoolProperty(node, c_spellCheckKey, m_spellCheckEnabled, true);
    if (!m_paragraphs.empty()) {
        CExportFormatIClassProperty exporter(node);
        exporter.ExportRange(nullptr, gbegin(), gend());
    }
    return true;
}

bool CVantri::SetProperties(IClassProperty* node) {
    Kernel::CRefCount::SetProperties(node);
    IPropSession* session = node != nullptr ? node->GetSession() : nullptr;
    auto* root = session != nullptr ? dynamic_cast<CRoot*>(session->GetRoot()) : nullptr;
    if (root == nullptr || !JoinRoot(root))
        return false;
    ReadStringPropertyOrDefault(node, c_nameKey, m_name);
    ReadFlag(node, c_styleExcludesSizeKey, m_styleExcludesSize, false);
    ReadFlag(node, c_spellCheckKey, m_spellCheckEnabled, true);
    CImportFormatIClassProperty importer(node);
    ImportAtEnd(importer);
    return true;
}

bool CVantri::GetLayoutProperties(IClassProperty* node) const {
    if (node == nullptr || (m_layouts.empty() && !node->WantsAllValues()))
        return true;
    IClassProperty* list = node->AddChild(c_layoutsKey);
    for (const auto& layout : m_layouts)
        Vantri::WriteObject(list->AddChild(IClassProperty::ITEM_TAG), nullptr, layout.get());
    return true;
}

bool CVantri::SetLayoutProperties(IClassProperty* node) {
    Remove(m_layouts.begin(), m_layouts.end());
    IClassProperty* list = node != nullptr ? node->GetChild(c_layoutsKey) : nullptr;
    if (list == nullptr)
        return true;
    std::vector<IClassProperty*> items;
    list->GetChildren(items, IClassProperty::ITEM_TAG);
    for (IClassProperty* item : items) {
        Kernel::CPtr<CLayout> layout;
        if (ReadObjectOfClass(item, nullptr, layout) && layout)
            Append(layout.get());
    }
    return true;
}

} // namespace Vantri
