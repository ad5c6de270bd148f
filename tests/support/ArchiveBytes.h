// Archives in memory for the golden-byte tests: what a write leaves, and a read over given bytes.
#pragma once

#include "win/Archive.h"
#include "win/Exception.h"
#include "win/MemFile.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace TestSupport {

using Bytes = std::vector<Platform::BYTE>;

// Records are written by hand as pieces joined up.
inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A 32-bit value as an archive stores it.
inline Bytes LongBytes(std::int32_t value) {
    const auto bits = std::uint32_t(value);
    return {Platform::BYTE(bits), Platform::BYTE(bits >> 8), Platform::BYTE(bits >> 16), Platform::BYTE(bits >> 24)};
}

inline Bytes Store(const std::function<void(Platform::CArchive&)>& write) {
    Platform::CMemFile file;
    Platform::CArchive ar(&file, Platform::CArchive::store);
    write(ar);
    ar.Close();
    const auto data = file.GetData();
    return Bytes(data.begin(), data.end());
}

inline void Load(Bytes bytes, const std::function<void(Platform::CArchive&)>& read) {
    Platform::CMemFile file(bytes.data(), Platform::UINT(bytes.size()));
    Platform::CArchive ar(&file, Platform::CArchive::load);
    read(ar);
}

// Whether reading the bytes is refused as a schema out of range: the archive's bad-schema cause
// with the text "Unknown schema".
inline bool RefusedAsUnknownSchema(Bytes bytes, const std::function<void(Platform::CArchive&)>& read) {
    try {
        Load(std::move(bytes), read);
    } catch (const Platform::CArchiveException& e) {
        return e.m_cause == Platform::CArchiveException::badSchema &&
               e.m_strFileName == Platform::CString(u"Unknown schema");
    }
    return false;
}

// The schema bytes among those that reading the record with its first byte replaced does not
// refuse as unknown; empty when every one is refused.
inline std::vector<int> SchemasNotRefused(const Bytes& record, std::initializer_list<Platform::BYTE> schemas,
                                          const std::function<void(Platform::CArchive&)>& read) {
    std::vector<int> accepted;
    for (const Platform::BYTE schema : schemas) {
        Bytes bytes = record;
        bytes.at(0) = schema;
        if (!RefusedAsUnknownSchema(std::move(bytes), read))
            accepted.push_back(schema);
    }
    return accepted;
}

} // namespace TestSupport
