// CEventRouter: how the engine tells the host what happened. Each notice is one virtual operation
// with its event id; the base wraps the argument and hands it to the common library's router,
// which calls the listeners of that id at once, on the raising thread. A host adds listeners to
// the root's router or installs a subclass that overrides the operations.
#pragma once

#include "base/Callbacks.h"
#include "base/Geometry.h"
#include "base/Objects.h"

namespace Vantri {

class CColumn;
class CLayout;
class CLinePart;
class CParagraph;
class CSelection;
class CVantri;

namespace Change {
enum Type : int {
    // A session destroyed without being completed.
    General = 0,
    Text = 1,
    Delete = 2,
    Format = 3,
    Layout = 4,
    Styles = 5,
};
}

namespace Event {
enum Id : int {
    Uncompose = 0,
    Composed = 1,
    Draw = 2,
    ShowCaret = 3,
    ChangeCaret = 4,
    ChangeVantri = 5,
    RemoveVantri = 6,
};
}

// The records live on the raiser's stack for the length of the call.
struct CUncomposeEvent {
    CLayout* layout;
    // The first paragraph whose composition is thrown away.
    CParagraph* paragraph;
};

// The half-open stretch of the layout's columns just composed, by index.
struct CComposedEvent {
    CLayout* layout;
    int firstColumn;
    int endColumn;
};

struct CDrawEvent {
    CColumn* column;
    CRect rect;
    bool flag;
};

struct CShowCaretEvent {
    CLinePart* linePart;
    int glyphIndex;
    bool show;
};

struct CChangeVantriEvent {
    CChangeVantriEvent(Change::Type type, const CSelection* selection) : type(type), selection(selection) {}
    Change::Type type;
    const CSelection* selection;
};

class CEventRouter : public CObject, public Kernel::CRefCount, public ZKEventRouter {
public:
    CEventRouter() = default;
    ~CEventRouter() override;

    virtual void OnUncompose(const CUncomposeEvent* event) { Raise(Event::Uncompose, event); }
    virtual void OnComposed(const CComposedEvent* event) { Raise(Event::Composed, event); }
    virtual void Draw(const CDrawEvent* event) { Raise(Event::Draw, event); }
    virtual void ShowCaret(const CShowCaretEvent* event) { Raise(Event::ShowCaret, event); }
    virtual void OnChangeCaret(CSelection* selection) { Raise(Event::ChangeCaret, selection); }
    virtual void OnChangeVantri(const CChangeVantriEvent* event) { Raise(Event::ChangeVantri, event); }
    virtual void OnRemoveVantri(CVantri* vantri) { Raise(Event::RemoveVantri, vantri); }
    // No id: only a subclass learns of it.
    virtual void OnArtisticFlowBoxChanged(CColumn*) {}

private:
    template <class T>
    void Raise(Event::Id id, T* argument) {
        OnEventBase(id, ZKArgWrapper1<T*>(argument));
    }
};

} // namespace Vantri
