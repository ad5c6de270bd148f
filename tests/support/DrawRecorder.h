// Every draw event a router raises while the recorder lives.
#pragma once

#include "model/EventRouter.h"

#include <vector>

namespace TestSupport {

// Copies each draw event into a public list, in order of arrival. The callback registered at
// construction holds this object's address, so copying is deleted. Destruction removes the
// listeners through the stored router pointer, so the router must outlive the recorder.
class CDrawRecorder {
public:
    explicit CDrawRecorder(Vantri::CEventRouter* router) : m_router(router) {
        router->AddListener(Vantri::Event::Draw, new Platform::ZKCallbackR1<CDrawRecorder, const Vantri::CDrawEvent*>(
                                                     this, &CDrawRecorder::OnDraw));
    }
    CDrawRecorder(const CDrawRecorder&) = delete;
    CDrawRecorder& operator=(const CDrawRecorder&) = delete;
    ~CDrawRecorder() { m_router->RemoveListeners(this); }

    std::vector<Vantri::CDrawEvent> events;

private:
    void OnDraw(const Vantri::CDrawEvent* event) { events.push_back(*event); }

    Vantri::CEventRouter* m_router;
};

} // namespace TestSupport
