// CUndoRange: one selection range kept as indexes, with its smart-word flag and the layout it
// was seen through (counted; it may be null). The begin is the lesser end.
#pragma once

#include "editing/UndoPos.h"
#include "layout/Layout.h"
#include "model/Selection.h"

namespace Vantri {

class CUndoRange {
public:
    struct CPos {
        int paragraph = -1;
        int glyph = -1;

        CPos() = default;
        CPos(int paragraph, int glyph) : paragraph(paragraph), glyph(glyph) {}
        explicit CPos(const CLogPos& position);
        // Checked as CUndoPos resolves its indexes.
        CLogPos GetLogPos(CVantri* vantri) const { return CUndoPos::Resolve(vantri, paragraph, glyph); }
        friend bool operator==(const CPos&, const CPos&) = default;
    };

    CUndoRange() = default;
    // In the object of begin's paragraph, without a layout.
    CUndoRange(const CLogPos& begin, const CLogPos& end, bool smart);
    // As Assign(begin, end, layout) leaves a range, built in place.
    CUndoRange(const CLogPos& begin, const CLogPos& end, CLayout* layout);
    // A caret at a recorded position, as Assign takes a caret's range.
    CUndoRange(CVantri* vantri, CLayout* layout, const CPos& caret, bool smart)
        : m_smartWord(smart), m_vantri(vantri), m_layout(layout), m_begin(caret), m_end(caret) {}
    // Range `index` of the selection.
    CUndoRange(const CSelection* selection, int index) : CUndoRange(selection->GetRange(index)) {}

    CLogPos gbegin() const { return m_begin.GetLogPos(m_vantri.get()); }
    CLogPos gend() const { return m_end.GetLogPos(m_vantri.get()); }
    const CPos& GetBegin() const { return m_begin; }
    const CPos& GetEnd() const { return m_end; }
    bool empty() const { return m_begin == m_end; }
    bool IsSmartWord() const { return m_smartWord; }
    CVantri* GetVantri() const { return m_vantri.get(); }
    CLayout* GetLayout() const { return m_layout.get(); }

    // The layout does not count.
    bool operator==(const CUndoRange& other) const {
        return m_begin == other.m_begin && m_end == other.m_end && m_vantri == other.m_vantri &&
               m_smartWord == other.m_smartWord;
    }
    bool operator!=(const CUndoRange& other) const { return !(*this == other); }
    // This range ends where the other begins, in the same object.
    bool IsContiguous(const CUndoRange& other) const { return m_end == other.m_begin && m_vantri == other.m_vantri; }
    bool HasSameBegin(const CUndoRange& other) const { return m_begin == other.m_begin && m_vantri == other.m_vantri; }
    // Takes the selection's range in place, keeping the counted object and layout when they are
    // the ones held already.
    void Assign(const CSelection::CRange& range);
    // The same for a range of no smart word from begin to end (begin first) seen through layout.
    void Assign(const CLogPos& begin, const CLogPos& end, CLayout* layout);
    // Reaches to the other's end, with its smart-word flag.
    void Merge(const CUndoRange& other) {
        m_end = other.m_end;
        m_smartWord = other.m_smartWord;
    }

private:
    // A missing range gives no position. Typing records several ranges a keystroke: each is
    // looked up once.
    explicit CUndoRange(const CSelection::CRange* range);

    // Typing's range lies in one paragraph, whose index is known then.
    static CPos EndFrom(const CPos& begin, const CLogPos& beginPos, const CLogPos& end);

    bool m_smartWord = false;
    Kernel::CPtr<CVantri> m_vantri;
    Kernel::CPtr<CLayout> m_layout;
    CPos m_begin;
    CPos m_end;
};

} // namespace Vantri
