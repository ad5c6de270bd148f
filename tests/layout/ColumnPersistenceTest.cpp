// The column's stored forms: pointer records (written by hand here, byte for byte), the column
// record of schemas 10 to 12, crafted and legacy records, the names records carry and the
// property form.
#include "layout/Column.h"
#include "layout/Layout.h"

#include "kernel/ClassProperty.h"
#include "kernel/FactoryMap.h"
#include "kernel/PtrRecord.h"
#include "support/ArchiveBytes.h"
#include "support/PropertyNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace LayoutTest {
namespace {

using namespace Vantri;
using Kernel::CClassPropertyNode;
using Kernel::CPtr;
using TestSupport::Bytes;
using TestSupport::LongBytes;
using TestSupport::operator+;

// Gives the bare characters, with no length and no terminator, so each caller writes the length in
// front in the width its record form needs.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Box(int left, int top, int right, int bottom) { return LongBytes(left) + LongBytes(top) + LongBytes(right) + LongBytes(bottom); }

// Schema 12, no client data, no shapes, the empty box, the origin (0, 0), not single-line-only.
const Bytes c_defaultRecord = Bytes{0x0C, 0x00} + LongBytes(0) + Box(0, 0, 0, 0) + LongBytes(0) + LongBytes(0) + Bytes{0x00};
// The tag 0x8000, low byte first; it opens each pointer record in the kernel form, whether a new
// object, a reference or null.
const Bytes c_kernelTag = {0x00, 0x80};
// The -1 stands where a reference would have its id and announces a class name. The name follows a
// one-byte length: "class Vantri::CColumn" is 21 characters, so renaming the class means changing
// the 21 as well.
const Bytes c_newColumn = c_kernelTag + LongBytes(-1) + Bytes{21} + Text("class Vantri::CColumn");

// The new object's id comes after the class name and before its data. Later records name the
// object by that id, so ids within one archive must differ and must not be 0.
Bytes NewColumnRecord(int id, const Bytes& record = c_defaultRecord) { return c_newColumn + LongBytes(id) + record; }

CPtr<CColumn> NewColumn() { return new CColumn(); }

// Reads count column records; -1 when all went well, else the archive exception's cause.
int CauseOfReading(const Bytes& bytes, int count, std::vector<CPtr<CColumn>>* read = nullptr) {
    try {
        TestSupport::Load(bytes, [&](CArchive& ar) {
            for (int i = 0; i < count; ++i) {
                CColumn* column = nullptr;
                ar >> column;
                // The pointer is taken while the archive is still open, so the column has an owner
                // here before the archive lets go of it. Columns read before a failure stay in the
                // vector.
                if (read != nullptr)
                    read->emplace_back(column);
            }
        });
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return -1;
}

TEST(ColumnPersistenceTest, ADefaultColumnASecondReferenceAndNullAsPointerRecords) {
    const CPtr<CColumn> column = NewColumn();
    // Only the first record carries the column. The second is the tag and id 1, six bytes in all,
    // and null is the same form with id 0.
    const Bytes expected = NewColumnRecord(1) + c_kernelTag + LongBytes(1) + c_kernelTag + LongBytes(0);
    EXPECT_EQ(TestSupport::Store([&](CArchive& ar) { ar << column.get() << column.get() << static_cast<CColumn*>(nullptr); }),
              expected);

    std::vector<CPtr<CColumn>> read;
    EXPECT_EQ(CauseOfReading(expected, 3, &read), -1);
    ASSERT_NE(read[0], nullptr);
    // The reference must give back the same object, not an equal copy; the count of 2 below rests
    // on this.
    EXPECT_EQ(read[0], read[1]);
    EXPECT_EQ(read[2], nullptr);
    EXPECT_EQ(read[0]->GetLayout(), nullptr);
    // The archive has closed: only the pointers here hold the column.
    EXPECT_EQ(read[0]->GetRefCount(), 2);
}

TEST(ColumnPersistenceTest, EveryFieldOfSchema12AndOnlyTheHostsShapes) {
    const CPtr<CColumn> column = NewColumn();
    column->SetFlowBoxNoUncompose(CRect(10, 20, 110, 220));
    column->SetArtisticOriginNoUncompose(CPoint(-5, 7));
    column->SetIsSingleLineOnly(true);
    // The bottom edge is made from the source, so the shape that survives can be recognised: the
    // rectangle (1, 2, 3, 4) read back below is the one whose source has the value 1, Host.
    for (const auto source : {WrapSource::NotePlacement, WrapSource::Host, WrapSource::PlaceHolderObject}) {
        const CPtr<CWrapShape> shape = new CWrapShapeCopy(CRect(1, 2, 3, int(source) + 3));
        shape->SetSource(source);
        column->AddWrapShape(shape.get());
    }
    const Bytes stored = TestSupport::Store([&](CArchive& ar) { column->Serialize(ar); });
    // The schema takes two bytes and the shape count four. The count is 1 although three shapes
    // were added, because shapes from the other sources are left out when storing.
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 6), (Bytes{0x0C, 0x00} + LongBytes(1)));
    // The last 25 bytes are the box (16), the origin (8) and the flag (1). The shape's own record
    // lies between these and the first six bytes and is checked only by reading it back.
    EXPECT_EQ(Bytes(stored.end() - 25, stored.end()), Box(10, 20, 110, 220) + LongBytes(-5) + LongBytes(7) + Bytes{0x01});

