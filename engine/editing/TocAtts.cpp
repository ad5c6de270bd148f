/*
 * Holds the settings of a table of contents and writes the table into a glyph sink. Building runs
 * one way: the root is composed, a visitor collects entries for the mapped headings, the entries
 * are sorted, and title and entries go out as styled paragraphs. The settings also travel as a
 * binary stream with a fixed field order, and as a property tree whose children are found by name
 * and may be missing. Equality and hash cover the same settings, so a new field belongs in both,
 * in the copy operations and in both formats.
 */
#include "editing/TocAtts.h"

#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "editing/IndexAtts.h"
#include "editing/Reports.h"
#include "kernel/Hash.h"
#include "layout/VisitorToc.h"
#include "model/GlyphSink.h"
#include "model/Paragraph.h"
#include "model/Root.h"

#include <algorithm>
#include <stdexcept>

namespace Vantri {

namespace {

// The map and the attribute number their formats separately. The attribute's number also goes into
// its runtime class, so the class and the stream change together.
constexpr int c_styleMapSchema = 10;
constexpr int c_tocAttsSchema = 10;

// One call serves both directions, so a Serialize that uses it names the field once and cannot
// read it in another order than it wrote it.
void SerializeString(CArchive& ar, CString& text) {
    if (ar.IsStoring())
        ar << text;
    else
        ar >> text;
}

// The string a child holds under the value tag; false for a missing child or one without.
bool ReadValueOf(IClassProperty* node, const WCHAR* tag, CString& text) {
    IClassProperty* child = node->GetChild(tag);
    return child != nullptr && ReadStringProperty(child, IClassProperty::VALUE_TAG, text);
}

} // namespace

// ---- the style map ----------------------------------------------------------------------------

namespace TocAtts {

CStyleMap::~CStyleMap() = default;

void CStyleMap::Remove(const CString& key) {
    const auto pair = m_map.find(key);
    if (pair == m_map.end())
        throw std::out_of_range("TocAtts::CStyleMap::Remove: no such key");
    m_map.erase(pair);
}

// Folds the pairs in key order, so equal maps give equal hashes however they were filled. Each
// step also mixes in 8 times the hash so far, which makes the result depend on where a pair
// stands: a running hash of 1 turns into 1 ^ 8 = 9, and the next pair is mixed into that.
DWORD CStyleMap::GetHash() const {
    DWORD hash = 0;
    for (const auto& [key, value] : m_map)
        hash ^= Kernel::GetHash(value) ^ Kernel::GetHash(key) ^ (hash * 8u);
    return hash;
}

void CStyleMap::Serialize(CArchive& ar) {
    SerializeSchema(ar, 0, c_styleMapSchema);
    if (ar.IsStoring()) {
        ar << DWORD(m_map.size());
        for (auto& [key, value] : m_map) {
            ar << key;
            ar << value;
        }
        return;
    }
    DWORD count = 0;
    ar >> count;
    // The count is not trusted for sizing: the archive runs out first when it lies.
    Map read;
    for (DWORD i = 0; i < count; ++i) {
        CString key;
        CString value;
        ar >> key;
        ar >> value;
        read[key] = std::move(value);
    }
    // The old pairs give way only after the last new one is read, so an exception from the archive
    // on the way leaves the map as it was.
    m_map = std::move(read);
}

bool CStyleMap::GetProperties(IClassProperty* node) const {
    if (node == nullptr)
        return true;
    for (const auto& [key, value] : m_map) {
        IClassProperty* item = node->AddChild(IClassProperty::ITEM_TAG);
        WriteListProperty(item, IClassProperty::FIRST_TAG, key);
        WriteListProperty(item, IClassProperty::SECOND_TAG, value);
    }
    return true;
}

bool CStyleMap::SetProperties(IClassProperty* node) {
    // Cleared ahead of the null test, so a null node also leaves the map empty.
    m_map.clear();
    if (node == nullptr)
        return true;
    std::vector<IClassProperty*> items;
    node->GetChildren(items, IClassProperty::ITEM_TAG);
    for (IClassProperty* item : items) {
        CString key;
        if (!ReadValueOf(item, IClassProperty::FIRST_TAG, key))
            continue;
        CString value;
        // The result is ignored on purpose of the format: an item needs a key, but one without a
        // second child still adds its key, with an empty value.
        ReadValueOf(item, IClassProperty::SECOND_TAG, value);
        m_map.emplace(std::move(key), std::move(value));
    }
    return true;
}

} // namespace TocAtts

// ---- the attribute ---------------------------------------------------------------------------

constinit const CRuntimeClass CTocAtts::s_runtimeClass =
    MakeRuntimeClass<CTocAtts, CAtt>("Vantri::CTocAtts", c_tocAttsSchema | VERSIONABLE_SCHEMA, &CTocAtts::CreateObject);

CObject* CTocAtts::CreateObject() { return new CTocAtts(); }

CTocAtts::CTocAtts(const CTocAtts& other)
    : CAtt(other), m_styleMap(other.m_styleMap), m_title(other.m_title), m_titleStyle(other.m_titleStyle),
      m_displayPageNumbers(other.m_displayPageNumbers), m_leader(other.m_leader), m_leaderChar(other.m_leaderChar) {}

CTocAtts& CTocAtts::operator=(const CTocAtts& other) {
    SetStyleMap(other.m_styleMap);
    m_title = other.m_title;
    m_titleStyle = other.m_titleStyle;
    m_displayPageNumbers = other.m_displayPageNumbers;
    m_leader = other.m_leader;
    m_leaderChar = other.m_leaderChar;
    return *this;
}

CTocAtts::~CTocAtts() = default;

void CTocAtts::SetTitle(const CGlyphString& title) { m_title = title; }

void CTocAtts::SetLeader(TabLeader::Type leader, WCHAR leaderChar) {
    m_leader = leader;
    m_leaderChar = leaderChar;
}

// Assigning an attribute to itself arrives here with its own map; the address test then skips the
// copy.
void CTocAtts::SetStyleMap(const TocAtts::CStyleMap& map) {
    if (&map != &m_styleMap)
        m_styleMap = map;
}

DWORD CTocAtts::GetHash() const {
    DWORD hash = m_title.GetHash() ^ m_styleMap.GetHash() ^ Kernel::GetHash(m_titleStyle);
    // Doubling keeps bit 0 clear for the page number flag, so two sets that differ in the flag
    // alone always hash differently. The shift keeps leader values below 128 apart from the
    // character: character 46 with leader 1 gives (5888 ^ 1) * 2 = 11778.
    hash ^= 2u * ((DWORD(m_leaderChar) << 7) ^ DWORD(m_leader));
    return hash ^ DWORD(m_displayPageNumbers);
}

// An attribute of another type is simply unequal. The cast selects the overload below, which
// compares the settings.
bool CTocAtts::operator==(const CAtt& other) const {
    const auto* toc = DynamicDownCast<CTocAtts>(&other);
    return toc != nullptr && *this == *toc;
}

bool CTocAtts::operator==(const CTocAtts& other) const {
    if (this == &other)
        return true;
    return m_styleMap == other.m_styleMap && m_title == other.m_title &&
           m_titleStyle.Compare(other.m_titleStyle) == 0 && m_displayPageNumbers == other.m_displayPageNumbers && m_leader == other.m_leader &&
           m_leaderChar == other.m_leaderChar;
}

// The fields carry no tags in the stream, so reading depends on this exact order, base class
// first. Moving a line would make every later field read the wrong bytes.
void CTocAtts::Serialize(CArchive& ar) {
    SerializeSchema(ar, 0, c_tocAttsSchema);
    CAtt::Serialize(ar);
    m_styleMap.Serialize(ar);
    m_title.Serialize(ar);
    SerializeString(ar, m_titleStyle);
    SerializeAsByte(ar, m_displayPageNumbers);
    SerializeKnownByte(ar, m_leader, TabLeader::None, TabLeader::StrikeoutLine, TabLeader::None, c_tocAttsReport);
    SerializeValue(ar, m_leaderChar);
}

bool CTocAtts::GetProperties(IClassProperty* node) const {
    CAtt::GetProperties(node);
    if (node == nullptr)
        return true;
    m_styleMap.GetProperties(node->AddChild(u"StyleMap"));
    m_title.GetProperties(node->AddChild(u"Title"));
    WriteStringProperty(node, u"TitleStyle", m_titleStyle);
    WriteBoolProperty(node, u"IsDisplayPageNumbers", m_displayPageNumbers);
    WriteEnumProperty(node, u"Leader", m_leader);
    WriteCharProperty(node, u"LeaderChar", m_leaderChar, CTabStop::c_defaultLeaderChar);
    return true;
}

bool CTocAtts::SetProperties(IClassProperty* node) {
    CAtt::SetProperties(node);
    if (node == nullptr)
        return true;
    // Without a StyleMap child the present map stays; a child without items empties it, because
    // the map clears itself before it reads.
    if (IClassProperty* map = node->GetChild(u"StyleMap"))
        m_styleMap.SetProperties(map);
    if (IClassProperty* title = node->GetChild(u"Title"))
        m_title.SetProperties(title);
    ReadStringPropertyOrDefault(node, u"TitleStyle", m_titleStyle);
    // A value that cannot be read normally keeps its present setting. Only a node that asks for
    // missing values to be reset turns it back to its default, here for the flag and below for the
    // leader character.
    const bool resetMissing = node->WantsResetMissing();
    if (!ReadBoolProperty(node, u"IsDisplayPageNumbers", m_displayPageNumbers) && resetMissing)
        m_displayPageNumbers = false;
    // An absent or unknown name leaves the leader as it is, also under the reset query.
    TabLeader::Type leader = m_leader;
    if (ReadEnumProperty(node, u"Leader", leader))
        m_leader = leader;
    if (!ReadCharProperty(node, u"LeaderChar", m_leaderChar) && resetMissing)
        m_leaderChar = CTabStop::c_defaultLeaderChar;
    return true;
}

// ---- collecting and building --------------------------------------------------------------------

void CTocAtts::GetEntries(TocAtts::Entries& entries, CRoot* root, int order) const {
    if (root == nullptr)
        return;
    // The visitor takes page numbers from the composed text, so composing has to come first.
    root->FullUpdate(false);
    CVisitorToc visitor(&entries, this, order);
    visitor.VisitRoot(root);
}

// Order separates groups of entries and page ranks them within a group: (order 1, page 1), (0, 3),
// (0, 1) becomes (0, 1), (0, 3), (1, 1). Stability matters for headings on one page, which tie
// here and must keep the sequence in which they were collected.
void CTocAtts::Sort(TocAtts::Entries& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const TocAtts::CEntry& a, const TocAtts::CEntry& b) {
        return a.order != b.order ? a.order < b.order : a.page < b.page;
    });
}

