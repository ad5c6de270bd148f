#include "model/ClientData.h"

#include "attributes/Persistence.h"
#include "kernel/Ptr.h"
#include "kernel/RefCount.h"

#include <utility>

namespace Vantri {

namespace {

constexpr BYTE c_schema = 10;
// Written in place of the schema when no host object is stored.
constexpr BYTE c_schemaNoObject = 0;

} // namespace

CClientData::CClientData(const CClientData& other) : m_object(other.m_object), m_serialize(other.m_serialize) {}

CClientData& CClientData::operator=(const CClientData& other) {
    if (this == &other)
        return *this;
    if (m_owns && m_object != other.m_object)
        delete m_object;
    m_object = other.m_object;
    m_owns = false;
    m_serialize = other.m_serialize;
    return *this;
}

CClientData::~CClientData() {
    DropObject();
}

void CClientData::SetClientData(CObject* object, bool owns, bool serialize) {
    m_object = object;
    m_owns = owns;
    m_serialize = serialize;
}

void CClientData::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        if (!m_serialize || m_object == nullptr) {
            ar << c_schemaNoObject;
            return;
        }
        ar << c_schema;
        ar.WriteObject(m_object);
        ar << BYTE(m_owns ? 1 : 0);
        return;
    }
    BYTE schema = 0;
    ar >> schema;
    if (schema > c_schema)
        ThrowUnknownSchema();
    DropObject();
    m_serialize = schema != c_schemaNoObject;
    if (schema == c_schemaNoObject)
        return;
    // The host's objects are its own: a counted engine object, or one that something else read
    // and holds, would be released twice.
    CObject* object = ar.ReadNewObject(nullptr);
    if (const auto* counted = dynamic_cast<const Kernel::CRefCount*>(object)) {
        const Kernel::CPtr<const Kernel::CRefCount> release(counted);
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    }
    m_object = object;
    // Nothing but this record knows the object, so it is owned whatever the stored byte says.
    m_owns = true;
    BYTE owns = 0;
    ar >> owns;
}

bool CClientData::GetProperties(IClassProperty*) const {
    return true;
}

bool CClientData::SetProperties(IClassProperty*) {
    if (m_serialize)
        DropObject();
    return true;
}

void CClientData::swap(CClientData& other) noexcept {
    std::swap(m_object, other.m_object);
    std::swap(m_owns, other.m_owns);
    std::swap(m_serialize, other.m_serialize);
}

void CClientData::DropObject() {
    if (m_owns)
        delete m_object;
    m_object = nullptr;
    m_owns = false;
}

} // namespace Vantri
