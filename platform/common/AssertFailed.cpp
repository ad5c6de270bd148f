/*
 * Routes failed checks to an installable handler and an installable break hook, both kept in one
 * function-local static under one mutex. Verify reports through ZKAssertFailed and calls
 * DebugBreak only when the answer is true. Current reads a hook and Replace exchanges one, each
 * holding the lock just for the copy or the swap.
 */
#include "common/AssertFailed.h"

#include "win/String.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace Platform {

namespace {

struct Hooks {
    std::mutex mutex;
    ZKAssertHandler assertHandler;
    ZKDebugBreakHook debugBreak;
};

Hooks& GetHooks() {
    static Hooks hooks;
    return hooks;
}

// Copies the hook under the lock and calls it outside, so a handler may report or reinstall.
template <class Hook>
Hook Current(Hook Hooks::*member) {
    Hooks& hooks = GetHooks();
    std::lock_guard lock(hooks.mutex);
    return hooks.*member;
}

// The swap leaves the previous hook in the parameter, which is then returned. The caller gets the
// old one and no other thread can slip a hook in between.
template <class Hook>
Hook Replace(Hook Hooks::*member, Hook hook) {
    Hooks& hooks = GetHooks();
    std::lock_guard lock(hooks.mutex);
    std::swap(hooks.*member, hook);
    return hook;
}

bool DefaultReport(const WCHAR* message, const char* module, const char* file, int line) {
    const std::string text = CString(message).ToUtf8();
    std::fprintf(stderr, "%s %s(%d): %s\n", module ? module : "", file ? file : "", line, text.c_str());
    return false;
}

} // namespace

bool ZKAssertFailed(const WCHAR* message, const char* module, const char* file, int line) {
    const ZKAssertHandler handler = Current(&Hooks::assertHandler);
    return handler ? handler(message, module, file, line) : DefaultReport(message, module, file, line);
}

ZKAssertHandler ZKSetAssertHandler(ZKAssertHandler handler) {
    return Replace(&Hooks::assertHandler, std::move(handler));
}

void DebugBreak() {
    if (const ZKDebugBreakHook hook = Current(&Hooks::debugBreak))
        hook();
}

ZKDebugBreakHook ZKSetDebugBreakHook(ZKDebugBreakHook hook) {
    return Replace(&Hooks::debugBreak, std::move(hook));
}

bool Verify(bool condition, const char* file, int line) {
    // The order of the operands matters: a condition that holds must not report, and the break
    // depends on the handler's answer.
    if (!condition && ZKAssertFailed(u"Verify failed", "Vantri", file, line))
        DebugBreak();
    return condition;
}

} // namespace Platform
