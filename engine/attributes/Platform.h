// What the engine takes from the platform, the kernel library and the common-services library.
// Their names live in Platform; this is the one place that brings them into Vantri, so engine
// code writes CString, CArchive or IClassProperty unqualified. The kernel's namespaces (Kernel,
// Persist, Dynamic) stay qualified.
#pragma once

#include "common/AssertFailed.h"
#include "common/FF.h"
#include "common/FormatString.h"
#include "common/Object.h"
#include "kernel/ClassProperty.h"
#include "kernel/EnumTraits.h"
#include "kernel/PropHandler.h"
#include "kernel/Ptr.h"
#include "kernel/RefCount.h"
#include "kernel/ValuePtr.h"
#include "kernel/Variant.h"
#include "win/Archive.h"
#include "win/Exception.h"
#include "win/Object.h"
#include "win/String.h"
#include "win/WinTypes.h"

namespace Vantri {
using namespace Platform;
}
