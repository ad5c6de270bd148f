// CPlaceHolders: a layout's records of the objects anchored at placeholder glyphs. When
// composition places a placeholder, its object's outline becomes a wrap shape of the columns it
// overlaps; the record keeps where the placeholder was placed and which shape it contributes, and
// the affects list remembers which earlier paragraph each object pushed, so that composition
// restarts far enough back when the text before an object changes.
//
// Paragraphs are held by pointer: every edit uncomposes before it changes paragraphs, and
// uncomposition drops the records from its start on. The indexes of the affects list may be stale
// after paragraphs went; they are clamped to the text before use.
#pragma once

#include "base/Objects.h"
#include "layout/Column.h"
#include "layout/LayPos.h"
#include "layout/WrapShape.h"
#include "model/glyphs/GlyphPlaceHolder.h"

#include <vector>

namespace Vantri {

class CLayout;
class CLinePart;
class CParagraph;

// One anchored object; the owner identifies it.
struct CPlaceHolder {
    Kernel::CPtr<const CGlyphPlaceHolder> glyph;
    const CObject* owner = nullptr;
    // Where the placeholder was placed; null and empty when not placed.
    const CParagraph* paragraph = nullptr;
    Kernel::CPtr<CColumn> column;
    Kernel::CPtr<CWrapShape> wrapShape;
    // The object's shape changed lines of an earlier paragraph.
    bool affecting = false;
};

class CPlaceHolders : public CObject {
public:
    struct CAffects {
        const CObject* owner;
        int placeHolderParagraph;
        // The earliest paragraph whose lines the object's shape changes.
        int affectedParagraph;
        bool operator==(const CAffects&) const = default;
    };
    using Records = std::vector<CPlaceHolder>;
    using iterator = Records::iterator;
    using const_iterator = Records::const_iterator;

    explicit CPlaceHolders(CLayout* layout) : m_layout(layout) {}
    CPlaceHolders(const CPlaceHolders&) = delete;
    CPlaceHolders& operator=(const CPlaceHolders&) = delete;
    // Releases the records without touching columns: the layout is going.
    ~CPlaceHolders() override;

    iterator begin() { return m_records.begin(); }
    iterator end() { return m_records.end(); }
    const_iterator begin() const { return m_records.begin(); }
    const_iterator end() const { return m_records.end(); }
    int size() const { return int(m_records.size()); }
    bool empty() const { return m_records.empty(); }
    const std::vector<CAffects>& GetAffects() const { return m_affects; }

    // The glyph is its own owner, placed in the paragraph and column of the position's line part;
    // a position without line part stores the record and spreads nothing.
    iterator Set(const CGlyphPlaceHolder* glyph, const CLayPos& position, CWrapShape* shape);
    // Records the object anew: its old shape leaves every column, its affects are forgotten, and
    // the new shape is spread over the columns it overlaps.
    iterator Set(const CGlyphPlaceHolder* glyph, const CObject* owner, const CParagraph* paragraph, CColumn* column,
                 CWrapShape* shape);

    iterator Find(const CObject* owner);
    const_iterator Find(const CObject* owner) const;
    iterator Find(const CParagraph* paragraph);
    bool Contains(const CObject* owner) const { return Find(owner) != end(); }

    void Remove(const CObject* owner);
    // The records placed in the paragraph or after it (or nowhere); with keepAffecting the
    // affecting ones stay. The order of those left may change.
    void Remove(const CParagraph* paragraph, bool keepAffecting);
    // The records whose placeholder glyph the line part holds.
    void Remove(const CLinePart* line);
    void Clear();

    void SetAffects(const CParagraph* affected, CPlaceHolder* record);
    // Forgets the affects of objects that no longer have a record.
    void OnComposed();
    // The paragraph after the last placeholder whose object pushes text at or before the
    // paragraph (the sentinel when that is past the text); null when there is none.
    CParagraph* EstimateLastParagraphWhichAffects(const CParagraph* paragraph) const;
    // The earliest paragraph that an object anchored at or after the paragraph pushes; the
    // paragraph itself when none does.
    const CParagraph* GetFirstParagraphAffectedBy(const CParagraph* paragraph) const;
    // The layout position of the record's placeholder glyph; reported and empty when the glyph
    // is not in the composed text.
    CLayPos GetPlaceHolderPos(const CPlaceHolder& record) const;

private:
    void ClearAffects(const CObject* owner);
    // Takes the records' shapes out of the columns, then erases them.
    void Remove(iterator first, iterator last);
    template <class Predicate>
    void RemoveIf(Predicate drop);
    static void TakeShapesOut(CPlaceHolder& record);
    // The index clamped to the text; -1 without a flowing-text object.
    int ClampToText(int index) const;
    CParagraph* GetParagraph(int index) const;

    Records m_records;
    std::vector<CAffects> m_affects;
    CLayout* m_layout;
};

} // namespace Vantri
