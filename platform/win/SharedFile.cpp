#include "win/SharedFile.h"

namespace Platform {

constinit const CRuntimeClass CSharedFile::s_runtimeClass =
    MakeRuntimeClass<CSharedFile, CMemFile>("CSharedFile", NO_SCHEMA, nullptr);

} // namespace Platform