    const CPtr<CColumn> read = NewColumn();
    // A shape already in the column must be replaced by the stored ones; if reading appended,
    // wsize() would be 2.
    read->AddWrapShape(new CWrapShapeCopy(CRect(0, 0, 9, 9)));
    TestSupport::Load(stored, [&](CArchive& ar) { read->Serialize(ar); });
    ASSERT_EQ(read->wsize(), 1);
    EXPECT_EQ(read->wbegin()->get()->GetPolyPolygonBBox(), CRect(1, 2, 3, 4));
    EXPECT_EQ(read->GetFlowBox(), CRect(10, 20, 110, 220));
    EXPECT_EQ(read->GetArtisticOrigin(), CPoint(-5, 7));
    EXPECT_TRUE(read->IsSingleLineOnly());
}

TEST(ColumnPersistenceTest, OlderSchemasTakeTheOriginFromTheBoxAndKeepTheSingleLineFlag) {
    struct Case {
        Bytes record;
        CPoint origin;
    };
    // Schema 10 ends after the box, so the origin becomes the box's top left corner, (10, 20).
    // Schema 11 adds an origin of its own, here (5, 6), which wins over the corner. Neither has
    // the flag byte that ends a schema 12 record.
    const Case cases[] = {
        {Bytes{0x0A, 0x00} + LongBytes(0) + Box(10, 20, 110, 220), CPoint(10, 20)},
        {Bytes{0x0B, 0x00} + LongBytes(0) + Box(10, 20, 110, 220) + LongBytes(5) + LongBytes(6), CPoint(5, 6)},
    };
    for (const Case& c : cases) {
        const CPtr<CColumn> column = NewColumn();
        // Set to true because a new column has false: only so does the test show that a record
        // without the flag leaves it alone rather than resetting it.
        column->SetIsSingleLineOnly(true);
        TestSupport::Load(c.record, [&](CArchive& ar) { column->Serialize(ar); });
        EXPECT_EQ(column->GetFlowBox(), CRect(10, 20, 110, 220)) << int(c.record[0]);
        EXPECT_EQ(column->GetArtisticOrigin(), c.origin) << int(c.record[0]);
        EXPECT_TRUE(column->IsSingleLineOnly()) << int(c.record[0]);
    }
    const CPtr<CColumn> column = NewColumn();
    // 9 and 13 lie just outside the accepted range of 10 to 12. The result lists the schemas that
    // were let through, so an empty list means all four were refused.
    EXPECT_EQ(TestSupport::SchemasNotRefused(c_defaultRecord, {0, 9, 13, 0xFF},
                                             [&](CArchive& ar) { column->Serialize(ar); }),
              std::vector<int>{});
}

TEST(ColumnPersistenceTest, DamagedColumnRecordsChangeNothing) {
    const Bytes cases[] = {
        Bytes{0x0C, 0x00} + LongBytes(-1),                            // a negative shape count
        Bytes{0x0C, 0x00} + LongBytes(1) + Bytes{0x00, 0x00},         // a null shape
        Bytes{0x0C, 0x00} + LongBytes(0) + Box(1, 2, 3, 4) + LongBytes(5),  // cut in the origin
    };
    for (const Bytes& bytes : cases) {
        const CPtr<CColumn> column = NewColumn();
        // This box differs from the empty default and from the (1, 2, 3, 4) in the cut record.
        // That record holds a complete box before it breaks off, so a reader that assigned fields
        // as it went would fail here; the column may change only once the whole record has been
        // read.
        column->SetFlowBoxNoUncompose(CRect(7, 7, 8, 8));
        column->AddWrapShape(new CWrapShapeCopy(CRect(0, 0, 9, 9)));
        EXPECT_THROW(TestSupport::Load(bytes, [&](CArchive& ar) { column->Serialize(ar); }), CArchiveException);
        EXPECT_EQ(column->GetFlowBox(), CRect(7, 7, 8, 8));
        EXPECT_EQ(column->wsize(), 1);
    }
}

// A class the factory map knows that is no column.
class CNotAColumn : public CObject, public Kernel::CRefCount {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
};
// constinit makes the compiler reject any initialiser that would run at startup, so the runtime
// class is ready before dynamic initialisation begins.
constinit const CRuntimeClass CNotAColumn::s_runtimeClass =
    MakeRuntimeClass<CNotAColumn, CObject>("LayoutTest::CNotAColumn", 1);

