// CNotePlacer: the footnotes and endnotes whose references a layout has composed. It keeps them in
// text order, numbers them, and places their bodies: each body is composed in a note layout that
// the reference's layout owns, and each column of that note layout is shown through a placement
// in a note container: the bottom of the column that holds the reference, the column where the
// text ends, or a container the host gives for the note type. A body that does not fit goes on
// in the next column. The layout makes its placer on first use and shares it with the layouts it
// owns; notes are never stored, composition rebuilds them.
#pragma once

#include "attributes/NoteAtts.h"
#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "layout/LayPos.h"
#include "layout/NoteSeparator.h"
#include "model/glyphs/Glyph.h"

#include <array>
#include <vector>

namespace Vantri {

class CColumn;
class CGlyphNote;
class CLayout;
class CNoteContainer;
class CNotePlacement;
class CParagraph;
class CRoot;

class CNotePlacer : public CObject, public Kernel::CRefCount {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    // One registered note.
    struct CNote {
        Kernel::CPtr<CGlyphNote> note;
        // The paragraph that holds the reference.
        const CParagraph* paragraph = nullptr;
        // Where the reference was composed; may be null.
        Kernel::CPtr<CColumn> referenceColumn;
        // Where its first placement was added; null until placed.
        Kernel::CPtr<CColumn> placedColumn;
        Kernel::CPtr<CLayout> layout;
    };

    // What placing the notes of a column left.
    struct CRemaining {
        int spaceLeft = 0;
        int overflow = 0;
        bool alignBottom = false;
    };

    CNotePlacer();
    CNotePlacer(const CNotePlacer&) = delete;
    CNotePlacer& operator=(const CNotePlacer&) = delete;

    // The schema byte 10 and the counted part; another schema throws "Unknown schema".
    void Serialize(CArchive& ar) override;

    bool empty() const { return m_notes.empty(); }
    int size() const { return int(m_notes.size()); }
    const CNote& GetNote(int index) const { return m_notes[std::size_t(index)]; }

    // ---- containers -------------------------------------------------------------------------------
    // Null clears the slot; a type outside the two is reported and ignored.
    void SetNoteContainer(Note::Type type, CNoteContainer* container);
    CNoteContainer* GetNoteContainer(Note::Type type) const;

    // ---- registration and numbers ---------------------------------------------------------------
    // The reference was expanded or placed at the position, in the column.
    void RegisterNote(const CLayPos& position, CColumn* column, const CGlyphNote* note);
    bool Contains(const CGlyphNote* note) const;
    // Under the restart rule of the note's kind; notes with a custom mark take no number.
    int GetNumber(const CGlyphNote* note) const;

    // ---- placing --------------------------------------------------------------------------------
    // MoveToNextColumn when the reference's line and the note do not fit in the column together.
    OnPlacedEffect::Type OnGlyphPlaced(const CLayPos& position, const CGlyphNote* note);
    // The text of the layout is composed to its end: end-of-text notes are placed.
    void OnVantriEnd(CLayout* layout);
    // The notes of a column whose placements exist are placed again.
    void OnStartColumn(CColumn* column) { LayoutColumn(column); }
    // Places the notes of a column that holds placements; bottom-aligned notes go as low as they
    // can without more of them overflowing.
    void PlaceNotesColumn(CColumn* column);
    // Composition of the layout is thrown away from the paragraph (everything for null) and from
    // the column (any for null).
    void OnUncompose(CLayout* layout, const CParagraph* paragraph, const CColumn* column);

    // ---- note layouts still to compose ----------------------------------------------------------
    bool IsComposed() const { return GetCurrentLayout() == nullptr; }
    CLayout* GetCurrentLayout() const;
    void ComposeCurrentLayout();

    // ---- for the columns of note layouts --------------------------------------------------------
    int GetColumnTopAdvance(const CColumn* column) const;
    CNoteSeparator GetNoteSeparator(const CColumn* column) const;
    CNoteContainer* GetContainerOf(const CColumn* column) const;

    // Every layout of the root that shows a note reference is uncomposed.
    static void Uncompose(CRoot* root);

    // Steps of the stepping loops before they give up.
    static constexpr int c_maxSteps = 1000;

protected:
    ~CNotePlacer() override;

private:
    using Notes = std::vector<CNote>;

    Notes::iterator Find(const CGlyphNote* note);
    Notes::const_iterator Find(const CGlyphNote* note) const;
    void Resort(std::size_t from);
    CLayout* GetBodyLayout(const CGlyphNote* note, CLayout* owner);
    static CLayout* MakeBodyLayout(const CGlyphNote* note, CLayout* owner);
    static bool IsRestart(NoteRestart::Type restart, const CColumn* previous, const CColumn* column);
    static bool IsBreakBetween(Break::Type type, const CColumn* previous, const CColumn* column);

    OnPlacedEffect::Type AddToContainer(CNote& note);
    OnPlacedEffect::Type AddToColumn(CNote& note);
    void LayoutColumn(CColumn* column);
    bool PlaceNotesContainer(CNoteContainer* container, bool all);
    CRemaining TryPlace(CColumn* column, int y, int extra);
    void SplitNote(CColumn* column, const CNotePlacement& placement);
    void RemoveSplitsOf(CColumn* column);
    void AddFirstPlacement(CColumn* column, CNote& note);
    void RemoveFirstPlacement(CNote& note);
    static void RemovePlacements(CColumn* column, const CGlyphNote* note);
    void RemovePlacements(std::size_t first, std::size_t last);

    Notes m_notes;
    std::array<CNoteContainer*, Note::c_count> m_containers{};
    // While notes are being placed, their layouts are uncomposed by the placing itself.
    int m_placing = 0;
};

} // namespace Vantri
