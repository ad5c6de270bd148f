// CCairoDrawListener: draws as an interactive host does, in answer to the engine: every draw event
// a column raises is drawn at once on the canvas, within the event's rectangle only, from the
// column's composed lines as they stand.
#pragma once

#include "render/CairoRenderer.h"

#include "model/EventRouter.h"

namespace Host {

class CCairoDrawListener {
public:
    // Listens to the router until destroyed; the renderer and the router outlive the listener.
    CCairoDrawListener(Vantri::CEventRouter* router, CCairoRenderer* renderer);
    ~CCairoDrawListener();
    CCairoDrawListener(const CCairoDrawListener&) = delete;
    CCairoDrawListener& operator=(const CCairoDrawListener&) = delete;

private:
    void OnDraw(const Vantri::CDrawEvent* event);

    Vantri::CEventRouter* m_router;
    CCairoRenderer* m_renderer;
};

} // namespace Host
