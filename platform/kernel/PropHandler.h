// IPropHandler: the property-tree side of a persistent object. The object writes its named values
// into a node and reads them back; nodes create objects by the class name they were written under.
#pragma once

#include "win/String.h"

namespace Platform {

class IClassProperty;

class IPropHandler {
public:
    virtual ~IPropHandler();

    // Writes the object's values into the node; false when it could not.
    virtual bool GetProperties(IClassProperty* node) const = 0;
    // Reads them back; false when the node did not hold the object.
    virtual bool SetProperties(IClassProperty* node) = 0;
    // The fork (the part of a property archive) the object's class belongs to; empty when it has
    // none of its own.
    virtual CString GetFork() const;
    // The name the object is created under when read.
    virtual const char* GetRuntimeClassName() const = 0;
    // The name the object is written under; null leaves the object out of the tree.
    virtual const char* GetOutputRuntimeClassName() const { return GetRuntimeClassName(); }
    // Whether an object stored under that name may be read into this one: by default the run-time
    // and output class names.
    virtual bool IsValidClassName(const char* name) const;

protected:
    IPropHandler() = default;
    IPropHandler(const IPropHandler&) = default;
    IPropHandler& operator=(const IPropHandler&) = default;
};

// Disposes of an object that a node made and nobody kept: a counted object through its count
// (so it survives when someone holds it), any other by delete. Null does nothing.
void DestroyPropHandler(IPropHandler* object);

} // namespace Platform
