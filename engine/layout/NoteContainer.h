// CNoteContainer: a place where the bodies of footnotes or endnotes are shown. Every column is
// one, for the notes placed at its bottom. Here: the wrap-shape side of the interface that the
// compositor reaches through a container; the placements themselves come with the note placer.
#pragma once

#include "attributes/Platform.h"

namespace Vantri {

class CWrapShape;

class CNoteContainer {
public:
    CNoteContainer() = default;
    CNoteContainer(const CNoteContainer&) = default;
    CNoteContainer& operator=(const CNoteContainer&) = default;
    virtual ~CNoteContainer();

    // The rectangle in which notes are placed.
    virtual const CRect& GetNoteFlowBox() const = 0;

protected:
    virtual void AddWrapShape(CWrapShape* shape) = 0;
    virtual void RemoveOwnedWrapShapes(const CObject* owner) = 0;
};

} // namespace Vantri