TEST(ColumnPersistenceTest, CraftedPointerRecords) {
    // This must come before the cases are read: without the factory the name would count as
    // unknown and give genericException instead of the expected badClass. The map is shared by the
    // process and nothing here takes the entry out again.
    Dynamic::CFactoryMap::Instance().AddFactory("class LayoutTest::CNotAColumn",
                                                std::make_shared<Dynamic::CFactory<CNotAColumn>>());
    const auto kernelRecord = [](const std::string& name, int newId) {
        return c_kernelTag + LongBytes(-1) + Bytes{BYTE(name.size())} + Text(name) + LongBytes(newId);
    };
    // The legacy form has four 0xFF bytes, a two-byte length and the name, with no id: later
    // records refer to list positions instead.
    const auto legacyClass = [](const std::string& name) {
        return Bytes{0xFF, 0xFF, 0xFF, 0xFF, BYTE(name.size()), 0x00} + Text(name);
    };
    const Bytes whole = NewColumnRecord(1);
    struct Case {
        const char* what;
        Bytes bytes;
        // With more than one read, the earlier records fill the list that the last one refers to
        // or clashes with.
        int reads;
        int cause;  // -1: read
    };
    // In the legacy records classes and objects share one list, counted from 1. The first column
    // puts its class at 1 and itself at 2. So 0x8001, with the high bit set, makes another object
    // of class 1, and 0x0002 refers back to the first column. Swapping the kinds, 0x0001 as an
    // object or 0x8002 as a class, gives badClass; positions 5 and 9 are beyond the list and give
    // badIndex.
    const Case cases[] = {
        {"an unknown name", kernelRecord("class Vantri::CBogus", 1) + c_defaultRecord, 1,
         CArchiveException::genericException},
        {"a name of 64 characters", c_kernelTag + LongBytes(-1) + Bytes{64} + Bytes(64, 'A'), 1,
         CArchiveException::badClass},
        {"an id stored under nothing", c_kernelTag + LongBytes(7), 1, CArchiveException::genericException},
        {"the same new id twice", NewColumnRecord(1) + NewColumnRecord(1), 2, CArchiveException::genericException},
        {"a new id of 0", NewColumnRecord(0), 1, CArchiveException::genericException},
        {"a cut record", Bytes(whole.begin(), whole.end() - 1), 1,
         CArchiveException::endOfFile},
        {"tag 0x7FFE while the load list is short",
         Bytes{0xFE, 0x7F} + Bytes(c_newColumn.begin() + 2, c_newColumn.end()) + LongBytes(1) + c_defaultRecord, 1, -1},
        {"a registered name of another class", kernelRecord("class LayoutTest::CNotAColumn", 1), 1,
         CArchiveException::badClass},
        {"a legacy column and a reference to it",
         legacyClass("CColumn") + c_defaultRecord + Bytes{0x01, 0x80} + c_defaultRecord + Bytes{0x02, 0x00}, 3, -1},
        {"a legacy class of another kind", legacyClass("Vantri::CLayout"), 1, CArchiveException::badClass},
        {"a legacy class unknown", legacyClass("CNoSuchColumn"), 1, CArchiveException::badClass},
        {"a legacy name of 64 characters", legacyClass(std::string(64, 'C')), 1, CArchiveException::badClass},
        {"a legacy class where an object belongs", legacyClass("CColumn") + c_defaultRecord + Bytes{0x01, 0x00}, 2,
         CArchiveException::badClass},
        {"a legacy object where a class belongs", legacyClass("CColumn") + c_defaultRecord + Bytes{0x02, 0x80}, 2,
         CArchiveException::badClass},
        {"a legacy object past the list", Bytes{0x05, 0x00}, 1, CArchiveException::badIndex},
        {"a legacy class past the list", Bytes{0xFF, 0x7F} + LongBytes(int(0x80000009u)), 1, CArchiveException::badIndex},
    };
    for (const Case& c : cases) {
        std::vector<CPtr<CColumn>> read;
        EXPECT_EQ(CauseOfReading(c.bytes, c.reads, &read), c.cause) << c.what;
        // A failing case can leave the vector empty, and front() on an empty vector is undefined,
        // so only cases expected to succeed look at it.
        if (c.cause == -1) {
            EXPECT_NE(read.front(), nullptr) << c.what;
        }
    }
    // Names read from a file were only looked up.
    EXPECT_EQ(Dynamic::CFactoryMap::Instance().GetFactory("CNoSuchColumn"), nullptr);
}

