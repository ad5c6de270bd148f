/*
 * Holds the definitions of an RTF file's style sheet in a map by number and carries them over to a
 * document's style sheet. Formatting asks by name: the name index gives a number, and the base
 * chain from there is applied root first. AddNewStyles notes in m_added what it puts into the
 * sheet, and RemoveUnused compares those notes with the names of the definitions that MarkUsed
 * reached, so marking has to be finished before removal. The overloads that take a sink begin
 * m_change before they alter the sheet, and Announce or Abandon ends it.
 */
#include "formats/rtf/RtfStyleTable.h"

#include "attributes/GlyphAttsFlat.h"
#include "attributes/ParaAttsFlat.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "formats/rtf/RtfLimits.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/Root.h"

#include <algorithm>
#include <set>

namespace Vantri::RtfImport {

CRtfStyleTable::CRtfStyleTable() = default;

CRtfStyleTable::~CRtfStyleTable() = default;

// ---- the definitions ----------------------------------------------------------------------------

const CRtfStyle* CRtfStyleTable::Find(int number) const {
    const auto found = m_styles.find(number);
    return found != m_styles.end() ? &found->second : nullptr;
}

CString CRtfStyleTable::GetName(int number) const {
    const CRtfStyle* style = Find(number);
    return style != nullptr ? style->name : CString();
}

// Runs from const lookups, so even a FindByName can write to the table, and threads cannot share
// it without a lock. With numbers 3 and 7 both named "Body", the emplace for 7 finds the name
// present and does nothing, so the index answers 3.
void CRtfStyleTable::RebuildNameIndex() const {
    m_byName.clear();
    // In number order, so the first of a name stays.
    for (const auto& [number, style] : m_styles)
        m_byName.emplace(style.name, number);
    m_byNameValid = true;
}

const CRtfStyle* CRtfStyleTable::FindByName(const CString& name) const {
    if (name.IsEmpty())
        return nullptr;
    if (!m_byNameValid)
        RebuildNameIndex();
    const auto found = m_byName.find(name);
    return found != m_byName.end() ? Find(found->second) : nullptr;
}

void CRtfStyleTable::Set(const CRtfStyle& style) {
    if (style.number < 0 || style.name.IsEmpty())
        return;
    auto found = m_styles.find(style.number);
    if (found == m_styles.end()) {
        // The limit counts only for a new number. A full table still takes a new definition of a
        // number it holds.
        if (int(m_styles.size()) >= c_maxStyles)
            return;
        found = m_styles.emplace(style.number, style).first;
    } else {
        // The whole record is replaced, the added and used flags included, so a style redefined
        // after MarkUsed has the flags of the incoming definition.
        found->second = style;
    }
    // The name is cut in the stored record, after both branches, so a new and a replaced
    // definition obey the same limit.
    if (found->second.name.GetLength() > c_maxNameLength)
        found->second.name = found->second.name.Left(c_maxNameLength);
    m_byNameValid = false;
}

// ---- while the text is read ---------------------------------------------------------------------

void CRtfStyleTable::MarkUsed(int number) {
    // A style that stays needs its base and its following style to stay with it. Each definition
    // is marked once, so the walk ends however the numbers loop.
    std::vector<int> pending{number};
    while (!pending.empty()) {
        const auto found = m_styles.find(pending.back());
        pending.pop_back();
        // Set stores no negative number, so the -1 of a missing base or following style is simply
        // not found. Take style 5 with base 2 and itself as following style: 5 is marked, then 2,
        // and the second 5 is skipped because it is marked already.
        if (found == m_styles.end() || found->second.used)
            continue;
        CRtfStyle& style = found->second;
        style.used = true;
        pending.push_back(style.next);
        pending.push_back(style.basedOn);
    }
}

// The member pointer chooses between glyphDelta and paraDelta, so one walk serves both kinds. The
// result starts with the named definition and ends with its farthest base. If 4 is based on 2 and
// 2 on 4, the chain is 4, 2: the second insert of 4 into the set fails and ends the walk. The
// pointers lead into m_styles and stay good while no definition is erased.
template <class Delta>
std::vector<const CRtfStyle*> CRtfStyleTable::BaseChain(const CString& name, Delta CRtfStyle::*delta) const {
    std::vector<const CRtfStyle*> chain;
    const CRtfStyle* style = FindByName(name);
    std::set<int> met;
    while (style != nullptr && style->*delta && met.insert(style->number).second) {
        chain.push_back(style);
        style = Find(style->basedOn);
    }
    return chain;
}

void CRtfStyleTable::ApplyGlyphStyle(CGlyphAttsFlat* flat, const CString& name) const {
    if (flat == nullptr)
        return;
    const std::vector<const CRtfStyle*> chain = BaseChain(name, &CRtfStyle::glyphDelta);
    // Walked backwards, so the named definition comes last and its settings win over those of its
    // bases.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->glyphDelta->ApplyTo(flat);
}

void CRtfStyleTable::ApplyParaStyle(CParaAttsFlat* flat, const CString& name) const {
    if (flat == nullptr)
        return;
    const std::vector<const CRtfStyle*> chain = BaseChain(name, &CRtfStyle::paraDelta);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->paraDelta->ApplyTo(flat);
}

// ---- the root's style sheet ---------------------------------------------------------------------

void CRtfStyleTable::MatchNames(const CStyleSheet* sheet) {
    if (sheet == nullptr)
        return;
    // This has to run before AddNewStyles, which compares names exactly: a file's "heading 1"
    // would otherwise become a second style beside the sheet's "Heading 1". A rename can give two
    // definitions the same name, and the index is then rebuilt to answer the lower number.
    for (auto& [number, style] : m_styles) {
        if (style.name.IsEmpty() || sheet->Get(style.name) != nullptr)
            continue;
        if (const CStyle* existing = sheet->GetIgnoreCase(style.name)) {
            style.name = existing->GetName();
            m_byNameValid = false;
        }
    }
}

void CRtfStyleTable::AddNewStyles(CStyleSheet* sheet, CFactory* factory) {
    if (sheet == nullptr)
        return;
    if (factory == nullptr)
        factory = CFactory::GetDefault();
    for (auto& [number, entry] : m_styles) {
        // The sheet is asked again in each round, so it also answers for the styles this loop has
        // just added.
        if (entry.name.IsEmpty() || sheet->Get(entry.name) != nullptr)
            continue;
        // Base and following styles are set by name, so a style may name one that only a later
        // round adds.
        const Kernel::CPtr<CStyle> style = MakeStyle(entry, sheet, factory);
        sheet->Add(style.get());
        entry.added = true;
        m_added.push_back({entry.name, style});
    }
}

Kernel::CPtr<CStyle> CRtfStyleTable::MakeStyle(const CRtfStyle& entry, const CStyleSheet* sheet, CFactory* factory) const {
    if (factory == nullptr)
        factory = CFactory::GetDefault();
    const Kernel::CPtr<CStyle> style(factory->NewStyle(entry.name));
    const CString defaultName =
        sheet == nullptr ? CString() : entry.isParagraph ? sheet->GetDefaultParaName() : sheet->GetDefaultGlyphName();
    const auto related = [&](int number) {
        const CString name = GetName(number);
        return name.IsEmpty() || name == entry.name ? defaultName : name;
    };
    // A definition of the sheet's default name has nothing to be based on.
    const CString base = related(entry.basedOn);
    // If the sheet's default is "Normal" and the definition is also called "Normal", a missing
    // base resolves to "Normal" itself. The base is then left empty, or the style would be based
    // on itself.
    style->SetBaseName(base == entry.name ? CString() : base);
    style->SetFollowingName(related(entry.next));

    if (entry.glyphDelta)
        style->SetGlyphDelta(entry.glyphDelta.get());
    else
        style->SetGlyphDelta(Kernel::CPtr<CGlyphAttsDelta>(factory->NewGlyphAttsDelta()).get());
    if (entry.isParagraph) {
        // The RTF defaults the definition started from name the default paragraph style; a
        // paragraph style's own delta names the style itself.
        const Kernel::CPtr<CParaAttsDelta> para(entry.paraDelta ? entry.paraDelta->GetMutable() : factory->NewParaAttsDelta());
        para->Add(ParaString::Style, entry.name);
        style->SetParaDelta(para.get());
    }
    return style;
}

// Use is decided by name, not by number. If 3 and 7 are both "Body", the style was made from 3;
// when the text uses only 7, the name is still in the set and the style stays.
std::set<CString> CRtfStyleTable::UsedNames() const {
    std::set<CString> names;
    for (const auto& [number, style] : m_styles)
        if (style.used)
            names.insert(style.name);
    return names;
}

bool CRtfStyleTable::HasUnused() const {
    const std::set<CString> used = UsedNames();
    return std::any_of(m_added.begin(), m_added.end(), [&](const CAdded& added) { return !used.contains(added.name); });
}

void CRtfStyleTable::RemoveUnused(CStyleSheet* sheet) {
    const std::set<CString> used = UsedNames();
    std::set<CString> removed;
    std::vector<CAdded> kept;
    // Every record either moves to the kept list or is dropped. With a null sheet the unused
    // records are still forgotten, though no style is removed.
    for (CAdded& added : m_added) {
        if (used.contains(added.name)) {
            kept.push_back(std::move(added));
            continue;
        }
        if (sheet != nullptr) {
            const auto found = sheet->Find(added.name);
            if (found != sheet->end() && found->get() == added.style.get())
                sheet->Remove(added.name);
        }
        removed.insert(added.name);
    }
    m_added = std::move(kept);
    if (removed.empty())
        return;
    for (auto& [number, style] : m_styles)
        if (removed.contains(style.name))
            style.added = false;
}

std::vector<CString> CRtfStyleTable::GetAddedStyles() const {
    const std::set<CString> used = UsedNames();
    std::vector<CString> names;
    for (const CAdded& added : m_added)
        if (used.contains(added.name))
            names.push_back(added.name);
    return names;
}

// ---- the same on the sink's root ----------------------------------------------------------------

CStyleSheet* CRtfStyleTable::GetWritableStyleSheet(const CGlyphSink* sink) {
    return CStyleSheetChange::GetWritableStyleSheet(sink);
}

void CRtfStyleTable::AddNewStyles(const CGlyphSink* sink) {
    CStyleSheet* sheet = GetWritableStyleSheet(sink);
    if (sheet == nullptr)
        return;
    // The same test as in the loop of the other overload, made beforehand so that no change of
    // styles begins when nothing would be added.
    const bool anyNew = std::any_of(m_styles.begin(), m_styles.end(), [&](const auto& item) {
        return !item.second.name.IsEmpty() && sheet->Get(item.second.name) == nullptr;
    });
    if (!anyNew)
        return;
    m_change.Begin(sink->GetRoot());
    AddNewStyles(sheet, sink->GetFactory());
}

void CRtfStyleTable::RemoveUnused(const CGlyphSink* sink) {
    CStyleSheet* sheet = GetWritableStyleSheet(sink);
    // HasUnused is asked before the change begins, so an import whose added styles are all in use
    // does not start one here.
    if (sheet == nullptr || !HasUnused())
        return;
    m_change.Begin(sink->GetRoot());
    RemoveUnused(sheet);
}

void CRtfStyleTable::Announce() { m_change.Announce(); }

void CRtfStyleTable::Abandon() { m_change.Abandon(); }

} // namespace Vantri::RtfImport
