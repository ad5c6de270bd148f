// CNumberer: the list numbers of one layout and the layouts it owns. Numbers are not stored in
// the text: composition records each list paragraph's number at the paragraph's start, in text
// order, and list labels and list-number fields read them back. Taking composition back forgets
// the numbers from there on, so that composing again numbers again.
#pragma once

#include "base/Objects.h"
#include "model/LogPos.h"

#include <vector>

namespace Vantri {

class CGlyphListNum;
class CLayout;
class CListAtt;
class CListAtts;
class CParagraph;

class CNumberer : public CObject, public Kernel::CRefCount {
public:
    struct CItem {
        int level = 0;
        CLogPos position;
        int number = 0;
        const CListAtt* att = nullptr;
    };
    using Items = std::vector<CItem>;

    CNumberer() = default;
    CNumberer(const CNumberer&) = delete;
    CNumberer& operator=(const CNumberer&) = delete;

    bool IsNumbered(const CLogPos& position, int level) const;
    // The number of the item of exactly that level found at or before the position.
    int GetNumber(const CLogPos& position, int level, int defaultNumber) const;
    // Null when no item of exactly that level is found.
    const CItem* GetItem(const CLogPos& position, int level) const;
    // Continues the level's previous number, or starts it at the level's start-at value when
    // restart is asked, the position lies in the first paragraph, or a lower level intervenes.
    void Renumber(const CLogPos& position, int level, bool restart, const CListAtt* att);
    // Forgets the numbers from the paragraph on (every number of the layout's text for null),
    // and every item recorded after them.
    void OnUncompose(const CLayout* layout, const CParagraph* paragraph);

    const Items& GetItems() const { return m_items; }

protected:
    ~CNumberer() override;

private:
    friend class CListAtts;
    friend class CGlyphListNum;
    using const_iterator = Items::const_iterator;

    // The nearest item before the insertion point, of any text, whose level is at most the level.
    const_iterator FindLower(const CLogPos& position, int level) const;
    // A paragraph expanded again keeps its number.
    void SetNumber(const CLogPos& position, int level, int number, const CListAtt* att);
    // Right after the last item that lies at or before the position; the end when none does.
    const_iterator end(const CLogPos& position) const;
    const_iterator end() const { return m_items.end(); }

    Items m_items;
};

} // namespace Vantri