TEST(ColumnPersistenceTest, DirectionsAreChecked) {
    try {
        TestSupport::Store([](CArchive& ar) {
            CColumn* column = nullptr;
            ar >> column;
        });
        // Reached only if nothing was thrown; without it a missing direction check would pass
        // unnoticed.
        ADD_FAILURE() << "read from a storing archive";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
    }
    const CPtr<CColumn> column = NewColumn();
    try {
        // No bytes are needed, since the write has to be refused for its direction alone.
        TestSupport::Load(Bytes{}, [&](CArchive& ar) { ar << column.get(); });
        ADD_FAILURE() << "wrote to a loading archive";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
    }
}

TEST(ColumnPersistenceTest, OneFactoryUnderThreeNamesAndAFixedDisplayName) {
    Dynamic::CFactoryMap& map = Dynamic::CFactoryMap::Instance();
    const Dynamic::IFactory* factory = map.GetFactory("Vantri::CColumn");
    ASSERT_NE(factory, nullptr);
    // Pointers are compared, so the three names must lead to one factory object and not to three
    // alike.
    EXPECT_EQ(map.GetFactory("class Vantri::CColumn"), factory);
    EXPECT_EQ(map.GetFactory("CColumn"), factory);
    const CPtr<CColumn> made(DynamicDownCast<CColumn>(map.CreateObject("CColumn")));
    EXPECT_NE(made, nullptr);
    // The display name is the one that pointer records carry, as in c_newColumn, while the runtime
    // class itself keeps the short name. Changing the display name would change the stored form.
    EXPECT_EQ(Persist::GetDisplayName(RuntimeClassOf<CColumn>()), "class Vantri::CColumn");
    EXPECT_STREQ(RuntimeClassOf<CColumn>()->m_lpszClassName, "CColumn");
}

// ---- the property form ---------------------------------------------------------------------------

using TestSupport::ValueNames;

TEST(ColumnPersistenceTest, PropertiesWriteTheOriginAndTheFlagOnlyWhenTheyTell) {
    const CPtr<CColumn> column = NewColumn();
    column->SetFlowBoxNoUncompose(CRect(10, 20, 110, 220));
    // The origin equals the box's corner, which is its default, and the flag is still false, so
    // the box alone is written.
    column->SetArtisticOriginNoUncompose(CPoint(10, 20));
    CClassPropertyNode plain(u"column");
    EXPECT_TRUE(column->GetProperties(&plain));
    EXPECT_EQ(ValueNames(plain), std::vector<std::string>{"FlowBox"});

    CClassPropertyNode all(u"column");
    // Asking for all values writes the defaults too, in the same order as when they differ.
    all.SetWantsAllValues(true);
    column->GetProperties(&all);
    EXPECT_EQ(ValueNames(all), (std::vector<std::string>{"FlowBox", "ArtisticOrigin", "IsSingleLineOnly"}));

    column->SetArtisticOriginNoUncompose(CPoint(60, 30));
    column->SetIsSingleLineOnly(true);
    CClassPropertyNode node(u"column");
    column->GetProperties(&node);
    EXPECT_EQ(ValueNames(node), (std::vector<std::string>{"FlowBox", "ArtisticOrigin", "IsSingleLineOnly"}));
    const CPtr<CColumn> read = NewColumn();
    EXPECT_TRUE(read->SetProperties(&node));
    EXPECT_EQ(read->GetFlowBox(), CRect(10, 20, 110, 220));
    EXPECT_EQ(read->GetArtisticOrigin(), CPoint(60, 30));
    EXPECT_TRUE(read->IsSingleLineOnly());
}

TEST(ColumnPersistenceTest, AbsentPropertiesFallBackOnlyWhenAsked) {
    for (const bool reset : {true, false}) {
        const CPtr<CColumn> column = NewColumn();
        column->SetFlowBoxNoUncompose(CRect(1, 1, 5, 5));
        // (3, 3) is the corner of neither the old box nor the new one, so an origin that was kept
        // can be told from one derived from a box.
        column->SetArtisticOriginNoUncompose(CPoint(3, 3));
        column->SetIsSingleLineOnly(true);
        CClassPropertyNode node(u"column");
        node.SetResetMissing(reset);
        // Only the box is supplied; the origin and the flag are the missing properties whose
        // handling depends on reset.
        node.WriteValue(u"FlowBox", CVariant(CRect(10, 20, 30, 40)));
        column->SetProperties(&node);
        EXPECT_EQ(column->GetFlowBox(), CRect(10, 20, 30, 40)) << reset;
        // The default origin is the corner of the box just read.
        EXPECT_EQ(column->GetArtisticOrigin(), reset ? CPoint(10, 20) : CPoint(3, 3)) << reset;
        // With reset the flag falls back to false; without it the true set above stays, hence the
        // negation.
        EXPECT_EQ(column->IsSingleLineOnly(), !reset) << reset;
    }
}

} // namespace
} // namespace LayoutTest
