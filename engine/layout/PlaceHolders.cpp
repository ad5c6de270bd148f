/*
 * Records where each anchored object was placed and keeps the columns' wrap shapes in step with
 * those records. Set replaces an object's record and hands its shape to the compositor of the
 * column's layout; the removing methods have the shape taken out before the record is erased. A
 * separate list of affects survives removal of the records, so the paragraph lookups can still
 * tell how far back an object reached until OnComposed prunes it or Set records the owner anew.
 */
#include "layout/PlaceHolders.h"

#include "composition/Compositor.h"
#include "layout/Column.h"
#include "layout/Layout.h"
#include "layout/LinePart.h"
#include "layout/Reports.h"
#include "layout/WrapShape.h"
#include "model/Paragraph.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphPlaceHolder.h"

#include <algorithm>

namespace Vantri {

namespace {
} // namespace

CPlaceHolders::~CPlaceHolders() = default;

// ---- recording ---------------------------------------------------------------------------------------

CPlaceHolders::iterator CPlaceHolders::Set(const CGlyphPlaceHolder* glyph, const CLayPos& position, CWrapShape* shape) {
    const CLinePart* line = position.GetLine();
    return Set(glyph, glyph, line != nullptr ? line->GetParagraph() : nullptr, line != nullptr ? line->GetColumn() : nullptr,
               shape);
}

CPlaceHolders::iterator CPlaceHolders::Set(const CGlyphPlaceHolder* glyph, const CObject* owner,
                                           const CParagraph* paragraph, CColumn* column, CWrapShape* shape) {
    // The old reach belongs to the previous placement; kept, it would go on pulling the restart
    // paragraph back after the object has moved.
    ClearAffects(owner);
    iterator record = Find(owner);
    if (record == end()) {
        m_records.push_back(CPlaceHolder{glyph, owner, nullptr, nullptr, nullptr, false});
        record = std::prev(end());
    }
    // This must come before the fields are overwritten, because the compositor is reached through
    // the old column and is given the old record.
    if (record->wrapShape != nullptr)
        TakeShapesOut(*record);
    // The shape is marked with its owner before it is spread, since columns later find the shapes
    // to drop by that owner.
    if (shape != nullptr) {
        shape->SetSource(WrapSource::PlaceHolderObject);
        shape->SetOwner(owner);
    }
    record->wrapShape = shape;
    record->paragraph = paragraph;
    record->column = column;
    record->affecting = false;
    const CLayout* layout = column != nullptr ? column->GetLayout() : nullptr;
    // The compositor receives the record itself, so shape, paragraph and column are already filled
    // in. Without a shape or a column the record is stored and nothing is spread.
    if (shape != nullptr && layout != nullptr && layout->GetCompositor() != nullptr)
        layout->GetCompositor()->AddWrapShape(*record);
    return record;
}

// Every column of the layout the record was placed in lets go of the owner's shapes.
void CPlaceHolders::TakeShapesOut(CPlaceHolder& record) {
    const CLayout* layout = record.column != nullptr ? record.column->GetLayout() : nullptr;
    if (layout != nullptr && layout->GetCompositor() != nullptr)
        layout->GetCompositor()->RemoveWrapShapes(record);
    // Cleared after the call, which still needs them. The record then counts as not placed.
    record.wrapShape = nullptr;
    record.column = nullptr;
    record.paragraph = nullptr;
}

void CPlaceHolders::ClearAffects(const CObject* owner) {
    const auto found = std::find_if(m_affects.begin(), m_affects.end(),
                                    [owner](const CAffects& affects) { return affects.owner == owner; });
    if (found != m_affects.end())
        m_affects.erase(found);
}

void CPlaceHolders::SetAffects(const CParagraph* affected, CPlaceHolder* record) {
    // The flag lets the record outlast a removal with keepAffecting. The list stores paragraph
    // indexes rather than pointers, and 0 stands in for an anchor without a paragraph.
    record->affecting = true;
    m_affects.push_back(CAffects{record->owner, record->paragraph != nullptr ? record->paragraph->GetIndex() : 0,
                                 affected->GetIndex()});
}

// ---- lookups -----------------------------------------------------------------------------------------

CPlaceHolders::iterator CPlaceHolders::Find(const CObject* owner) {
    return std::find_if(begin(), end(), [owner](const CPlaceHolder& record) { return record.owner == owner; });
}

CPlaceHolders::const_iterator CPlaceHolders::Find(const CObject* owner) const {
    return std::find_if(begin(), end(), [owner](const CPlaceHolder& record) { return record.owner == owner; });
}

// Gives the first match in storage order, which is not text order; null finds a record that is not
// placed.
CPlaceHolders::iterator CPlaceHolders::Find(const CParagraph* paragraph) {
    return std::find_if(begin(), end(),
                        [paragraph](const CPlaceHolder& record) { return record.paragraph == paragraph; });
}

// ---- removing ----------------------------------------------------------------------------------------

void CPlaceHolders::Remove(const CObject* owner) {
    const iterator found = Find(owner);
    if (found != end())
        Remove(found, std::next(found));
}

// Records not placed anywhere carry no shape: they go too, to be made again when placed.
void CPlaceHolders::Remove(const CParagraph* paragraph, bool keepAffecting) {
    // A null paragraph drops all records, the affecting ones too, whatever keepAffecting says.
    if (paragraph == nullptr) {
        Clear();
        return;
    }
    // From paragraph 5 with keepAffecting, records in 3 and an affecting one in 8 stay, while one
    // in 5 that affects nothing goes.
    const int from = paragraph->GetIndex();
    RemoveIf([from, keepAffecting](const CPlaceHolder& record) {
        return (record.paragraph == nullptr || record.paragraph->GetIndex() >= from) &&
               !(keepAffecting && record.affecting);
    });
}

void CPlaceHolders::Remove(const CLinePart* line) {
    if (line == nullptr)
        return;
    RemoveIf([line](const CPlaceHolder& record) {
        return std::any_of(line->begin(), line->end(),
                           [&record](const CLayGlyphState& state) { return state.GetGlyph() == record.glyph.get(); });
    });
}

void CPlaceHolders::Clear() { Remove(begin(), end()); }

// The records kept are gathered at the front by exchanging, as the records are not ordered.
template <class Predicate>
void CPlaceHolders::RemoveIf(Predicate drop) {
    // Of A, B, C, D with B and D to keep, the exchanges give B, D, C, A and the last two are
    // removed. Dropped records must stay whole, as their shapes have yet to be taken out;
    // std::remove_if would leave them in an unspecified state.
    iterator kept = begin();
    for (iterator at = begin(); at != end(); ++at) {
        if (!drop(*at)) {
            if (at != kept)
                std::swap(*at, *kept);
            ++kept;
        }
    }
    Remove(kept, end());
}

void CPlaceHolders::Remove(iterator first, iterator last) {
    // Taking shapes out reaches into columns, never into these records: the range stays valid.
    for (iterator at = first; at != last; ++at)
        TakeShapesOut(*at);
    m_records.erase(first, last);
}

void CPlaceHolders::OnComposed() {
    // Going backwards, an erase shifts entries that were already checked, so none is skipped.
    for (std::size_t i = m_affects.size(); i-- > 0;) {
        if (!Contains(m_affects[i].owner))
            m_affects.erase(m_affects.begin() + std::ptrdiff_t(i));
    }
}

// ---- how far objects reach ---------------------------------------------------------------------------

int CPlaceHolders::ClampToText(int index) const {
    const CVantri* vantri = m_layout != nullptr ? m_layout->GetVantri() : nullptr;
    if (vantri == nullptr || vantri->empty())
        return -1;
    // In a text of 10 paragraphs, 12 becomes 9 and -3 becomes 0.
    return std::clamp(index, 0, vantri->size() - 1);
}

CParagraph* CPlaceHolders::GetParagraph(int index) const {
    const int clamped = ClampToText(index);
    return clamped >= 0 ? m_layout->GetVantri()->GetParagraph(clamped) : nullptr;
}

CParagraph* CPlaceHolders::EstimateLastParagraphWhichAffects(const CParagraph* paragraph) const {
    if (paragraph == nullptr || ClampToText(0) < 0)
        return nullptr;
    const int at = paragraph->GetIndex();
    int last = -1;
    // For paragraph 3, an object anchored in 6 that affects 2 counts, and one anchored in 9 that
    // affects 5 does not. The last anchor is then 6 and the result is paragraph 7.
    for (const CAffects& affects : m_affects) {
        if (ClampToText(affects.affectedParagraph) <= at)
            last = std::max(last, ClampToText(affects.placeHolderParagraph));
    }
    // One past it, or the sentinel, which clamping gives.
    return last >= 0 ? GetParagraph(last + 1) : nullptr;
}

const CParagraph* CPlaceHolders::GetFirstParagraphAffectedBy(const CParagraph* paragraph) const {
    if (paragraph == nullptr || ClampToText(0) < 0)
        return paragraph;
    const int at = paragraph->GetIndex();
    // For paragraph 5, an object anchored in 6 that affects 2 lowers the result to 2; one anchored
    // in 4 is ignored. It is a single pass, always measured from the given paragraph.
    int first = at;
    for (const CAffects& affects : m_affects) {
        if (ClampToText(affects.placeHolderParagraph) >= at)
            first = std::min(first, ClampToText(affects.affectedParagraph));
    }
    return first == at ? paragraph : GetParagraph(first);
}

CLayPos CPlaceHolders::GetPlaceHolderPos(const CPlaceHolder& record) const {
    // The layout comes from the record's column, so a record whose shapes were taken out has none
    // and ends in the report below.
    const CLayout* layout = record.column != nullptr ? record.column->GetLayout() : nullptr;
    if (record.glyph != nullptr && record.glyph->GetLogPos().GetParagraph() != nullptr && layout != nullptr) {
        const CLayPos position(layout, record.glyph->GetLogPos());
        if (position.HasPosition())
            return position;
    }
    Verify(false, c_placeHoldersNotPlaced);
    return CLayPos(nullptr, -1);
}

} // namespace Vantri
