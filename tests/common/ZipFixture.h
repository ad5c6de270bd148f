// ZIP bytes made by hand for the archive tests, field by field as the ZIP format lays them out,
// so that the reader meets archives that our writer would never make (lying sizes, bad CRCs,
// names that climb out of their folder). Also a deflate stream of zeros built from fixed Huffman
// codes, and little-endian field readers for checking written archives.
#pragma once

#include "base/Types.h"
#include "common/ExpMemFile.h"
#include "support/TempFolder.h"
#include "win/String.h"
#include "win/WinTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace ZipFixture {

using Platform::BYTE;
using Platform::DWORD;
using Platform::WORD;

inline constexpr DWORD c_localSignature = 0x04034B50;
inline constexpr DWORD c_centralSignature = 0x02014B50;
inline constexpr DWORD c_endSignature = 0x06054B50;
inline constexpr WORD c_stored = 0;
inline constexpr WORD c_deflated = 8;
// CRC-32 of the five bytes "hello".
inline constexpr DWORD c_helloCrc = 0x3610A686;

struct Entry {
    std::string name;
    std::string data;  // as stored: already deflated when the method is 8
    WORD method = c_stored;
    DWORD crc = 0;
    DWORD uncompressedSize = 0;
};

inline Entry StoredHello(const std::string& name) {
    return Entry{name, "hello", c_stored, c_helloCrc, 5};
}

inline void Put16(std::string& out, unsigned value) {
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

inline void Put32(std::string& out, DWORD value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

inline unsigned Get16(const std::string& in, std::size_t at) {
    return unsigned(BYTE(in.at(at))) | (unsigned(BYTE(in.at(at + 1))) << 8);
}

inline DWORD Get32(const std::string& in, std::size_t at) {
    return DWORD(Get16(in, at)) | (DWORD(Get16(in, at + 2)) << 16);
}

// Local headers with their data, the central directory, the end record. Version needed 20,
// no flags, time 0, date 1980-01-01.
inline std::string MakeZip(const std::vector<Entry>& entries) {
    std::string zip;
    std::vector<DWORD> offsets;
    for (const Entry& e : entries) {
        offsets.push_back(DWORD(zip.size()));
        Put32(zip, c_localSignature);
        Put16(zip, 20);
        Put16(zip, 0);
        Put16(zip, e.method);
        Put16(zip, 0);
        Put16(zip, 0x21);
        Put32(zip, e.crc);
        Put32(zip, DWORD(e.data.size()));
        Put32(zip, e.uncompressedSize);
        Put16(zip, unsigned(e.name.size()));
        Put16(zip, 0);
        zip += e.name;
        zip += e.data;
    }
    const DWORD centralOffset = DWORD(zip.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        Put32(zip, c_centralSignature);
        Put16(zip, 20);
        Put16(zip, 20);
        Put16(zip, 0);
        Put16(zip, e.method);
        Put16(zip, 0);
        Put16(zip, 0x21);
        Put32(zip, e.crc);
        Put32(zip, DWORD(e.data.size()));
        Put32(zip, e.uncompressedSize);
        Put16(zip, unsigned(e.name.size()));
        Put16(zip, 0);
        Put16(zip, 0);
        Put16(zip, 0);
        Put16(zip, 0);
        Put32(zip, 0);
        Put32(zip, offsets[i]);
        zip += e.name;
    }
    const DWORD centralSize = DWORD(zip.size()) - centralOffset;
    Put32(zip, c_endSignature);
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, unsigned(entries.size()));
    Put16(zip, unsigned(entries.size()));
    Put32(zip, centralSize);
    Put32(zip, centralOffset);
    Put16(zip, 0);
    return zip;
}

// Raw deflate of 1 + 258 * runs zero bytes: one fixed-Huffman block of a literal 0 and `runs`
// matches of length 258 at distance 1. With trailingBadBlock the block is not final and a block
// of the reserved type 3 follows, which no inflater accepts.
inline std::string DeflatedZeros(std::size_t runs, bool trailingBadBlock) {
    std::string out;
    unsigned pending = 0;
    int used = 0;
    auto bits = [&](unsigned value, int count) {  // least significant bit first
        for (int i = 0; i < count; ++i) {
            pending |= ((value >> i) & 1u) << used;
            if (++used == 8) {
                out += char(pending);
                pending = 0;
                used = 0;
            }
        }
    };
    auto code = [&](unsigned value, int count) {  // Huffman codes: most significant bit first
        for (int i = count - 1; i >= 0; --i)
            bits((value >> i) & 1u, 1);
    };
    bits(trailingBadBlock ? 0 : 1, 1);
    bits(1, 2);          // fixed Huffman codes
    code(0x30, 8);       // literal 0
    for (std::size_t i = 0; i < runs; ++i) {
        code(0xC5, 8);   // length symbol 285: 258
        code(0, 5);      // distance symbol 0: 1
    }
    code(0, 7);          // end of block
    if (trailingBadBlock) {
        bits(1, 1);
        bits(3, 2);
    }
    if (used > 0)
        out += char(pending);
    return out;
}

inline std::string ToString(const Platform::CMemFile& file) {
    const auto data = file.GetData();
    return std::string(reinterpret_cast<const char*>(data.data()), data.size());
}

// A memory file holding the bytes, positioned at their end (readers seek to the start).
inline void Fill(Platform::ZKExpMemFile& file, const std::string& bytes) {
    file.Write(bytes.data(), Platform::UINT(bytes.size()));
}

using TestSupport::TempFolder;

} // namespace ZipFixture
