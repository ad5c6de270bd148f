// CUndoText: the text that a command deleted, kept glyph by glyph with each glyph's attribute set,
// so that undo puts it back exactly where it was. One entry per deleted range, in the order of
// the deletions; the entry appended last is the current one. The very glyph objects are kept, so
// a paragraph end brings its own paragraph attributes back and a data glyph its data.
//
// The deletion visitor fills a record while it deletes; a command owns its record.
#pragma once

#include "attributes/GlyphAtts.h"
#include "attributes/ParaAtts.h"
#include "model/Paragraph.h"
#include "model/Vantri.h"

#include <vector>

namespace Vantri {

class CGlyphSink;
class CSelection;

namespace UndoText {

// One stored glyph: the glyph removed and the shared set it had.
struct CGlyphState {
    Kernel::CPtr<CGlyph> glyph;
    Kernel::CValuePtr<CGlyphAtts> atts;
};

// Stored glyph states in text order, with no spare room: capacity always equals size.
class CBlock : public Kernel::CRefCount, private std::vector<CGlyphState> {
public:
    using States = std::vector<CGlyphState>;
    using States::begin;
    using States::capacity;
    using States::const_iterator;
    using States::end;
    using States::size;

    // Appends the states of one paragraph's run in one piece.
    void Append(CParagraph::const_iterator first, CParagraph::const_iterator last);
};

// One deleted range: its glyphs and where it began, as indexes that are valid again once the
// later deletions have been undone.
struct CEntry {
    std::vector<Kernel::CPtr<CBlock>> blocks;
    // Given back to the paragraph that ends the restored text, when set.
    Kernel::CValuePtr<CParaAtts> eopAtts;
    Kernel::CPtr<CVantri> vantri;
    int paragraph = -1;
    int glyph = -1;

    int GetGlyphCount() const;
};

} // namespace UndoText

class CUndoText {
public:
    // A run joins the last block while that block then holds at most this many states.
    static constexpr int c_blockSize = 1024;

    CUndoText();
    CUndoText(const CUndoText&) = delete;
    CUndoText& operator=(const CUndoText&) = delete;
    ~CUndoText();

    // A new current entry starting at the position.
    void BeginRange(const CLogPos& start);
    // The states of one paragraph's deleted part, before they leave the paragraph.
    void AddGlyphs(CParagraph::const_iterator first, CParagraph::const_iterator last);
    // The attributes the end paragraph's mark had; null clears them.
    void SetEopAtts(const CParaAtts* atts);
    // Puts the current entry of a following backspace's record, whose text lay before this one's,
    // in front of this record's current entry.
    void Merge(const CUndoText& other);
    // Re-inserts every entry, the last first, and answers the end of the first entry's text (no
    // position when there is none). An entry that no longer fits the text is reported and
    // skipped. Restoring leaves the record as it was, so undo and redo may alternate.
    CLogPos Restore(CSelection* selection);
    // Re-inserts the one entry alone, for a command whose ranges go back one at a time.
    CLogPos Restore(int index, CSelection* selection) { return RestoreEntry(m_entries[std::size_t(index)], selection); }
    // Adds the text of every entry, the last first, to the sink.
    void ImportAt(CGlyphSink* sink) const;
    // Removes every entry, as a command does before it deletes again.
    void Clear() { m_entries.clear(); }

    bool empty() const { return m_entries.empty(); }
    int size() const { return int(m_entries.size()); }
    const UndoText::CEntry& GetEntry(int index) const { return m_entries[std::size_t(index)]; }

private:
    UndoText::CEntry* Current();
    const UndoText::CEntry* Current() const;
    // The paragraph the entry starts in, or null when the entry does not fit the text.
    static CParagraph* StartOf(const UndoText::CEntry& entry);
    // With a selection, the restored text is added to it.
    static CLogPos RestoreEntry(const UndoText::CEntry& entry, CSelection* selection);
    static void Import(const UndoText::CEntry& entry, CGlyphSink* sink);

    std::vector<UndoText::CEntry> m_entries;
};

} // namespace Vantri
