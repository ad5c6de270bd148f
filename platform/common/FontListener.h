// ZKFontListener: told when the installed fonts change. A listener is registered while it lives;
// NotifyFontsUpdated (the host calls it when it learns of a change) refreshes the process font
// backend and the font services' caches and then tells every listener, on the calling thread, in
// the order they were made.
//
// A listener that is being told cannot be destroyed on another thread before its OnFontsUpdated
// returns: its destructor waits. The host therefore notifies while it holds none of the engine's
// locks.
#pragma once

#include <memory>

namespace Platform {

class ZKFontListener {
public:
    ZKFontListener();
    // A copy is another listener, registered on its own.
    ZKFontListener(const ZKFontListener&);
    ZKFontListener& operator=(const ZKFontListener&) { return *this; }
    virtual ~ZKFontListener();

    virtual void OnFontsUpdated() = 0;

    // Listeners made while it runs are not told; one destroyed before its turn is skipped. When a
    // listener throws, the others are still told and the first exception is rethrown at the end.
    static void NotifyFontsUpdated();

    struct Slot;

private:
    std::shared_ptr<Slot> m_slot;
};

} // namespace Platform
