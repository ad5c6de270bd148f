// Consistency checks (Verify reports through the assertion function and lets the caller take
// its fallback path) and the exceptions the engine throws and catches.
#pragma once

#include "common/AssertFailed.h"
#include "win/Exception.h"

namespace Vantri {
using Platform::AfxThrowArchiveException;
using Platform::AfxThrowFileException;
using Platform::AfxThrowMemoryException;
using Platform::CArchiveException;
using Platform::CException;
using Platform::CFileException;
using Platform::CMemoryException;
using Platform::Verify;
using Platform::ZKAssertFailed;
using Platform::ZKAssertHandler;
using Platform::ZKDebugBreakHook;
using Platform::ZKSetAssertHandler;
using Platform::ZKSetDebugBreakHook;
} // namespace Vantri
