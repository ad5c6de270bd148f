/*
 * Keeps list numbers in one vector, in the order composition records them, and looks them up by
 * scanning from its back. Renumber works out a paragraph's number from an earlier item and records
 * it through SetNumber, while OnUncompose cuts the vector short. Lookups and inserts both start
 * from end(position), so they agree on which items count as earlier.
 */
#include "composition/Numberer.h"

#include "attributes/ListAtt.h"
#include "layout/Layout.h"
#include "model/Paragraph.h"

namespace Vantri {

namespace {

bool IsAtOrBefore(const CLogPos& item, const CLogPos& position) {
    const CParagraph* a = item.GetParagraph();
    const CParagraph* b = position.GetParagraph();
    // Positions in different texts, or without a paragraph, have no order, so such an item is
    // passed over.
    if (a == nullptr || b == nullptr || a->GetVantri() != b->GetVantri())
        return false;
    if (a->GetIndex() != b->GetIndex())
        return a->GetIndex() < b->GetIndex();
    return item.GetIGlyph() <= position.GetIGlyph();
}

} // namespace

CNumberer::~CNumberer() = default;

CNumberer::const_iterator CNumberer::end(const CLogPos& position) const {
    for (auto it = m_items.end(); it != m_items.begin(); --it) {
        if (IsAtOrBefore(std::prev(it)->position, position))
            return it;
    }
    // With nothing at or before the position, a new item is appended and FindLower scans the whole
    // vector.
    return m_items.end();
}

CNumberer::const_iterator CNumberer::FindLower(const CLogPos& position, int level) const {
    for (auto it = end(position); it != m_items.begin(); --it) {
        // A shallower item ends the search: with levels 1, 0 recorded, asking for level 1 stops at
        // the 0, GetItem gives null and Renumber starts afresh.
        if (std::prev(it)->level <= level)
            return std::prev(it);
    }
    return m_items.end();
}

const CNumberer::CItem* CNumberer::GetItem(const CLogPos& position, int level) const {
    const auto found = FindLower(position, level);
    return found != end() && found->level == level ? &*found : nullptr;
}

bool CNumberer::IsNumbered(const CLogPos& position, int level) const { return GetItem(position, level) != nullptr; }

int CNumberer::GetNumber(const CLogPos& position, int level, int defaultNumber) const {
    const CItem* item = GetItem(position, level);
    return item != nullptr ? item->number : defaultNumber;
}

void CNumberer::SetNumber(const CLogPos& position, int level, int number, const CListAtt* att) {
    const auto at = end(position);
    if (at != m_items.begin()) {
        // Renumbering a paragraph that already has number 3 finds that very item and asks for 4;
        // the request is dropped here, so the 3 stands.
        const CItem& before = *std::prev(at);
        if (before.position == position && before.level >= level)
            return;
    }
    m_items.insert(at, CItem{level, position, number, att});
}

void CNumberer::Renumber(const CLogPos& position, int level, bool restart, const CListAtt* att) {
    const bool first = position.GetParagraph() == nullptr || position.GetParagraph()->GetIndex() == 0;
    if (!restart && !first) {
        if (const CItem* previous = GetItem(position, level)) {
            SetNumber(position, level, previous->number + 1, att);
            return;
        }
    }
    // This path reads att, so it must not be null here.
    SetNumber(position, level, att->GetStartAt(), att);
}

void CNumberer::OnUncompose(const CLayout* layout, const CParagraph* paragraph) {
    const CVantri* vantri = layout->GetVantri();
    const int from = paragraph != nullptr ? paragraph->GetIndex() : 0;
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        const CParagraph* at = it->position.GetParagraph();
        if (at != nullptr && at->GetVantri() == vantri && at->GetIndex() >= from) {
            m_items.erase(it, m_items.end());
            return;
        }
    }
}

} // namespace Vantri
