/*
 * Keeps one process-wide hook behind a mutex. Translation copies the hook under the lock and runs
 * the copy after releasing it, so a hook may itself call SetHook.
 */
#include "common/Translate.h"

#include <mutex>

namespace Platform {

namespace {

struct HookHolder {
    std::mutex mutex;
    ZKTranslate::Hook hook;
};

HookHolder& GetHolder() {
    static HookHolder holder;
    return holder;
}

ZKTranslate::Hook CurrentHook() {
    HookHolder& holder = GetHolder();
    std::lock_guard lock(holder.mutex);
    return holder.hook;
}

} // namespace

bool ZKTranslate::Translate(int kind, const CString& in, CString& out) {
    const CString original(in);  // in may be out
    const Hook hook = CurrentHook();
    CString translated(original);
    // The hook writes to a copy, so whatever it leaves there is dropped when it answers false.
    if (hook && hook(kind, original, translated)) {
        out = translated;
        return true;
    }
    out = original;
    return false;
}

ZKTranslate::Hook ZKTranslate::SetHook(Hook hook) {
    HookHolder& holder = GetHolder();
    std::lock_guard lock(holder.mutex);
    std::swap(holder.hook, hook);
    return hook;
}

} // namespace Platform
