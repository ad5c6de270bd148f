// Shared by the tests of the attribute value classes and tab stops: archives in memory and
// property nodes with the two queries set. The test program's start registers the classes.
#pragma once

#include "attributes/Att.h"
#include "common/Object.h"
#include "kernel/ClassProperty.h"
#include "win/Exception.h"
#include "win/MemFile.h"

#include "base/Checks.h"
#include "base/Strings.h"
#include "support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace AttTest {

using TestSupport::Bytes;

using TestSupport::Load;
using TestSupport::Store;
using Vantri::BYTE;
using Vantri::CArchive;
using Vantri::CArchiveException;
using Vantri::CAtt;
using Vantri::CString;
using Vantri::DynamicDownCast;
using Vantri::IClassProperty;
using Vantri::RuntimeClassOf;
using Vantri::WORD;

template <class T>
Bytes StoreSerialized(T& object) {
    return Store([&](CArchive& ar) { object.Serialize(ar); });
}

template <class T>
void LoadSerialized(const Bytes& bytes, T& object) {
    Load(bytes, [&](CArchive& ar) { object.Serialize(ar); });
}

// The cause of the archive exception that loading throws; -1 when it loads.
template <class T>
int LoadFailure(const Bytes& bytes, T& object) {
    try {
        LoadSerialized(bytes, object);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return -1;
}

// An object written with its class record, read back by name and adopted.
template <class T>
Kernel::CValuePtr<T> RoundTripObject(const T* object) {
    const Bytes bytes = Store([&](CArchive& ar) { ar.WriteObject(object); });
    Kernel::CValuePtr<T> read;
    Load(bytes, [&](CArchive& ar) { read = DynamicDownCast<T>(ar.ReadObject(RuntimeClassOf<CAtt>())); });
    return read;
}

// The class record of a new class: FF FF, the schema, the name's length, the name.
inline Bytes NewClassRecord(const std::string& name, WORD schema = 10) {
    Bytes bytes{0xFF, 0xFF, BYTE(schema), BYTE(schema >> 8), BYTE(name.size()), BYTE(name.size() >> 8)};
    // Byte by byte: g++ 12 warns wrongly about a range insert of a constant name here.
    for (const char c : name)
        bytes.push_back(BYTE(c));
    return bytes;
}

// The wide CString form of a short text.
inline Bytes WideString(std::u16string_view text) {
    Bytes bytes{0xFF, 0xFE, 0xFF, BYTE(text.size())};
    for (char16_t unit : text) {
        bytes.push_back(BYTE(unit));
        bytes.push_back(BYTE(unit >> 8));
    }
    return bytes;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A root node with the two queries set; children made later inherit them.
inline std::unique_ptr<Kernel::CClassPropertyNode> MakeNode(bool wantsAll, bool resetMissing) {
    auto node = std::make_unique<Kernel::CClassPropertyNode>(CString(u"node"));
    node->SetWantsAllValues(wantsAll);
    node->SetResetMissing(resetMissing);
    return node;
}

// The names of the node's values, in order.
inline std::vector<CString> ValueNames(const IClassProperty& node) {
    std::vector<CString> names;
    for (int i = 0; i < node.GetValueCount(); ++i)
        names.push_back(node.GetValueName(i));
    return names;
}

// A new mutable object held by a counted pointer.
template <class T, class... Args>
Kernel::CPtr<T> Make(Args&&... args) {
    return Kernel::CPtr<T>(new T(std::forward<Args>(args)...));
}

class AttFixture : public testing::Test {};

} // namespace AttTest
