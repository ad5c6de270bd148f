// CNoteContainer: a place where the bodies of footnotes or endnotes are shown. It keeps one
// placement per note column shown here, in order, and lets the placements take effect (register)
// or be withdrawn (unregister). Every column is one, for the notes placed at its bottom; a host
// may supply others per note type through the layout.
#pragma once

#include "base/Geometry.h"
#include "base/Objects.h"
#include "layout/NotePlacement.h"
#include "layout/NoteSeparator.h"

#include <memory>
#include <vector>

namespace Vantri {

class CColumn;
class CGlyphNote;
class CParagraph;
class CWrapShape;

class CNoteContainer {
public:
    // Placements are held by pointer, so that a pointer handed out stays valid while others come
    // and go.
    using Placements = std::vector<std::unique_ptr<CNotePlacement>>;

    CNoteContainer() = default;
    // A copy starts without placements: they belong to the container that placed them.
    CNoteContainer(const CNoteContainer&) {}
    CNoteContainer& operator=(const CNoteContainer&) { return *this; }
    virtual ~CNoteContainer();

    // The rectangle in which notes are placed.
    virtual const CRect& GetNoteFlowBox() const = 0;

    bool IsNoteTarget() const { return m_placements != nullptr && !m_placements->empty(); }
    // Never null; empty until a note is placed here.
    const Placements& GetPlacements() const;
    CNotePlacement* FindPlacement(const CGlyphNote* note) const;
    bool ContainsNote(const CGlyphNote* note) const { return FindPlacement(note) != nullptr; }
    // The note's placement exists and its body column holds line parts.
    bool ContainsContent(const CGlyphNote* note) const;
    // A copy, unregistered, after the last placement that does not order after it.
    CNotePlacement* AddPlacement(const CNotePlacement& placement);
    // Unregistered first when registered; false when the note has no placement here.
    bool RemovePlacement(const CGlyphNote* note);
    void RegisterPlacements();
    // From the last to the first.
    void UnregisterPlacements();
    CNoteSeparator GetNoteSeparator(const CColumn* noteColumn) const;
    // The heights of the note columns before the placement (all of them for null).
    int GetNoteHeightUsed(const CNotePlacement* placement) const;
    void NotifyNotesComposed() const;

    // The leading of the first placement's body, at least 1.
    int GetNoteLeading() const;
    // Each made body column from the note's placement on is uncomposed.
    void UncomposeFrom(const CGlyphNote* note);
    // The first placement whose body column is not made or not yet composed; null when none.
    CNotePlacement* FindFirstPending() const;

protected:
    virtual void RegisterPlacement(CNotePlacement* placement);
    virtual void UnregisterPlacement(CNotePlacement* placement);
    virtual void AddWrapShape(CWrapShape* shape);
    virtual void RemoveOwnedWrapShapes(const CObject* owner);
    virtual const CParagraph* GetFirstAffectedParagraph(const CWrapShape* shape) const;

    void AddWrapShapeToNotes(CWrapShape* shape);
    void RemoveOwnedWrapShapesFromNotes(const CObject* owner);
    const CParagraph* GetFirstAffectedNoteParagraph(const CWrapShape* shape) const;

private:
    Placements::iterator Find(const CGlyphNote* note) const;
    int SumNoteHeights(const CNotePlacement* placement) const;

    std::unique_ptr<Placements> m_placements;
};

} // namespace Vantri
