/*
 * Checks the small helpers that archive code uses for schema numbers and one-byte values. Record
 * calls SerializeSchema in one of three forms and then moves a single field, as a real class
 * would. The tests store and load it around the limits of each form, then try ints, bools and
 * enumerators as bytes, and finally look at the exception for an unknown schema.
 */
#include "attributes/Persistence.h"
#include "win/MemFile.h"

#include "base/Strings.h"
#include "support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Vantri;

namespace {

using TestSupport::Bytes;
using TestSupport::Load;
using TestSupport::Store;

// The schema forms as a class uses them: the check, then one field.
enum class Form { LowestCurrent, Reference, LowestCurrentHighest };

struct Record {
    Form form;
    int schema = -1;
    // An initial value that no test stores, so finding it after a refused load shows that the
    // field was never read.
    BYTE field = 0xEE;

    void Serialize(CArchive& ar) {
        switch (form) {
        case Form::LowestCurrent: schema = SerializeSchema(ar, 10, 12); break;
        // The argument is both the schema to write and the highest one accepted, and loading
        // overwrites it with the stored byte. There is no lower limit, so 0 passes.
        case Form::Reference: schema = 11; SerializeSchema(ar, schema); break;
        // Writes 11 but reads up to 13, so records newer than the one this form stores are still
        // accepted.
        case Form::LowestCurrentHighest: schema = SerializeSchema(ar, 10, 11, 13); break;
        }
        if (ar.IsStoring())
            ar << field;
        else
            ar >> field;
    }
};

TEST(SerializeSchemaTest, StoringWritesTheCurrentSchemaAsOneByte) {
    for (const auto& [form, expected] : {std::pair{Form::LowestCurrent, BYTE(12)}, std::pair{Form::Reference, BYTE(11)},
                                         std::pair{Form::LowestCurrentHighest, BYTE(11)}}) {
        Record record{form};
        record.field = 0x5A;
        EXPECT_EQ(Store([&](CArchive& ar) { record.Serialize(ar); }), (Bytes{expected, 0x5A}));
        EXPECT_EQ(record.schema, expected);
    }
}

TEST(SerializeSchemaTest, LoadingRefusesASchemaOutOfRangeBeforeAnyField) {
    struct Case {
        Form form;
        BYTE stored;
        bool accepted;
    };
    const Case cases[] = {
        {Form::LowestCurrent, 9, false},         {Form::LowestCurrent, 10, true},
        {Form::LowestCurrent, 12, true},         {Form::LowestCurrent, 13, false},
        {Form::Reference, 0, true},              {Form::Reference, 11, true},
        {Form::Reference, 12, false},            {Form::LowestCurrentHighest, 9, false},
        {Form::LowestCurrentHighest, 13, true},  {Form::LowestCurrentHighest, 14, false},
        {Form::LowestCurrent, 0xFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "form " << int(c.form) << ", byte " << int(c.stored));
        Record record{c.form};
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

TEST(SerializeAsByteTest, IntsKeepTheirLowByteAndReadBackZeroExtended) {
    struct Case {
        int value;
        BYTE stored;
    };
    // 300 is 0x12C and keeps 0x2C, which reads back as 44; -1 is stored as 0xFF and reads back as
    // 255. Storing must not alter the variable itself.
    for (const Case& c : {Case{300, 0x2C}, Case{-1, 0xFF}, Case{0, 0x00}, Case{255, 0xFF}, Case{256, 0x00}}) {
        SCOPED_TRACE(c.value);
        int value = c.value;
        EXPECT_EQ(Store([&](CArchive& ar) { SerializeAsByte(ar, value); }), Bytes{c.stored});
        EXPECT_EQ(value, c.value);
        // Starts negative so that the upper bytes are set; the result is right only if loading
        // clears them.
        int read = -7;
        Load({c.stored}, [&](CArchive& ar) { SerializeAsByte(ar, read); });
        EXPECT_EQ(read, c.stored);
    }
}

namespace Kind {
enum Type : int { First = 0, Big = 300 };
}

TEST(SerializeAsByteTest, BoolsAndEnumeratorsAreOneByteToo) {
    bool yes = true;
    bool no = false;
    Kind::Type big = Kind::Big;
    EXPECT_EQ(Store([&](CArchive& ar) {
                  SerializeAsByte(ar, yes);
                  SerializeAsByte(ar, no);
                  SerializeAsByte(ar, big);
              }),
              (Bytes{0x01, 0x00, 0x2C}));

    bool anyNonZero = false;
    Kind::Type kind = Kind::Big;
    // 0x80 has its lowest bit clear, so it is true only if the whole byte is tested. The
    // enumerator starts at 300 and must end at 254, with no upper bits left over.
    Load({0x80, 0xFE}, [&](CArchive& ar) {
        SerializeAsByte(ar, anyNonZero);
        SerializeAsByte(ar, kind);
    });
    EXPECT_TRUE(anyNonZero);
    EXPECT_EQ(int(kind), 254);
}

TEST(ThrowUnknownSchemaTest, ThrowsBadSchemaCarryingTheText) {
    try {
        ThrowUnknownSchema();
    } catch (const CArchiveException& e) {
        // 7 is the value of CArchiveException::badSchema in MFC.
        EXPECT_EQ(e.m_cause, 7);
        EXPECT_EQ(e.m_strFileName, CString(u"Unknown schema"));
        EXPECT_EQ(e.GetErrorText().Find(u"Unknown schema"), 0);
        // Leaves the test after a successful catch; the failure below is reached only when nothing
        // was thrown.
        return;
    }
    FAIL() << "returned";
}

} // namespace
