// Archives in memory for the golden-byte tests: what a write leaves, and a read over given bytes.
#pragma once

#include "win/Archive.h"
#include "win/Exception.h"
#include "win/MemFile.h"

#include <functional>
#include <vector>

namespace TestSupport {

using Bytes = std::vector<Platform::BYTE>;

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

} // namespace TestSupport
