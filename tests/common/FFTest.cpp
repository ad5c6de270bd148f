/*
 * Checks the archive helpers for schema bytes and single characters against literal byte
 * sequences. Store and Load run a lambda over an archive, so a test can compare the bytes written
 * or feed in bytes that are out of range or cut short.
 */
#include "common/FF.h"
#include "win/Archive.h"
#include "win/Exception.h"
#include "win/MemFile.h"

#include "support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Platform;

namespace {

using TestSupport::Bytes;
using TestSupport::Load;
using TestSupport::Store;

// A record whose field follows its schema: a refused schema leaves the field unread.
struct Record {
    int schema = -1;
    // Differs from the 0x01 used in the loads, so an untouched field can be told from one that was
    // read.
    BYTE field = 0xEE;
    void Serialize(CArchive& ar) {
        schema = ZKFF::SerializeSchema(ar, 10, 12);
        if (ar.IsStoring())
            ar << field;
        else
            ar >> field;
    }
};

TEST(ZKFFTest, SchemaIsOneByteCheckedAgainstItsRange) {
    // Storing writes the upper bound of the range.
    EXPECT_EQ(Store([](CArchive& ar) { EXPECT_EQ(ZKFF::SerializeSchema(ar, 10, 12), 12); }), Bytes{0x0C});

    struct Case {
        BYTE stored;
        bool accepted;
    };
    // Both bounds are accepted; 9 and 13 are their nearest refused neighbours.
    for (const Case& c : {Case{0, false}, Case{9, false}, Case{10, true}, Case{11, true}, Case{12, true},
                          Case{13, false}, Case{0xFF, false}}) {
        SCOPED_TRACE(int(c.stored));
        Record record;
        if (c.accepted) {
            Load({c.stored, 0x01}, [&](CArchive& ar) { record.Serialize(ar); });
            EXPECT_EQ(record.schema, c.stored);
            EXPECT_EQ(record.field, 0x01);
            continue;
        }
        EXPECT_TRUE(TestSupport::RefusedAsUnknownSchema({c.stored, 0x01}, [&](CArchive& ar) { record.Serialize(ar); }));
        EXPECT_EQ(record.field, 0xEE);
    }
}

TEST(ZKFFTest, CharactersAreOneAndTwoBytes) {
    char narrow = 'A';
    WCHAR wide = u'\x1234';
    // The wide character goes out low byte first: 0x1234 becomes 0x34, 0x12.
    EXPECT_EQ(Store([&](CArchive& ar) { ZKFF::Serialize(ar, narrow); ZKFF::Serialize(ar, wide); }),
              (Bytes{0x41, 0x34, 0x12}));

    char narrowRead = 0;
    WCHAR wideRead = 0;
    Load({0xE9, 0xFF, 0xFE}, [&](CArchive& ar) {
        ZKFF::Serialize(ar, narrowRead);
        ZKFF::Serialize(ar, wideRead);
    });
    // Where char is signed, 0xE9 would compare as -23 without the cast.
    EXPECT_EQ(BYTE(narrowRead), 0xE9);
    EXPECT_EQ(wideRead, u'\xFEFF');
}

TEST(ZKFFTest, ATruncatedCharacterIsTheEndOfTheFile) {
    WCHAR wide = 0;
    try {
        // Supplies one of the two bytes that a WCHAR needs.
        Load({0x41}, [&](CArchive& ar) { ZKFF::Serialize(ar, wide); });
        FAIL() << "read past the end";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
}

} // namespace
