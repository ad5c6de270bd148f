// The persistence interfaces by name only, for class declarations that take them by reference.
// The files that store or read something include Persist.h.
#pragma once

namespace Platform {
class CArchive;
class CFile;
class IClassProperty;
class IPropHandler;
class CVariant;
} // namespace Platform

namespace Vantri {
using Platform::CArchive;
using Platform::CFile;
using Platform::IClassProperty;
using Platform::IPropHandler;
using Platform::CVariant;
} // namespace Vantri
