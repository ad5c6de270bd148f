// Native binary run records in the tests: hand-written pieces of records, and a check of written
// records piece by piece. The format's own bytes are compared exactly; the attribute sets, style
// sheets and glyphs inside are archive objects, whose own bytes their classes' tests fix, so the
// check reads them back as objects of the class their place asks for.
#pragma once

#include "base/Types.h"
#include "support/ArchiveBytes.h"
#include "win/MemFile.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace NativeTest {

using Platform::BYTE;
using TestSupport::Bytes;

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes Ascii(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline Bytes Repeat(const Bytes& piece, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i)
        out = out + piece;
    return out;
}

inline Bytes Le32(std::uint32_t value) {
    return {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
}

// A new-class record: FF FF, the schema word, the name's length word, the name.
inline Bytes NewClass(std::string_view name, Platform::WORD schema = 10) {
    return Bytes{0xFF, 0xFF, BYTE(schema), BYTE(schema >> 8), BYTE(name.size()), BYTE(name.size() >> 8)} +
           Ascii(name);
}

// A character attribute set of schema 11 without a delta: no client data, no delta, PANOSE 0.
inline Bytes BareAtts() {
    return NewClass("Vantri::CGlyphAtts") + Bytes{0x0B, 0x00, 0x00, 0x00} + Bytes(10, 0x00);
}

// The set written first in a record: class 1, object 2.
inline const Bytes c_attsRef{0x02, 0x00};

// A header run of a record with the bare set; index and count from schema 14, a null style sheet
// from 15.
inline Bytes Header(int schema, std::int32_t index = 0, std::int32_t count = 1) {
    Bytes bytes = Bytes{0x01} + BareAtts() + Bytes{0x00, 0x00, BYTE(schema)};
    if (schema >= 14)
        bytes = bytes + Le32(std::uint32_t(index)) + Le32(std::uint32_t(count));
    if (schema >= 15)
        bytes = bytes + Bytes{0x00, 0x00};
    return bytes;
}

// A line-break glyph as a new object of a new class.
inline Bytes LineBreakObject() { return NewClass("Vantri::CGlyphBreak") + Bytes{0x0A, 0x00}; }

// One piece of a written record: bytes that must match, or archive objects of a class.
struct CPiece {
    Bytes bytes;
    int objects = 0;
    const Platform::CRuntimeClass* required = nullptr;
    // The header's mapping of the document root: no bytes, one index.
    bool mapping = false;
};

inline CPiece Raw(Bytes bytes) { return CPiece{std::move(bytes)}; }
inline CPiece Objects(int count, const Platform::CRuntimeClass* required) { return CPiece{{}, count, required}; }
inline CPiece RootMapping() { return CPiece{{}, 0, nullptr, true}; }

// Whether the record consists of exactly the pieces, in order, and nothing after them.
inline testing::AssertionResult MatchesRecord(const Bytes& record, const std::vector<CPiece>& pieces) {
    Bytes bytes = record;
    Platform::CMemFile file(bytes.data(), Platform::UINT(bytes.size()));
    Platform::CArchive ar(&file, Platform::CArchive::load);
    std::size_t offset = 0;
    try {
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            const CPiece& piece = pieces[p];
            if (piece.mapping)
                ar.MapNothing();
            if (!piece.bytes.empty()) {
                Bytes read(piece.bytes.size());
                const auto got = ar.Read(read.data(), Platform::UINT(read.size()));
                read.resize(got);
                if (read != piece.bytes)
                    return testing::AssertionFailure() << "piece " << p << " at byte " << offset << " differs";
                offset += got;
            }
            for (int i = 0; i < piece.objects; ++i) {
                const Platform::CObject* object = ar.ReadObject(piece.required);
                if (object == nullptr)
                    return testing::AssertionFailure() << "piece " << p << ": object " << i << " is null";
            }
        }
        BYTE extra = 0;
        if (ar.Read(&extra, 1) != 0)
            return testing::AssertionFailure() << "bytes follow the last piece";
    } catch (const Platform::CArchiveException& e) {
        return testing::AssertionFailure() << "archive exception " << e.m_cause << " in the record";
    }
    return testing::AssertionSuccess();
}

} // namespace NativeTest
