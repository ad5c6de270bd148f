// CNotePlacement: one column of a note's layout shown in a note container. A note whose body runs
// over several columns has one placement per column, each in the container of its own column;
// the note glyph is the key of a placement in its container.
#pragma once

#include "attributes/NoteAtts.h"
#include "layout/NoteSeparator.h"

namespace Vantri {

class CColumn;
class CGlyph;
class CGlyphNote;
class CLayout;

class CNotePlacement {
public:
    // Neither registered nor with its body column made.
    CNotePlacement(CGlyphNote* note, CLayout* bodyLayout, int index);
    CNotePlacement(const CNotePlacement& other);
    CNotePlacement& operator=(const CNotePlacement& other);
    ~CNotePlacement();

    // By the rank of the note kind's position (end of text, column bottom, nowhere), then by
    // kind, footnotes first.
    bool operator<(const CNotePlacement& other) const;

    CGlyphNote* GetGlyph() const { return m_note.get(); }
    const CGlyph* GetBaseGlyph() const;
    CLayout* GetBodyLayout() const { return m_bodyLayout.get(); }
    int GetIndex() const { return m_index; }
    bool HasBodyColumn() const { return m_bodyMade; }
    bool IsRegistered() const { return m_registered; }
    void SetIsRegistered(bool registered) { m_registered = registered; }
    Note::Type GetType() const;
    // Nowhere without settings.
    NotePosition::Type GetPosition() const;
    bool IsAlignBottom() const { return GetPosition() == NotePosition::ColumnBottom; }

    // The body layout's column at the index, appended from the root's factory when the index is
    // the client-column count.
    CColumn* MakeBodyColumn();
    // Null while the body layout has no column at the index.
    CColumn* GetBodyColumn() const;
    // Above the body column: the initial gap and line for the first note of a kind, else the
    // inter-note gap.
    CNoteSeparator GetNoteSeparator(bool first) const;
    // The leading of the body's first line; 0 before any.
    int GetLeading() const;
    void InvalidateBodyColumn() const;
    // The same note and layout for the next column.
    CNotePlacement Next() const;
    // The body column is announced as composed.
    void NotifyNoteComposed() const;

private:
    Kernel::CPtr<CGlyphNote> m_note;
    Kernel::CPtr<CLayout> m_bodyLayout;
    int m_index = 0;
    bool m_registered = false;
    bool m_bodyMade = false;
};

} // namespace Vantri
