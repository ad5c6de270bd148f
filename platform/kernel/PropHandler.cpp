/*
 * Supplies the default answers of a property handler and disposes of handlers that were made but
 * not kept.
 */
#include "kernel/PropHandler.h"

#include "kernel/RefCount.h"

#include <cstring>

namespace Platform {

IPropHandler::~IPropHandler() = default;

CString IPropHandler::GetFork() const {
    return CString();
}

bool IPropHandler::IsValidClassName(const char* name) const {
    if (name == nullptr)
        return false;
    const char* runtimeName = GetRuntimeClassName();
    const char* outputName = GetOutputRuntimeClassName();
    return (runtimeName != nullptr && std::strcmp(name, runtimeName) == 0) ||
           (outputName != nullptr && std::strcmp(name, outputName) == 0);
}

void DestroyPropHandler(IPropHandler* object) {
    if (object == nullptr)
        return;
    if (const auto* counted = dynamic_cast<const Kernel::CRefCount*>(object)) {
        // The pair leaves the count of a held object where it was, but takes an unheld one from 0
        // to 1 and back, which ends it.
        counted->AddRef();
        counted->Release();
        return;
    }
    delete object;
}

} // namespace Platform
