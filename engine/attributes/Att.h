// CAtt: the attribute values that are objects rather than bools, ints, doubles or strings
// (colours, hyperlinks, PANOSE, optical margins, OpenType settings, lists, rules, ...).
//
// An attribute object is a value: built mutable, made immutable and shared, held only through
// counted pointers, compared and hashed by value and never changed once shared. Objects are
// made with new and destroyed only through their reference count.
//
// The difference protocol lets the character and paragraph deltas combine attribute objects that
// are themselves changes. A plain value answers itself everywhere, so that a value stored in a
// delta replaces whatever was there. The protocol's results are const pointers: this object, or a
// new immutable one whose count is still 0, which the caller adopts with a counted pointer.
#pragma once

#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "base/PersistentObject.h"
#include "base/Types.h"
#include "kernel/IsImmutable.h"

#include <boost/operators.hpp>

namespace Vantri {

class CAtt : public ZKObject, public Kernel::CIsImmutable, private boost::equality_comparable<CAtt> {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // The base part of every attribute archive: the schema byte 10 (0..10 accepted), then the
    // kernel's counted-object part.
    void Serialize(CArchive& ar) override;
    // The kernel's counted-object part; true.
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

    virtual DWORD GetHash() const = 0;
    // True only for an object of the same class with an equal value.
    virtual bool operator==(const CAtt& other) const = 0;

    // Whether MakeScaled with these factors gives another value.
    virtual bool IsScalable(double xScale, double yScale) const;
    // A new mutable object scaled by the factors; here an unscaled copy.
    virtual CAtt* MakeScaled(double xScale, double yScale) const;
    // Whether the object is a change to a value rather than a value.
    virtual bool IsDelta() const;
    // What a delta stores so that applying it to the old value (may be null) gives this value.
    virtual const CAtt* GetDifferences(const CAtt* oldValue) const;
    // What a delta stores to set all of this value.
    virtual const CAtt* GetAllDelta() const;
    // How many differences a span delta between this object and the other holds, up to maximum.
    virtual int CountSpanDifferences(const CAtt* other, int maximum) const;
    // What a span delta stores for this object against the other.
    virtual const CAtt* GetSpanDifferences(const CAtt* other) const;
    // The value that results from applying this object to the current value (may be null).
    virtual const CAtt* ApplyDifferences(const CAtt* current) const;
    // The object that results from merging this object into the one a delta holds (may be null).
    virtual const CAtt* AddTo(const CAtt* held) const;
    // Whether applying this object to the current value (may be null) changes it.
    virtual bool WouldChange(const CAtt* current) const;

    // A new mutable copy, count 0.
    CAtt* GetMutable() const;
    // This object, made immutable when it is not yet; the caller adds the reference it keeps.
    const CAtt* GetImmutable() const;

protected:
    CAtt() = default;
    CAtt(const CAtt& other) : ZKObject(other), CIsImmutable(other) {}
    CAtt& operator=(const CAtt&) { return *this; }
    ~CAtt() override;
};

// Hands out a new object that a counted pointer guarded while it was built: the object keeps no
// reference, so the caller's counted pointer adopts it.
template <class T>
T* ReleaseToCaller(Kernel::CPtr<T>& built) {
    T* object = built.Detach();
    if (object != nullptr)
        object->ReleaseNoDel();
    return object;
}

// Persistent attribute classes are created only through new; their run-time classes name these.
template <class T>
CObject* CreateAtt() {
    return new T();
}

} // namespace Vantri
