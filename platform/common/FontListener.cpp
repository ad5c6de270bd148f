/*
 * Keeps a process-wide list of live listeners and tells them of font changes. Each listener shares
 * a slot with the list; a notification walks a copy of the list and calls through the slots, so a
 * slot can outlive its listener and then holds null. The list's lock is released before the calls,
 * which lets OnFontsUpdated make or destroy listeners.
 */
#include "common/FontListener.h"

#include "common/PanoseMapper.h"
#include "win/FontBackend.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <vector>

namespace Platform {

// Lives as long as a delivery may still reach it; its lock is held around each delivery, so
// the destructor of the listener waits for one in progress.
struct ZKFontListener::Slot {
    // Recursive, so that a listener destroyed on the notifying thread inside its own
    // OnFontsUpdated can lock its slot again.
    std::recursive_mutex lock;
    ZKFontListener* listener;
};

namespace {

class Registry {
public:
    static Registry& Instance() {
        static Registry registry;
        return registry;
    }

    void Add(const std::shared_ptr<ZKFontListener::Slot>& slot) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_slots.push_back(slot);
    }

    void Remove(const std::shared_ptr<ZKFontListener::Slot>& slot) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_slots.erase(std::remove(m_slots.begin(), m_slots.end(), slot), m_slots.end());
    }

    std::vector<std::shared_ptr<ZKFontListener::Slot>> Snapshot() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_slots;
    }

private:
    std::mutex m_lock;
    std::vector<std::shared_ptr<ZKFontListener::Slot>> m_slots;
};

} // namespace

ZKFontListener::ZKFontListener() : m_slot(std::make_shared<Slot>()) {
    m_slot->listener = this;
    Registry::Instance().Add(m_slot);
}

// Delegates to the default constructor, so the copy gets its own slot; sharing one would let
// either destructor silence both.
ZKFontListener::ZKFontListener(const ZKFontListener&) : ZKFontListener() {}

ZKFontListener::~ZKFontListener() {
    Registry::Instance().Remove(m_slot);
    std::lock_guard<std::recursive_mutex> guard(m_slot->lock);
    m_slot->listener = nullptr;
}

void ZKFontListener::NotifyFontsUpdated() {
    // The backend and the mapper are brought up to date first, so that listeners asking for fonts
    // meet the new state.
    GetFontBackend()->Refresh();
    ZKPanoseMapper::Instance().Forget();
    std::exception_ptr first;
    for (const std::shared_ptr<Slot>& slot : Registry::Instance().Snapshot()) {
        std::lock_guard<std::recursive_mutex> guard(slot->lock);
        // The listener was destroyed after the snapshot was taken.
        if (slot->listener == nullptr)
            continue;
        try {
            slot->listener->OnFontsUpdated();
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

} // namespace Platform
