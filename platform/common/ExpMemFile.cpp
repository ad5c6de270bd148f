/*
 * Hands CMemFile a usable growth step, so that 0 becomes 1024, and defines the class record.
 */
#include "common/ExpMemFile.h"

namespace Platform {

constinit const CRuntimeClass ZKExpMemFile::s_runtimeClass =
    MakeRuntimeClass<ZKExpMemFile, CMemFile>("ZKExpMemFile", NO_SCHEMA, nullptr);

ZKExpMemFile::ZKExpMemFile(UINT growBytes) : CMemFile(growBytes != 0 ? growBytes : DefaultGrowBytes) {}

} // namespace Platform
