// Run-time classes and the object base (CObject, MakeRuntimeClass, DynamicDownCast) and the
// kernel's counted pointers. Names under Kernel:: stay qualified.
#pragma once

#include "kernel/Ptr.h"
#include "kernel/RefCount.h"
#include "kernel/ValuePtr.h"
#include "win/Object.h"

namespace Vantri {
using Platform::CObject;
using Platform::CRuntimeClass;
using Platform::CreateObjectByName;
using Platform::DynamicDownCast;
using Platform::GetRegisteredClasses;
using Platform::IsStorableClassName;
using Platform::MAX_CLASS_NAME_LENGTH;
using Platform::MakeRuntimeClass;
using Platform::NO_SCHEMA;
using Platform::RegisterPlatformClasses;
using Platform::RegisterRuntimeClass;
using Platform::RuntimeClassOf;
using Platform::StaticDownCast;
using Platform::VERSIONABLE_SCHEMA;
} // namespace Vantri