void CTocAtts::ImportAt(CGlyphSink* sink) const {
    TocAtts::Entries entries;
    // Collected before the sink's paragraph is uncomposed and before anything is written, since
    // collecting composes the whole root and should see the text without the new table. All
    // entries get order 0, so the page alone decides their sequence.
    GetEntries(entries, sink->GetRoot(), 0);
    if (!entries.empty())
        Sort(entries);
    if (CParagraph* paragraph = sink->GetLogPos().GetParagraph())
        paragraph->Uncompose(true);
    ImportAt(sink, entries);
}

void CTocAtts::ImportAt(CGlyphSink* sink, const TocAtts::Entries& entries) const {
    // A named local, so the session spans the title and all the entries and ends with the
    // function.
    const CSinkAttsSession session(sink);
    AddTitle(sink);
    for (const TocAtts::CEntry& entry : entries)
        AddEntry(sink, entry);
}

// An empty title writes nothing at all, not even a paragraph end, so the title style then has no
// effect.
void CTocAtts::AddTitle(CGlyphSink* sink) const {
    if (m_title.empty())
        return;
    IndexText::AddClones(sink, m_title);
    AddEop(sink, m_titleStyle);
}

void CTocAtts::AddEntry(CGlyphSink* sink, const TocAtts::CEntry& entry) const {
    IndexText::AddClones(sink, entry.text);
    AddEop(sink, entry.style);
}

// Title and entries both end here, so their paragraph ends receive the same page number and leader
// settings and differ only in style.
void CTocAtts::AddEop(CGlyphSink* sink, CString style) const {
    IndexText::AddStyledEop(sink, style, m_displayPageNumbers, m_leader, m_leaderChar);
}

} // namespace Vantri
