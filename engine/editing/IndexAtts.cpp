/*
 * Writes a generated index into a glyph sink and keeps, stores and compares its settings. Control
 * runs from ImportAt(sink), which collects the entries of the sink's root and sorts them, to the
 * second ImportAt, which walks the sorted list group by group and calls the Add steps for title,
 * letter headings, main entries and sub entries. Each of those paragraphs is closed by AddEop,
 * which first makes sure that its style exists. The walk compares neighbours only, so it depends
 * on the order that Sort gives. The helpers in IndexText hold no state and write to the sink they
 * are given.
 */
#include "editing/IndexAtts.h"

#include "attributes/Delta.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "base/Limits.h"
#include "base/Locale.h"
#include "editing/Reports.h"
#include "kernel/Hash.h"
#include "layout/VisitorIndex.h"
#include "model/GlyphSink.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/glyphs/GlyphFactory.h"

#include <algorithm>
#include <climits>

namespace Vantri {

namespace {

// The enum is a plain int underneath, so a cast or a computed value can lie outside 0 to 3; this
// test stands before the array accesses that take a caller's type.
bool IsStyleType(IndexStyle::Type type) { return type >= 0 && type < IndexStyle::c_count; }

// The upper-case form of the text's first character: a surrogate pair maps as one code point.
std::u16string UpperFirstCharacter(const CString& text) {
    const std::u16string_view view = text.view();
    if (view.empty())
        return {};
    // A high surrogate counts as half of a pair only when a low one follows: D801 DC28 gives
    // length 2, while a lone D801 is taken by itself with length 1.
    const std::size_t length = view.size() > 1 && (view[0] & 0xFC00) == 0xD800 && (view[1] & 0xFC00) == 0xDC00 ? 2 : 1;
    std::u16string first(view.substr(0, length));
    MakeUpperInPlace(first);
    return first;
}

bool HasRef(const CIndexAtts::CEntry& entry) { return entry.glyph->HasRef(); }

// Two page entries are the same when order and page agree. As soon as one of them has a reference
// text, only the texts count, so a page text "12" and a reference text "12" are the same
// reference.
bool IsSameRef(const CIndexAtts::CEntry& a, const CIndexAtts::CEntry& b) {
    if (!HasRef(a) && !HasRef(b))
        return a.order == b.order && a.page == b.page;
    return a.pageText == b.pageText;
}

// The comparison is exact, unlike the one in Sort: "Apple" and "apple" sort as equal but form
// separate groups.
bool IsSameGroup(const CIndexAtts::CEntry& a, const CIndexAtts::CEntry& b) {
    return a.glyph->GetMainEntry().Compare(b.glyph->GetMainEntry()) == 0 &&
           a.glyph->GetSubEntry().Compare(b.glyph->GetSubEntry()) == 0;
}

// The style sheet a builder may add styles to: the root's, when it is the one the sink formats
// with; a sink outside a root adds none.
CStyleSheet* MutableStyleSheet(CGlyphSink* sink) {
    CRoot* root = sink->GetRoot();
    // With a null result EnsureStyleChain creates nothing, but AddEop still writes the paragraph
    // end with the style's name.
    if (root == nullptr || root->GetStyleSheet() != sink->GetStyleSheet())
        return nullptr;
    return root->GetStyleSheet();
}

constexpr int c_indexAttsSchema = 10;

} // namespace

constinit const CRuntimeClass CIndexAtts::s_runtimeClass =
    MakeRuntimeClass<CIndexAtts, CAtt>("Vantri::CIndexAtts", c_indexAttsSchema | VERSIONABLE_SCHEMA,
                                       &CIndexAtts::CreateObject);

CObject* CIndexAtts::CreateObject() { return new CIndexAtts(); }

CIndexAtts::CIndexAtts(const CIndexAtts& other)
    : CAtt(other), m_title(other.m_title), m_styleNames(other.m_styleNames),
      m_displaySeparators(other.m_displaySeparators), m_rightAlignNumbers(other.m_rightAlignNumbers),
      m_leader(other.m_leader), m_leaderChar(other.m_leaderChar) {}

// Takes over the six settings only; the CAtt part of the target is not assigned.
CIndexAtts& CIndexAtts::operator=(const CIndexAtts& other) {
    m_title = other.m_title;
    m_styleNames = other.m_styleNames;
    m_displaySeparators = other.m_displaySeparators;
    m_rightAlignNumbers = other.m_rightAlignNumbers;
    m_leader = other.m_leader;
    m_leaderChar = other.m_leaderChar;
    return *this;
}

CIndexAtts::~CIndexAtts() = default;

CString CIndexAtts::GetStyleName(IndexStyle::Type type) const {
    // A type outside the four is reported and answered with an empty name, without touching the
    // array.
    return Verify(IsStyleType(type), c_indexAttsReport) ? m_styleNames[std::size_t(type)] : CString();
}

void CIndexAtts::SetTitle(const CGlyphString& title) { m_title = title; }

void CIndexAtts::SetStyleName(IndexStyle::Type type, CString name) {
    if (Verify(IsStyleType(type), c_indexAttsReport))
        m_styleNames[std::size_t(type)] = std::move(name);
}

void CIndexAtts::SetLeader(TabLeader::Type leader, WCHAR leaderChar) {
    m_leader = leader;
    m_leaderChar = leaderChar;
}

// ---- value ----------------------------------------------------------------------------------

DWORD CIndexAtts::GetHash() const {
    // Equal objects must give equal hashes, so only fields that operator== compares go in. The
    // reverse does not hold: two equal style names cancel each other under XOR, and both flags set
    // (1 ^ 1) give the same as both clear. Equality has to be settled by operator==.
    DWORD hash = m_title.GetHash();
    for (const CString& name : m_styleNames)
        hash ^= Kernel::GetHash(name);
    hash ^= 2u * ((DWORD(m_leaderChar) << 7) ^ DWORD(m_leader));
    return hash ^ DWORD(m_displaySeparators) ^ DWORD(m_rightAlignNumbers);
}

bool CIndexAtts::operator==(const CAtt& other) const {
    const auto* index = DynamicDownCast<CIndexAtts>(&other);
    // The argument's static type is now CIndexAtts, so this calls the virtual overload below and
    // not this one again. An attribute of another class is unequal.
    return index != nullptr && *this == *index;
}

bool CIndexAtts::operator==(const CIndexAtts& other) const {
    if (this == &other)
        return true;
    return m_title == other.m_title && m_styleNames == other.m_styleNames &&
           m_displaySeparators == other.m_displaySeparators && m_rightAlignNumbers == other.m_rightAlignNumbers &&
           m_leader == other.m_leader && m_leaderChar == other.m_leaderChar;
}

// ---- persistence ----------------------------------------------------------------------------

void CIndexAtts::Serialize(CArchive& ar) {
    SerializeSchema(ar, 0, c_indexAttsSchema);
    CAtt::Serialize(ar);
    m_title.Serialize(ar);
    // The names follow one another in IndexStyle order with no count written before them, so the
    // number and order of the styles are part of the stored format.
    for (CString& name : m_styleNames) {
        if (ar.IsStoring())
            ar << name;
        else
            ar >> name;
    }
    SerializeAsByte(ar, m_displaySeparators);
    SerializeAsByte(ar, m_rightAlignNumbers);
    SerializeKnownByte(ar, m_leader, TabLeader::None, TabLeader::StrikeoutLine, TabLeader::None, c_indexAttsReport);
    SerializeValue(ar, m_leaderChar);
}

bool CIndexAtts::GetProperties(IClassProperty* node) const {
    CAtt::GetProperties(node);
    if (node == nullptr)
        return true;
    IClassProperty* names = node->AddChild(u"StyleName");
    // Items carry no style type: SetProperties assigns them by position, so this order must stay
    // that of IndexStyle.
    for (const CString& name : m_styleNames)
        WriteListProperty(names, IClassProperty::ITEM_TAG, name);
    m_title.GetProperties(node->AddChild(u"Title"));
    WriteBoolProperty(node, u"IsDisplaySeparators", m_displaySeparators);
    WriteBoolProperty(node, u"IsRightAlignNumbers", m_rightAlignNumbers);
    WriteEnumProperty(node, u"Leader", m_leader);
    WriteCharProperty(node, u"LeaderChar", m_leaderChar, CTabStop::c_defaultLeaderChar);
    return true;
}

bool CIndexAtts::SetProperties(IClassProperty* node) {
    CAtt::SetProperties(node);
    if (node == nullptr)
        return true;
    if (IClassProperty* names = node->GetChild(u"StyleName")) {
        std::vector<IClassProperty*> items;
        names->GetChildren(items, IClassProperty::ITEM_TAG);
        // Surplus items are ignored, and names without an item keep their value: two items set the
        // title and separator names and leave those of the main and sub entries.
        for (std::size_t i = 0; i < items.size() && i < m_styleNames.size(); ++i)
            ReadStringProperty(items[i], IClassProperty::VALUE_TAG, m_styleNames[i]);
    }
    if (IClassProperty* title = node->GetChild(u"Title"))
        m_title.SetProperties(title);
    // Under the reset query a missing flag becomes false, not the true of a newly made object;
    // otherwise it keeps its value. A missing title or name list is left alone in both cases.
    const bool resetMissing = node->WantsResetMissing();
    if (!ReadBoolProperty(node, u"IsDisplaySeparators", m_displaySeparators) && resetMissing)
        m_displaySeparators = false;
    if (!ReadBoolProperty(node, u"IsRightAlignNumbers", m_rightAlignNumbers) && resetMissing)
        m_rightAlignNumbers = false;
    // An absent or unknown name leaves the leader as it is, also under the reset query.
    TabLeader::Type leader = m_leader;
    if (ReadEnumProperty(node, u"Leader", leader))
        m_leader = leader;
    if (!ReadCharProperty(node, u"LeaderChar", m_leaderChar) && resetMissing)
        m_leaderChar = CTabStop::c_defaultLeaderChar;
    return true;
}

// ---- collecting -----------------------------------------------------------------------------

void CIndexAtts::GetEntries(Entries& entries, CRoot* root, int order) const {
    if (root == nullptr)
        return;
    // The page numbers come from the composed text, so the update has to precede the visit. Since
    // entries are appended, a caller can gather several roots in one list and tell them apart by
    // order.
    root->FullUpdate(false);
    CVisitorIndex visitor(&entries, order);
    visitor.VisitRoot(root);
}

void CIndexAtts::Sort(Entries& entries) {
    // Order decides before page: order 0 on page 9 comes before order 1 on page 2. Within one
    // order, reference texts have page 0 and so precede pages from 1 up. Entries equal in every
    // key keep the sequence in which they were collected.
    std::stable_sort(entries.begin(), entries.end(), [](const CEntry& a, const CEntry& b) {
        if (const int main = a.glyph->GetMainEntry().CompareNoCase(b.glyph->GetMainEntry()); main != 0)
            return main < 0;
        if (const int sub = a.glyph->GetSubEntry().CompareNoCase(b.glyph->GetSubEntry()); sub != 0)
            return sub < 0;
        if (a.order != b.order)
            return a.order < b.order;
        if (a.page != b.page)
            return a.page < b.page;
        return a.pageText < b.pageText;
    });
}

void CIndexAtts::ImportAt(CGlyphSink* sink) const {
    Entries entries;
    // Without a root the list stays empty, and the builder then writes at most the title.
    GetEntries(entries, sink->GetRoot(), 0);
    if (!entries.empty())
        Sort(entries);
    // Collecting has just composed the root, so the paragraph that receives the index is
    // uncomposed after that step and before any text is added.
    if (CParagraph* paragraph = sink->GetLogPos().GetParagraph())
        paragraph->Uncompose(true);
    ImportAt(sink, entries);
}

// ---- building -------------------------------------------------------------------------------

void CIndexAtts::ImportAt(CGlyphSink* sink, const Entries& entries) const {
    const CSinkAttsSession session(sink);
    AddTitle(sink);
    const CEntry* prev = nullptr;
    for (auto group = entries.begin(); group != entries.end();) {
        // The search starts at the group's own first entry, which always matches itself, so
        // groupEnd lies at least one entry further and the loop advances.
        const auto groupEnd =
            std::find_if(group, entries.end(), [&](const CEntry& entry) { return !IsSameGroup(*group, entry); });
        const CString& main = group->glyph->GetMainEntry();
        // The heading depends on the upper-case first character, so "apple" followed by "Avocado"
        // stays under one A. The first group has no predecessor and always asks for a heading.
        if (prev == nullptr || UpperFirstCharacter(prev->glyph->GetMainEntry()) != UpperFirstCharacter(main))
            AddSeparator(sink, *group);
        if (!group->glyph->HasSubEntry()) {
            AddMainEntry(sink, group, groupEnd);
        } else {
            // The main entry stands once above its sub entries, as a heading without references.
            if (prev == nullptr || prev->glyph->GetMainEntry().Compare(main) != 0)
                AddMainEntry(sink, group, group);
            AddSubEntry(sink, group, groupEnd);
        }
        // Points into the caller's list, which must not change while the index is built.
        prev = &*group;
        group = groupEnd;
    }
}

void CIndexAtts::AddTitle(CGlyphSink* sink) const {
    // An empty title writes no paragraph end either, so no blank paragraph opens the index.
    if (m_title.empty())
        return;
    IndexText::AddClones(sink, m_title);
    AddEop(sink, IndexStyle::Title);
}

void CIndexAtts::AddSeparator(CGlyphSink* sink, const CEntry& entry) const {
    if (!m_displaySeparators)
        return;
    const std::u16string letter = UpperFirstCharacter(entry.glyph->GetMainEntry());
    // An empty main entry has no first character and gets no heading.
    if (letter.empty())
        return;
    CGlyphFactory* factory = CGlyphFactory::GetInstance();
    // A surrogate pair is written as two character glyphs, one for each unit.
    for (const WCHAR unit : letter)
        sink->BaseAdd(factory->GetChar(unit), sink->GetGlyphAtts().get());
    AddEop(sink, IndexStyle::Separator);
}

void CIndexAtts::AddMainEntry(CGlyphSink* sink, EntryIterator first, EntryIterator last) const {
    // The text is read from first even when first equals last, so first must point at an entry
    // also for a heading without references.
    IndexText::AddInline(sink, first->glyph->GetMainEntry());
    AddRefs(sink, first, last);
    AddEop(sink, IndexStyle::MainEntry);
}

void CIndexAtts::AddSubEntry(CGlyphSink* sink, EntryIterator first, EntryIterator last) const {
    IndexText::AddInline(sink, first->glyph->GetSubEntry());
    AddRefs(sink, first, last);
    AddEop(sink, IndexStyle::SubEntry);
}

void CIndexAtts::AddRefs(CGlyphSink* sink, EntryIterator first, EntryIterator last) const {
    CGlyphFactory* factory = CGlyphFactory::GetInstance();
    const auto addChar = [&](WCHAR character) {
        sink->BaseAdd(factory->GetChar(character), sink->GetGlyphAtts().get());
    };
    const CEntry* written = nullptr;
    for (EntryIterator entry = first; entry != last; ++entry) {
        // Only the last written reference is compared, which is enough because sorting puts equal
        // pages side by side. The first of several equal ones decides italic and bold.
        if (written != nullptr && IsSameRef(*entry, *written))
            continue;
        // With right alignment, pages 3, 3 and 7 give a tab, a space and "3, 7"; without it they
        // give ", 3, 7". An empty range writes nothing, not even the tab.
        addChar(written == nullptr && m_rightAlignNumbers ? u'\t' : u',');
        addChar(u' ');
        // One session for each reference: it ends with the loop body, before the next comma is
        // written.
        const CSinkAttsSession session(sink);
        sink->ApplyToGlyphAtts(Delta(GlyphBool::IsItalic, entry->glyph->IsItalic()).get());
        // The bold switch sets the weight: 700 or 400, whatever the text around it has.
        sink->ApplyToGlyphAtts(Delta(GlyphBool::IsBold, entry->glyph->IsBold()).get());
        IndexText::AddClones(sink, entry->pageText);
        written = &*entry;
    }
}

void CIndexAtts::AddEop(CGlyphSink* sink, IndexStyle::Type type) const {
    const CString name = GetStyleName(type);
    // The style is ensured before a paragraph end names it. Tab and leader settings go to all four
    // kinds of paragraph, title and letter headings included.
    EnsureStyleExists(MutableStyleSheet(sink), name);
    IndexText::AddStyledEop(sink, name, m_rightAlignNumbers, m_leader, m_leaderChar);
}

CString CIndexAtts::GetBaseStyleName(const CStyleSheet* sheet, const CString& name) const {
    // The choice goes by name, not by type, so when the sub-entry and separator styles share a
    // name the sub-entry rule wins. An empty base, or one equal to the name itself, falls back to
    // the default style. The sheet must not be null.
    CString base;
    if (name.Compare(m_styleNames[IndexStyle::SubEntry]) == 0)
        base = m_styleNames[IndexStyle::MainEntry];
    else if (name.Compare(m_styleNames[IndexStyle::Separator]) == 0)
        base = m_styleNames[IndexStyle::Title];
    if (base.IsEmpty() || base.Compare(name) == 0)
        base = sheet->GetDefaultParaName();
    return base;
}

void CIndexAtts::EnsureStyleExists(CStyleSheet* sheet, const CString& name) const {
    std::vector<CString> visited;
    EnsureStyleChain(sheet, name, visited);
}

void CIndexAtts::EnsureStyleChain(CStyleSheet* sheet, const CString& name, std::vector<CString>& visited) const {
    // A style that already exists is left as it is, and the chain of bases ends there.
    if (sheet == nullptr || name.IsEmpty() || sheet->Find(name) != sheet->end())
        return;
    visited.push_back(name);
    // Example of a cycle: title and sub entry are named A, separator and main entry B. A asks for
    // base B, and B asks for A, which is already visited; so B is created on the default style and
    // then A on B.
    CString base = GetBaseStyleName(sheet, name);
    // Two names may each be the other's base: the one met again stands on the default style.
    if (std::any_of(visited.begin(), visited.end(), [&](const CString& seen) { return seen.Compare(base) == 0; }))
        base = sheet->GetDefaultParaName();
    // The base is created before the style that stands on it. The default style is taken as
    // present and never created here.
    if (base.Compare(sheet->GetDefaultParaName()) != 0)
        EnsureStyleChain(sheet, base, visited);
    const Kernel::CPtr<CStyle> created = sheet->NewStyle(name, base, true);
    sheet->Add(created.get());
}

// ---- text shared with the table of contents ---------------------------------------------------

namespace IndexText {

void AddClones(CGlyphSink* sink, const CGlyphString& glyphs) {
    for (const Kernel::CPtr<CGlyph>& glyph : glyphs) {
        const Kernel::CPtr<CGlyph> clone(glyph->Clone());
        sink->Add(clone.get());
    }
}

void AddInline(CGlyphSink* sink, const CString& text) {
    std::u16string inline_(text.view());
    // Each character is replaced singly, so a carriage return with a line feed becomes two spaces.
    std::replace_if(inline_.begin(), inline_.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }, u' ');
    sink->Add(inline_.data(), inline_.data() + inline_.size());
}

void AddStyledEop(CGlyphSink* sink, const CString& style, bool rightTab, TabLeader::Type leader, WCHAR leaderChar) {
    // The position's own attributes come first, then the style sheet's default. With neither, the
    // failure is reported and no paragraph end is written.
    const CParaAtts* current = sink->GetParaAtts();
    if (current == nullptr && sink->GetStyleSheet() != nullptr)
        current = sink->GetStyleSheet()->GetDefaultParaAtts();
    if (!Verify(current != nullptr, c_indexAttsReport))
        return;
    Kernel::CValuePtr<CParaAtts> atts = current->ApplyToCopy(Delta(ParaString::Style, style).get());
    if (rightTab) {
        CTabStop stop(c_largestCoordinate, Tab::Right);
        stop.SetLeader(leader, leaderChar);
        atts = atts->ApplyToCopy(Delta(stop).get());
    }
    const Kernel::CPtr<CGlyph> eop(CGlyphFactory::GetInstance()->NewEop(atts.get()));
    sink->BaseAdd(eop.get(), sink->GetGlyphAtts().get());
}

} // namespace IndexText

} // namespace Vantri
