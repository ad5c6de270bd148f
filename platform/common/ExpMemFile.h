// ZKExpMemFile: a memory file that always grows as it is written, for building a whole stream in
// memory and handing its block on (Detach).
#pragma once

#include "win/MemFile.h"

namespace Platform {

class ZKExpMemFile : public CMemFile {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // A step of 0 would make a file that cannot grow; it gets the default step instead.
    explicit ZKExpMemFile(UINT growBytes = DefaultGrowBytes);

    static constexpr UINT DefaultGrowBytes = 1024;
};

} // namespace Platform
