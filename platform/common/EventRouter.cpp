#include "common/EventRouter.h"

#include <algorithm>

namespace Platform {

ZKEventRouter::~ZKEventRouter() {
    RemoveAllListeners();
}

void ZKEventRouter::AddListener(int id, ZKCallback* callback) {
    std::unique_ptr<ZKCallback> owned(callback);
    if (!owned)
        return;
    auto listener = std::make_shared<Listener>(id, std::move(owned));
    std::lock_guard lock(m_mutex);
    m_listeners.push_back(std::move(listener));
    if (std::atomic<int>* count = CountOf(id))
        count->fetch_add(1, std::memory_order_release);
}

std::atomic<int>* ZKEventRouter::CountOf(int id) {
    return id >= 0 && id < c_countedIds ? &m_counts[std::size_t(id)] : nullptr;
}

// Marks before dropping: an event in delivery still holds the listener and must skip it.
template <class Predicate>
void ZKEventRouter::RemoveIf(Predicate predicate) {
    std::vector<ListenerPtr> dropped;
    {
        std::lock_guard lock(m_mutex);
        auto kept = std::stable_partition(m_listeners.begin(), m_listeners.end(),
                                          [&](const ListenerPtr& l) { return !predicate(*l); });
        for (auto it = kept; it != m_listeners.end(); ++it) {
            (*it)->removed = true;
            if (std::atomic<int>* count = CountOf((*it)->id))
                count->fetch_sub(1, std::memory_order_relaxed);
            dropped.push_back(std::move(*it));
        }
        m_listeners.erase(kept, m_listeners.end());
    }
    // The callbacks die here, outside the lock, unless a delivery still holds them.
}

void ZKEventRouter::RemoveListeners(const void* owner) {
    RemoveIf([owner](const Listener& l) { return l.callback->GetOwner() == owner; });
}

void ZKEventRouter::RemoveAllListeners() {
    RemoveIf([](const Listener&) { return true; });
}

bool ZKEventRouter::IsListening(int id, const void* owner) const {
    std::lock_guard lock(m_mutex);
    return std::any_of(m_listeners.begin(), m_listeners.end(), [&](const ListenerPtr& l) {
        return l->id == id && l->callback->GetOwner() == owner;
    });
}

void ZKEventRouter::OnEventBase(int id, const ZKArgWrapper& wrapper) {
    // No listener of the id: nothing to take a snapshot of. One being added on another thread
    // meanwhile hears the next event, as it would had this one taken the lock first.
    if (const std::atomic<int>* count = CountOf(id); count != nullptr && count->load(std::memory_order_acquire) == 0)
        return;
    std::vector<ListenerPtr> snapshot;
    {
        std::lock_guard lock(m_mutex);
        for (const ListenerPtr& l : m_listeners)
            if (l->id == id)
                snapshot.push_back(l);
    }
    // Only the snapshot is touched from here on: a listener may even destroy the router.
    for (const ListenerPtr& l : snapshot)
        if (!l->removed)
            l->callback->Invoke(wrapper);
}

} // namespace Platform
