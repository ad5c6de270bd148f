/*
 * Forwards draw events from the router to the renderer for as long as the object lives, passing
 * over events that name no column.
 */
#include "base/Callbacks.h"
#include "render/CairoDrawListener.h"

namespace Host {

using namespace Vantri;

CCairoDrawListener::CCairoDrawListener(CEventRouter* router, CCairoRenderer* renderer)
    : m_router(router), m_renderer(renderer) {
    router->AddListener(Event::Draw,
                        new ZKCallbackR1<CCairoDrawListener, const CDrawEvent*>(this, &CCairoDrawListener::OnDraw));
}

// The callback holds a pointer to this object, so it must be off the router before the object
// goes.
CCairoDrawListener::~CCairoDrawListener() { m_router->RemoveListeners(this); }

void CCairoDrawListener::OnDraw(const CDrawEvent* event) {
    if (event->column != nullptr)
        m_renderer->DrawArea(event->column, event->rect);
}

} // namespace Host
