// CClientData: one object of the host's own hung on an engine object, optionally owned by it and
// optionally stored with it in archives. Property trees never carry it.
#pragma once

#include "base/Objects.h"
#include "base/PersistFwd.h"

namespace Vantri {

class CClientData {
public:
    CClientData() = default;
    // A copy refers to the host's object without owning it, so that it is deleted once at most.
    CClientData(const CClientData& other);
    // Deletes an object owned before unless it is the same object; the copy does not own.
    CClientData& operator=(const CClientData& other);
    ~CClientData();

    // Stores the three values; an object held before is neither deleted nor released.
    void SetClientData(CObject* object, bool owns, bool serialize);
    CObject* GetClientData() { return m_object; }
    const CObject* GetClientData() const { return m_object; }
    bool IsClientDataOwned() const { return m_owns; }
    bool IsClientDataSerialized() const { return m_serialize; }

    // Stored: 10, the object, the owns byte; or the single byte 0 when nothing is stored.
    void Serialize(CArchive& ar);
    bool GetProperties(IClassProperty* node) const;
    // A serialisable object does not survive a read from a property tree.
    bool SetProperties(IClassProperty* node);

protected:
    void swap(CClientData& other) noexcept;

private:
    void DropObject();

    CObject* m_object = nullptr;
    bool m_owns = false;
    bool m_serialize = false;
};

} // namespace Vantri
