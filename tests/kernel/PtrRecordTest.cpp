// Pointer records of classes the engine does not own: objects that fail to read are never left
// behind, counted or not, and a class without a display name is not written.
#include "kernel/ArchiveMaps.h"
#include "kernel/FactoryMap.h"
#include "kernel/PtrRecord.h"
#include "kernel/RefCount.h"
#include "support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <string>

using namespace Platform;
using TestSupport::Bytes;
using TestSupport::LongBytes;
using TestSupport::operator+;

namespace {

// Reads one int; counts the live objects of both kinds.
template <bool Counted>
class CRecord : public CObject {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    CRecord() { ++s_live; }
    ~CRecord() override { --s_live; }
    // Loading needs four bytes for the value; a record that ends sooner makes this throw after the
    // object has been constructed.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << m_value;
        else
            ar >> m_value;
    }
    std::int32_t m_value = 0;
    // One counter per instantiation, so the counted and the plain kind are checked separately.
    static inline int s_live = 0;
};
template <bool Counted>
constinit const CRuntimeClass CRecord<Counted>::s_runtimeClass =
    MakeRuntimeClass<CRecord<Counted>, CObject>(Counted ? "KernelTest::CCountedRecord" : "KernelTest::CPlainRecord", 1);

// Adds counting but no runtime class of its own, so it reports that of CRecord<true> and is
// counted in CRecord<true>::s_live.
class CCountedRecord : public CRecord<true>, public Kernel::CRefCount {};
using CPlainRecord = CRecord<false>;

const std::string c_plainName = "kernel plain record";
const std::string c_countedName = "kernel counted record";

class PtrRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before each test with a fresh factory; a name keeps its first one, so later calls
        // change nothing.
        Dynamic::CFactoryMap::Instance().AddFactory(c_plainName, std::make_shared<Dynamic::CFactory<CPlainRecord>>());
        Dynamic::CFactoryMap::Instance().AddFactory(c_countedName,
                                                    std::make_shared<Dynamic::CFactory<CCountedRecord>>());
        // The legacy record names its class by runtime class name, so the plain class must be
        // registered. The counted one is reached through its factory alone.
        RegisterRuntimeClass(CPlainRecord::s_runtimeClass);
    }
    void TearDown() override {
        EXPECT_EQ(CPlainRecord::s_live, 0);
        EXPECT_EQ(CRecord<true>::s_live, 0);
    }
};

// Builds a record up to its id; the caller appends the object's data. The name follows a single
// length byte, so it may have at most 255 characters: "kernel plain record" gives 19 and then its
// 19 characters.
Bytes NewRecord(const std::string& name, int id) {
    return Bytes{0x00, 0x80} + LongBytes(-1) + Bytes{BYTE(name.size())} + Bytes(name.begin(), name.end()) +
           LongBytes(id);
}

TEST_F(PtrRecordTest, ObjectsCutShortAreDestroyedAndForgotten) {
    const std::string legacy = "KernelTest::CPlainRecord";
    // Each case ends inside the object's four-byte value, with two, one and one bytes of it
    // present. The first two find the class by factory name, the third by its runtime class name,
    // whose length takes two bytes.
    const Bytes cases[] = {
        NewRecord(c_plainName, 1) + Bytes{0x01, 0x02},
        NewRecord(c_countedName, 1) + Bytes{0x01},
        Bytes{0xFF, 0xFF, 0x01, 0x00, BYTE(legacy.size()), 0x00} + Bytes(legacy.begin(), legacy.end()) + Bytes{0x07},
    };
    for (const Bytes& bytes : cases) {
        try {
            TestSupport::Load(bytes, [](CArchive& ar) {
                Persist::CPtrMap& map = *Persist::CArchiveMaps::Instance().GetMap(ar);
                // The map has to be inspected here, while the archive is still open. Throwing on
                // lets the outer handler check the cause.
                try {
                    Persist::ReadPtrRecord(ar, map, nullptr);
                } catch (const CArchiveException&) {
                    // The failed object is no longer there to be referred to.
                    EXPECT_EQ(map.GetPtr(1), nullptr);
                    EXPECT_EQ(map.GetLoadMapPtr(2), nullptr);
                    throw;
                }
            });
            // Reached when nothing was thrown, so a read that wrongly succeeds fails the test
            // instead of passing unnoticed.
            ADD_FAILURE() << "read";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        }
    }
}

TEST_F(PtrRecordTest, AnObjectWithoutDisplayNameIsNotWritten) {
    // This test needs the class to have no display name, so no other test in the program may give
    // it one.
    CPlainRecord record;
    try {
        TestSupport::Store([&](CArchive& ar) {
            Persist::WritePtrRecord(*Persist::CArchiveMaps::Instance().GetMap(ar), ar, &record);
        });
        ADD_FAILURE() << "written";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badClass);
    }
    // A name of 64 characters is refused with a logic_error, not the archive exception that a
    // failed write throws.
    EXPECT_THROW(Persist::RegisterDisplayName(CPlainRecord::s_runtimeClass, std::string(64, 'n')), std::logic_error);
}

} // namespace
