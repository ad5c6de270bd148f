/*
 * Keeps an ordered table of character groups with their outdents and looks a character up by
 * scanning it from the front. Additions go to the end, so entries already present take precedence
 * over later ones for the same character. Archive and property loading both empty the table first
 * and then rebuild it in stored order, since reordering could change which entry answers.
 */
#include "attributes/OpticalJustifyAtt.h"

#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "attributes/Reports.h"
#include "kernel/Hash.h"

#include <algorithm>

namespace Vantri {

namespace {

// The starting value of GetHash, and so the hash of a table without entries.
constexpr DWORD c_emptyHash = 0x32668391u;

struct DefaultEntry {
    const WCHAR* chars;
    int outdent;
};

constexpr DefaultEntry c_defaults[] = {
    {u"\" \u201C \u201D ' \u2018 \u2019 , .", 100},
    {u"- \u2013 \u2014", 75},
    {u"ATWVY", 20},
};

} // namespace

constexpr int c_opticalJustifyAttSchema = 10;

constinit const CRuntimeClass COpticalJustifyAtt::s_runtimeClass = MakeRuntimeClass<COpticalJustifyAtt, CAtt>(
    "Vantri::COpticalJustifyAtt", c_opticalJustifyAttSchema | VERSIONABLE_SCHEMA, &CreateAtt<COpticalJustifyAtt>);

COpticalJustifyAtt::~COpticalJustifyAtt() = default;

const COpticalJustify* COpticalJustifyAtt::Get(WCHAR ch) const {
    // Entries contain the separator between their characters, so without this check a space would
    // match the first such entry.
    if (ch == c_sepCh)
        return nullptr;
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [ch](const COpticalJustify& entry) { return entry.chars.Find(ch) >= 0; });
    // The pointer leads into m_entries, so adding entries, loading or assigning to the table can
    // invalidate it.
    return found != m_entries.end() ? &*found : nullptr;
}

void COpticalJustifyAtt::AddDefaults() {
    // The table is not emptied first: earlier entries keep precedence, and a second call adds the
    // three groups again.
    for (const DefaultEntry& entry : c_defaults)
        Add(COpticalJustify(entry.chars, entry.outdent));
}

DWORD COpticalJustifyAtt::GetHash() const {
    DWORD hash = c_emptyHash;
    // XOR makes the order irrelevant, and two identical entries cancel each other. Equal tables
    // hash alike, but equal hashes leave the decision to operator==.
    for (const COpticalJustify& entry : m_entries)
        hash ^= Kernel::GetHash(entry.chars) ^ DWORD(entry.outdent);
    return hash;
}

bool COpticalJustifyAtt::operator==(const CAtt& other) const {
    const auto* table = DynamicDownCast<COpticalJustifyAtt>(&other);
    return table != nullptr && *this == *table;
}

void COpticalJustifyAtt::Serialize(CArchive& ar) {
    SerializeSchema(ar, c_opticalJustifyAttSchema, c_opticalJustifyAttSchema);
    CAtt::Serialize(ar);
    if (ar.IsStoring()) {
        int count = int(m_entries.size());
        // The count is cut before it is written, so that the byte and the number of entries after
        // it agree. With 300 entries, 255 is stored and the last 45 are left out.
        if (!Verify(count <= c_maxStoredEntries, c_opticalJustifyTooManyEntries))
            count = c_maxStoredEntries;
        SerializeAsByte(ar, count);
        for (int i = 0; i < count; ++i)
            ar << m_entries[std::size_t(i)].chars << LONG(m_entries[std::size_t(i)].outdent);
        return;
    }
    int count = 0;
    SerializeAsByte(ar, count);
    m_entries.clear();
    for (int i = 0; i < count; ++i) {
        COpticalJustify entry;
        // The outdent is stored as a LONG, so it is read into one and then converted to the
        // entry's int.
        LONG outdent = 0;
        ar >> entry.chars >> outdent;
        entry.outdent = outdent;
        m_entries.push_back(entry);
    }
}

bool COpticalJustifyAtt::GetProperties(IClassProperty* node) const {
    CAtt::GetProperties(node);
    if (node == nullptr)
        return true;
    for (const COpticalJustify& entry : m_entries) {
        IClassProperty* item = node->AddChild(IClassProperty::ITEM_TAG);
        WriteStringProperty(item, u"chars", entry.chars);
        WriteIntProperty(item, u"outdent", entry.outdent);
    }
    return true;
}

bool COpticalJustifyAtt::SetProperties(IClassProperty* node) {
    CAtt::SetProperties(node);
    // Emptying comes before the null check, so a null node leaves an empty table.
    m_entries.clear();
    if (node == nullptr)
        return true;
    std::vector<IClassProperty*> items;
    node->GetChildren(items, IClassProperty::ITEM_TAG);
    for (IClassProperty* item : items) {
        COpticalJustify entry;
        ReadStringPropertyOrDefault(item, u"chars", entry.chars);
        ReadIntProperty(item, u"outdent", entry.outdent);
        m_entries.push_back(entry);
    }
    return true;
}

} // namespace Vantri
