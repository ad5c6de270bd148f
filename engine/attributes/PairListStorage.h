// The archive and property-tree forms of the pair lists and of the complete sets' dense records:
// included by the files that store or read attributes, so that the others see the lists without
// the persistence headers.
#pragma once

#include "attributes/PairList.h"
#include "attributes/PropertyHelpers.h"
#include "base/Persist.h"

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vantri {

inline void CPairValue<bool>::Write(CArchive& ar, bool v) { ar << BYTE(v ? 1 : 0); }
inline void CPairValue<bool>::Read(CArchive& ar, bool& v, bool) {
    BYTE b = 0;
    ar >> b;
    v = b != 0;
}
inline void CPairValue<bool>::WriteProperty(IClassProperty* node, const WCHAR* name, bool v) { WriteBoolProperty(node, name, v); }
inline bool CPairValue<bool>::FromVariant(const CVariant& stored, bool& v) { return stored.GetBool(v); }

inline void CPairValue<int>::Write(CArchive& ar, int v) { ar << std::int32_t(v); }
inline void CPairValue<int>::Read(CArchive& ar, int& v, bool) {
    std::int32_t stored = 0;
    ar >> stored;
    v = stored;
}
inline void CPairValue<int>::WriteProperty(IClassProperty* node, const WCHAR* name, int v) { WriteIntProperty(node, name, v); }
inline bool CPairValue<int>::FromVariant(const CVariant& stored, int& v) { return stored.GetInt(v); }

inline void CPairValue<double>::Write(CArchive& ar, double v) { ar << v; }
// Older schemas stored single precision.
inline void CPairValue<double>::Read(CArchive& ar, double& v, bool single) {
    if (single) {
        float stored = 0;
        ar >> stored;
        v = stored;
    } else {
        ar >> v;
    }
    v = StoredDouble(v);
}
inline void CPairValue<double>::WriteProperty(IClassProperty* node, const WCHAR* name, double v) { WriteDoubleProperty(node, name, v); }
inline bool CPairValue<double>::FromVariant(const CVariant& stored, double& v) {
    if (!stored.GetDouble(v))
        return false;
    v = StoredDouble(v);
    return true;
}

inline void CPairValue<CString>::Write(CArchive& ar, const CString& v) { ar << v; }
inline void CPairValue<CString>::Read(CArchive& ar, CString& v, bool) { ar >> v; }
// Always, the empty text included: a slot that holds it differs from an absent one.
inline void CPairValue<CString>::WriteProperty(IClassProperty* node, const WCHAR* name, const CString& v) {
    if (node != nullptr)
        node->WriteValue(name, CVariant(v));
}
inline bool CPairValue<CString>::FromVariant(const CVariant& stored, CString& v) { return stored.GetString(v); }

inline void CPairValue<AttPtr>::Write(CArchive& ar, const AttPtr& v) { ar.WriteObject(v.get()); }
inline void CPairValue<AttPtr>::Read(CArchive& ar, AttPtr& v, bool) {
    const auto* read = static_cast<const CAtt*>(ar.ReadObject(RuntimeClassOf<CAtt>()));
    v = Immutable(read);
}
// Hands each value the node names of the family to `store`, with its type; other names and
// values that do not read pass. Objects are ITEM_TAG children; one without a readable object
// comes as null.
template <AttributeFamily E, class V, class Store>
void ReadNamedProperties(IClassProperty* node, Store store) {
    if (node == nullptr)
        return;
    if constexpr (std::is_same_v<V, AttPtr>) {
        std::vector<IClassProperty*> items;
        node->GetChildren(items, IClassProperty::ITEM_TAG);
        for (IClassProperty* item : items) {
            CString name;
            E type{};
            if (!ReadStringProperty(item, IClassProperty::FIRST_TAG, name) || !GetAttributeFromName(name, type))
                continue;
            AttPtr att;
            Vantri::ReadObject(item, IClassProperty::SECOND_TAG, att);
            store(type, AttPtr(CPairValue<AttPtr>::Immutable(att.get())));
        }
    } else {
        const int count = node->GetValueCount();
        CString name;
        CVariant stored;
        for (int i = 0; i < count; ++i) {
            E type{};
            V value{};
            if (node->GetValueAt(i, name, stored) && GetAttributeFromName(name, type) &&
                CPairValue<V>::FromVariant(stored, value))
                store(type, std::move(value));
        }
    }
}

template <AttributeFamily E, class V>
int CPairList<E, V>::Store(CArchive& ar) const {
    ar << BYTE(c_nameCount) << BYTE(c_capacity) << BYTE(m_count);
    for (int i = 0; i < m_count; ++i) {
        ar << BYTE(m_entries[i].type);
        Traits::Write(ar, m_entries[i].value);
    }
    return c_capacity;
}

template <AttributeFamily E, class V>
int CPairList<E, V>::Load(CArchive& ar, bool singles) {
    BYTE named = 0, capacity = 0, count = 0;
    ar >> named >> capacity >> count;
    if (count == 0xFF || named > capacity)
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    LoadPairs(ar, count, singles,
              [&](int t) { return t >= named && t < capacity ? t + (c_nameCount - named) : t; });
    return capacity;
}

template <AttributeFamily E, class V>
void CPairList<E, V>::LoadHeaderless(CArchive& ar, int first, int last, int shift, bool singles) {
    BYTE count = 0;
    ar >> count;
    if (count == 0xFF)
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    LoadPairs(ar, count, singles, [&](int t) { return t >= first && t <= last ? t + shift : t; });
}

template <AttributeFamily E, class V>
void CPairList<E, V>::WriteProperties(IClassProperty* node) const {
    if (node == nullptr)
        return;
    for (int i = 0; i < m_count; ++i) {
        const CString name = GetAttributeName(m_entries[i].type);
        if constexpr (c_isObject) {
            IClassProperty* item = node->AddChild(IClassProperty::ITEM_TAG);
            if (item == nullptr)
                continue;
            item->WriteValue(IClassProperty::FIRST_TAG, CVariant(name));
            if (const CAtt* att = m_entries[i].value.get())
                Vantri::WriteObject(item, IClassProperty::SECOND_TAG, att);
        } else {
            Traits::WriteProperty(node, name, m_entries[i].value);
        }
    }
}

template <AttributeFamily E, class V>
void CPairList<E, V>::ReadProperties(IClassProperty* node) {
    ReadNamedProperties<E, V>(node, [this](E type, V value) { Set(type, std::move(value)); });
}

template <AttributeFamily E, class V>
template <class MapType>
void CPairList<E, V>::LoadPairs(CArchive& ar, int count, bool singles, MapType map) {
    for (int k = 0; k < count; ++k) {
        BYTE stored = 0;
        ar >> stored;
        V value{};
        Traits::Read(ar, value, singles);
        const int type = map(int(stored));
        if (type < c_capacity)
            Set(E(type), std::move(value));
    }
}

// A record shares the pair list's header: the named count, the end of the spare types
// (the capacity) and the number of values, then the values of slots 0 upwards. On reading, spare
// values move to just above the reader's named types.
template <AttributeFamily E, class V>
void StoreFamilyRecord(CArchive& ar, const V* values) {
    constexpr int capacity = c_familyCapacity<E>;
    ar << BYTE(c_familyNameCount<E>) << BYTE(capacity) << BYTE(capacity);
    for (int i = 0; i < capacity; ++i)
        CPairValue<V>::Write(ar, values[i]);
}

// With a header the record states its layout; without (older schemas) the caller gives the
// writer's named count and end of spare types. Values placed beyond the capacity are read and
// dropped; slots the record does not reach keep their values.
template <AttributeFamily E, class V>
void LoadFamilyRecord(CArchive& ar, V* values, bool header, int impliedNamed, int impliedEnd) {
    BYTE named = BYTE(impliedNamed), end = BYTE(impliedEnd), count = 0;
    if (header)
        ar >> named >> end;
    ar >> count;
    if (count == 0xFF || (header && (named > end || end > count)))
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    for (int i = 0; i < count; ++i) {
        V value{};
        CPairValue<V>::Read(ar, value, false);
        const int slot = i >= named && i < end ? i + (c_familyNameCount<E> - named) : i;
        if (slot < c_familyCapacity<E>) {
            if constexpr (std::is_same_v<V, AttPtr>)
                values[slot] = std::move(value);
            else
                values[slot] = value;
        }
    }
}

// One named value per slot; a value equal to the family's zero value is written only when the
// node asks for every value. Objects: an ITEM_TAG child per filled slot.
template <AttributeFamily E, class V>
void WriteFamilyProperties(IClassProperty* node, const V* values) {
    if (node == nullptr)
        return;
    for (int i = 0; i < c_familyCapacity<E>; ++i) {
        const CString name = GetAttributeName(E(i));
        if constexpr (std::is_same_v<V, AttPtr>) {
            if (values[i] == nullptr)
                continue;
            if (IClassProperty* item = node->AddChild(IClassProperty::ITEM_TAG)) {
                item->WriteValue(IClassProperty::FIRST_TAG, CVariant(name));
                Vantri::WriteObject(item, IClassProperty::SECOND_TAG, values[i].get());
            }
        } else if constexpr (std::is_same_v<V, bool>) {
            WriteBoolProperty(node, name, values[i], false);
        } else if constexpr (std::is_same_v<V, int>) {
            WriteIntProperty(node, name, values[i], 0);
        } else if constexpr (std::is_same_v<V, double>) {
            WriteDoubleProperty(node, name, values[i], 0.0);
        } else {
            WriteStringProperty(node, name, values[i]);
        }
    }
}

// Stores what the node names of the family; other names pass, and slots not named keep their
// values. An object item without a readable object stores null.
template <AttributeFamily E, class V>
void ReadFamilyProperties(IClassProperty* node, V* values) {
    ReadNamedProperties<E, V>(node, [values](E type, V value) { values[type] = std::move(value); });
}

} // namespace Vantri
