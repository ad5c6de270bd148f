// Archives of stored parts made byte by byte (ZipFixture lays out the records), with each
// part's CRC-32 worked out here, bit by bit, so that the readers meet archives that no writer
// of ours made.
#pragma once

#include "ZipFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace CommonTest {

// CRC-32 as ZIP uses it: reflected polynomial 0xEDB88320, all ones in and out.
inline Platform::DWORD Crc32(const std::string& bytes) {
    Platform::DWORD crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= Platform::BYTE(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Name and content of each part, stored in this order.
inline std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& parts) {
    std::vector<ZipFixture::Entry> entries;
    for (const auto& [name, data] : parts)
        entries.push_back(ZipFixture::Entry{name, data, ZipFixture::c_stored, Crc32(data), Platform::DWORD(data.size())});
    return ZipFixture::MakeZip(entries);
}

} // namespace CommonTest
