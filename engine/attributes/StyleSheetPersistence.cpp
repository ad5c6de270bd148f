// The style sheet in archives and property trees.
#include "attributes/StyleSheet.h"

#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "base/Translate.h"
#include "common/FontMap.h"
#include "model/Root.h"

#include <algorithm>
#include <unordered_set>

namespace Vantri {

namespace {

// The reader skips what a schema lacks. A schema 11 archive, for example, has note settings but
// neither a font map nor a placeholder name.
constexpr int c_lowestSchema = 10;
constexpr int c_currentSchema = 13;
// What each schema brought: the note settings, the font map, the placeholder style.
constexpr int c_schemaNoteAtts = 11;
constexpr int c_schemaFontMap = 12;
constexpr int c_schemaPlaceholderName = 13;

void SerializeString(CArchive& ar, CString& value) {
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}

// The next object, which must be a T (or null), held by a counted pointer.
template <class T>
Kernel::CPtr<T> ReadCounted(CArchive& ar) {
    // The cast itself checks nothing; it relies on ReadObject being told which class to expect.
    return Kernel::CPtr<T>(static_cast<T*>(ar.ReadObject(RuntimeClassOf<T>())));
}

// The factory of the root that a property session reads; without one the sheet's own serves.
CFactory* GetSessionFactory(IClassProperty* node) {
    // Any link may be missing, and the session's root may be of another class, hence the dynamic
    // cast. CreateDefaultAtts takes null as a sign to keep the present factory.
    const IPropSession* session = node != nullptr ? node->GetSession() : nullptr;
    const auto* root = session != nullptr ? dynamic_cast<const CRoot*>(session->GetRoot()) : nullptr;
    return root != nullptr ? root->GetFactory() : nullptr;
}

} // namespace

CString CStyleSheet::GetFork() const {
    return u"stylesheet";
}

// Only neighbours are compared when duplicates are dropped, so without sorting the list has to be
// in name order already. Stored as A, B, B, C, it ends as A, B, C with the first B kept. "Body"
// and "body" are different names and both stay.
void CStyleSheet::SortAndDropDuplicates(bool sort) {
    // Stable, so that of equal names the one stored first is kept.
    if (sort)
        std::stable_sort(m_styles.begin(), m_styles.end(),
                         [](const Kernel::CPtr<CStyle>& a, const Kernel::CPtr<CStyle>& b) {
                             return a->GetName().Compare(b->GetName()) < 0;
                         });
    const auto last = std::unique(m_styles.begin(), m_styles.end(),
                                  [](const Kernel::CPtr<CStyle>& a, const Kernel::CPtr<CStyle>& b) {
                                      return a->GetName() == b->GetName();
                                  });
    m_styles.erase(last, m_styles.end());
}

// ---- archive ------------------------------------------------------------------------------------

void CStyleSheet::Serialize(CArchive& ar) {
    // Loading has to read the fields in exactly the order in which they are stored. The default
    // attribute sets are not part of the archive; the property tree, by contrast, carries their
    // deltas.
    const int schema = SerializeSchema(ar, c_lowestSchema, c_currentSchema);
    CRefCount::Serialize(ar);
    if (ar.IsStoring()) {
        ar << DWORD(m_styles.size());
        for (const Kernel::CPtr<CStyle>& style : m_styles)
            ar.WriteObject(style.get());
        ar << m_defaultParaName << m_defaultGlyphName << m_placeholderName;
        // The count lets the reader detect an archive made for a different number of note types.
        ar << std::int32_t(Note::c_count);
        for (const Kernel::CPtr<CNoteAtts>& noteAtts : m_noteAtts)
            ar.WriteObject(noteAtts.get());
        ar.WriteObject(m_fontMap.get());
        return;
    }

    DWORD count = 0;
    ar >> count;
    // Grown as read: a damaged count ends at the end of the data, not in an allocation.
    StyleList styles;
    // Plain pointers suffice here, because the list being read holds a reference to each style in
    // the set.
    std::unordered_set<const CStyle*> read;
    for (DWORD i = 0; i < count; ++i) {
        Kernel::CPtr<CStyle> style = ReadCounted<CStyle>(ar);
        // A style stored twice is one object; keep it once.
        if (style && read.insert(style.get()).second)
            styles.push_back(std::move(style));
    }
    // Swapped in only after the whole list is read, so an exception while reading styles leaves
    // the former list intact.
    m_styles.swap(styles);
    SerializeString(ar, m_defaultParaName);
    SerializeString(ar, m_defaultGlyphName);
    // For older schemas the name the sheet already has stays in force.
    if (schema >= c_schemaPlaceholderName)
        SerializeString(ar, m_placeholderName);
    if (schema >= c_schemaNoteAtts) {
        std::int32_t noteCount = 0;
        ar >> noteCount;
        // The slots are a fixed array and the archive is read in sequence, so any other count
        // would put the following reads out of step. The styles and default names have already
        // been replaced when this throws.
        if (noteCount != Note::c_count)
            throw CArchiveException(CArchiveException::badSchema);
        for (Kernel::CPtr<CNoteAtts>& noteAtts : m_noteAtts)
            noteAtts = ReadCounted<CNoteAtts>(ar);
    }
    m_fontMap = schema >= c_schemaFontMap ? ReadCounted<ZKFontMap>(ar) : nullptr;
    // Without the flag the stored order is kept, which is the name order that Add maintains.
    SortAndDropDuplicates(ZKTranslate::m_bTranslate);
    EnsureNewAttDefaults();
}

// ---- property tree ------------------------------------------------------------------------------

bool CStyleSheet::GetProperties(IClassProperty* node) const {
    CRefCount::GetProperties(node);
    if (node == nullptr)
        return true;
    WriteStringProperty(node, u"defaultParaName", m_defaultParaName);
    WriteStringProperty(node, u"defaultGlyphName", m_defaultGlyphName);
    WriteStringProperty(node, u"placeholderName", m_placeholderName);
    // An empty list is normally left out. SetProperties then keeps the styles it has, unless the
    // node asks for missing values to be reset.
    if (!m_styles.empty() || node->WantsAllValues()) {
        IClassProperty* styles = node->AddChild(u"styles");
        for (const Kernel::CPtr<CStyle>& style : m_styles)
            WriteObject(styles->AddChild(IClassProperty::ITEM_TAG), nullptr, style.get());
    }
    IClassProperty* notes = node->AddChild(u"noteApps");
    // Each slot gets an item, even a null one, because the reader matches items to note types by
    // position.
    for (const Kernel::CPtr<CNoteAtts>& noteAtts : m_noteAtts)
        WriteObject(notes->AddChild(IClassProperty::ITEM_TAG), nullptr, noteAtts.get());
    WriteObject(node, u"fontMap", m_fontMap.get());
    // Only the deltas are written; SetProperties builds the shared sets from them again.
    WriteObject(node, u"paraAttsDelta", m_defaultParaAtts ? m_defaultParaAtts->GetDelta() : nullptr);
    WriteObject(node, u"glyphAttsDelta", m_defaultGlyphAtts ? m_defaultGlyphAtts->GetDelta() : nullptr);
    return true;
}

bool CStyleSheet::SetProperties(IClassProperty* node) {
    CRefCount::SetProperties(node);
    if (node == nullptr)
        return true;
    // The names come first, since the completion of the default style and the default sets further
    // down depend on them.
    ReadStringPropertyOrDefault(node, u"defaultParaName", m_defaultParaName);
    ReadStringPropertyOrDefault(node, u"defaultGlyphName", m_defaultGlyphName);
    ReadStringPropertyOrDefault(node, u"placeholderName", m_placeholderName);

    IClassProperty* styles = node->GetChild(u"styles");
    if (styles != nullptr || node->WantsResetMissing())
        m_styles.clear();
    if (styles != nullptr) {
        std::vector<IClassProperty*> items;
        styles->GetChildren(items, IClassProperty::ITEM_TAG);
        std::unordered_set<const CStyle*> read;
        for (IClassProperty* item : items) {
            Kernel::CPtr<CStyle> style;
            if (Vantri::ReadObject(item, nullptr, style) && read.insert(style.get()).second)
                m_styles.push_back(std::move(style));
        }
    }
    // Sorted unconditionally, unlike in the archive, so the order of the items in the tree does
    // not matter.
    SortAndDropDuplicates(true);

    if (IClassProperty* notes = node->GetChild(u"noteApps")) {
        std::vector<IClassProperty*> items;
        notes->GetChildren(items, IClassProperty::ITEM_TAG);
        // Surplus items are ignored, and a slot without a readable item keeps its settings.
        // CreateDefaultAtts later fills those that are still empty.
        for (std::size_t i = 0; i < items.size() && i < std::size(m_noteAtts); ++i) {
            Kernel::CPtr<CNoteAtts> noteAtts;
            if (Vantri::ReadObject(items[i], nullptr, noteAtts))
                m_noteAtts[i] = noteAtts;
        }
    }
    Kernel::CPtr<ZKFontMap> fontMap;
    if (Vantri::ReadObject(node, u"fontMap", fontMap))
        m_fontMap = fontMap;

    EnsureNewAttDefaults();

    Kernel::CPtr<CParaAttsDelta> paraDelta;
    Vantri::ReadObject(node, u"paraAttsDelta", paraDelta);
    Kernel::CPtr<CGlyphAttsDelta> glyphDelta;
    Vantri::ReadObject(node, u"glyphAttsDelta", glyphDelta);
    // Comes last because it needs the names, styles and note settings read above. A delta that was
    // not found is still null and becomes a reference to the default style.
    CreateDefaultAtts(GetSessionFactory(node), glyphDelta, paraDelta);
    return true;
}

} // namespace Vantri
