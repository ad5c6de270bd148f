/*
 * Checks the pointer maps that number objects for an archive, the hold an archive keeps on objects
 * it has loaded, and the factory map that makes objects by name. The map tests work on a bare
 * CPtrMap first, then on the maps CArchiveMaps keeps per archive, with CPtrMapsSession opening and
 * closing them in nested pairs. The fixture registers CShared and zeroes its live count before the
 * body runs, and afterwards expects the count back at zero, so a leaked reference fails the test
 * that caused it. LoadHoldTest adds a memory file holding one object written twice.
 */
#include "kernel/ArchiveMaps.h"
#include "kernel/FactoryMap.h"
#include "kernel/Ptr.h"
#include "kernel/PtrMap.h"
#include "kernel/PtrMapsSession.h"
#include "kernel/RefCount.h"
#include "win/Archive.h"
#include "win/MemFile.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Platform;
using namespace Persist;
using Kernel::CPtr;

namespace {

// Its constructor and destructor keep s_live, so a leak or an early free shows up as a wrong
// number. It combines CObject, which the archive needs, with CRefCount, which CPtr and the maps
// need.
class CShared : public CObject, public Kernel::CRefCount {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    CShared() { ++s_live; }
    ~CShared() override { --s_live; }
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << m_value;
        else
            ar >> m_value;
    }
    int m_value = 0;
    static inline int s_live = 0;
};
// constinit rejects a run-time initializer, so the class description is complete before any
// dynamic initialization can look at it.
constinit const CRuntimeClass CShared::s_runtimeClass = MakeRuntimeClass<CShared, CObject>("KernelTest::CShared", 1);

class PtrMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Lookups by the name "KernelTest::CShared" depend on this. It runs before every test of
        // the fixture, so registering the same class again has to be harmless.
        RegisterRuntimeClass(CShared::s_runtimeClass);
        CShared::s_live = 0;
    }
    // Runs after the locals of the test body are gone, so every CPtr and map declared there has
    // already released its objects.
    void TearDown() override { EXPECT_EQ(CShared::s_live, 0); }
};

TEST_F(PtrMapTest, StoreIdsStartAtOneAndGrow) {
    CPtrMap map;
    CPtr<CShared> a(new CShared), b(new CShared);
    EXPECT_EQ(map.GetStoreID(a), -1);
    EXPECT_EQ(map.AddStoreID(a), 1);
    // Reserves 2 without tying it to an object; the two-argument AddStoreID below binds it to b.
    // The next automatic id is therefore 3.
    const LONG next = map.TakeNextStoreID();
    EXPECT_EQ(next, 2);
    map.AddStoreID(b, next);
    EXPECT_EQ(map.GetStoreID(a), 1);
    EXPECT_EQ(map.GetStoreID(b), 2);
    EXPECT_EQ(map.AddStoreID(a), 3);  // a second record does not move the first id
    EXPECT_EQ(map.GetStoreID(a), 1);
}

TEST_F(PtrMapTest, LoadIdsAndTheLoadList) {
    auto* loaded = new CShared;
    Dynamic::CMFCFactory factory("KernelTest::CShared");
    {
        CPtrMap map;
        // The object starts uncounted and the map takes the first reference, so the raw pointer
        // needs no owner of its own.
        map.AddPtr(5, loaded);
        EXPECT_EQ(map.GetPtr(5), loaded);
        EXPECT_EQ(map.GetPtr(6), nullptr);
        EXPECT_EQ(loaded->GetRefCount(), 1);  // held by the map

        EXPECT_EQ(map.GetLoadMapPtrCount(), 1);  // the null entry
        EXPECT_EQ(map.GetLoadMapPtr(0), nullptr);
        // Factories and objects share one index sequence: 0 is the null entry, 1 the factory, 2
        // the object. Asking an entry for the other sort gives null, as does an index outside the
        // list, here 3 and -1.
        map.AppendLoadMapPtr(&factory);
        map.AppendLoadMapPtr(loaded);
        EXPECT_EQ(map.GetLoadMapPtrCount(), 3);
        EXPECT_EQ(map.GetLoadMapFactory(1), &factory);
        EXPECT_EQ(map.GetLoadMapPtr(1), nullptr);
        EXPECT_EQ(map.GetLoadMapPtr(2), loaded);
        EXPECT_EQ(map.GetLoadMapFactory(2), nullptr);
        EXPECT_EQ(map.GetLoadMapPtr(3), nullptr);
        EXPECT_EQ(map.GetLoadMapPtr(-1), nullptr);
    }
    // Nobody adopted it: it went with the map.
    EXPECT_EQ(CShared::s_live, 0);
}

TEST_F(PtrMapTest, AnAdoptedObjectOutlivesTheMap) {
    CPtr<CShared> kept;
    {
        CPtrMap map;
        auto* loaded = new CShared;
        map.AddPtr(1, loaded);
        // Raises the count to two; the map's destructor takes back its one, which leaves the
        // reference of kept.
        kept = loaded;
    }
    EXPECT_EQ(kept->GetRefCount(), 1);
}

TEST_F(PtrMapTest, NestedSessionsShareTheOuterMaps) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    CPtr<CShared> object(new CShared);
    {
        CPtrMapsSession outer(ar);
        CPtrMap* map = CArchiveMaps::Instance().GetMap(ar);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(outer.GetMap(), map);
        map->AddStoreID(object);
        {
            // Joins the maps the outer session opened, so the id given there is still known. Its
            // end undoes just its own opening; the maps go when the outer session ends.
            CPtrMapsSession inner(ar);
            EXPECT_EQ(inner.GetMap(), map);
            EXPECT_EQ(inner.GetMap()->GetStoreID(object), 1);
        }
        ASSERT_TRUE(CArchiveMaps::Instance().HasMap(ar));
        EXPECT_EQ(CArchiveMaps::Instance().GetMap(ar)->GetStoreID(object), 1);
    }
    EXPECT_FALSE(CArchiveMaps::Instance().HasMap(ar));
    {
        CPtrMapsSession again(ar);  // a new session on the archive starts afresh
        EXPECT_EQ(again.GetMap()->GetStoreID(object), -1);
    }
}

TEST_F(PtrMapTest, OpenAndClosePairsNestLikeSessions) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    CArchiveMaps& maps = CArchiveMaps::Instance();
    maps.Open(ar);
    // The second opening nests in the first, so one Close leaves the map in place and the next
    // removes it.
    maps.Open(ar);
    maps.Close(ar);
    EXPECT_TRUE(maps.HasMap(ar));
    maps.Close(ar);
    EXPECT_FALSE(maps.HasMap(ar));
    maps.Close(ar);  // one too many does nothing
}

TEST_F(PtrMapTest, MapsGoWhenTheArchiveCloses) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    CPtrMap* made = CArchiveMaps::Instance().GetMap(ar);  // outside any session
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(CArchiveMaps::Instance().GetMap(ar), made);
    // A session begun after the map was made takes that map over instead of starting a new one.
    CPtrMapsSession session(ar);
    EXPECT_EQ(session.GetMap(), made);
    // The session is still in scope here, so its destructor later runs for an archive whose maps
    // are already gone.
    ar.Close();
    EXPECT_FALSE(CArchiveMaps::Instance().HasMap(ar));
    EXPECT_EQ(CArchiveMaps::Instance().GetMap(ar), nullptr);  // a closed archive has none
}

TEST_F(PtrMapTest, ASessionOutlivingItsArchiveLeavesOtherArchivesAlone) {
    CMemFile file;
    auto first = std::make_unique<CArchive>(&file, CArchive::store);
    // Held by unique_ptr so that the archive can be destroyed before its session, which plain
    // scoping would not allow in this order.
    auto stale = std::make_unique<CPtrMapsSession>(*first);
    first.reset();  // the maps go with the archive
    CMemFile other;
    CArchive second(&other, CArchive::store);  // may well take the same address
    CPtrMapsSession live(second);
    // Ending the stale session must not count as a Close for second, whose maps the live session
    // still needs.
    stale.reset();
    EXPECT_TRUE(CArchiveMaps::Instance().HasMap(second));
}

// ---- the archive's load hold ---------------------------------------------------------------

class LoadHoldTest : public PtrMapTest {
protected:
    void SetUp() override {
        // Comes first because it registers the class and zeroes the count before an object is
        // made. That object dies when this function returns, so the test body begins with s_live
        // at 0.
        PtrMapTest::SetUp();
        CPtr<CShared> object(new CShared);
        object->m_value = 42;
        CArchive ar(&m_file, CArchive::store);
        ar.WriteObject(object);
        ar.WriteObject(object);  // a back-reference
        // Closed before the rewind, so that the file is complete and the loading archive starts at
        // its first byte.
        ar.Close();
        m_file.SeekToBegin();
    }
    CMemFile m_file;
};

TEST_F(LoadHoldTest, ABackReferenceNeverReachesAFreedObject) {
    CArchive ar(&m_file, CArchive::load);
    auto* first = static_cast<CShared*>(ar.ReadObject(RuntimeClassOf<CShared>()));
    ASSERT_NE(first, nullptr);
    // This one reference is the archive's hold; the caller has not taken any yet.
    EXPECT_EQ(first->GetRefCount(), 1);
    // Adopting takes the count from one to two, and letting go returns it to the archive's one.
    CPtr<CShared> adopted(first);
    adopted = nullptr;  // without the hold this would free it
    EXPECT_EQ(CShared::s_live, 1);
    auto* second = static_cast<CShared*>(ar.ReadObject(RuntimeClassOf<CShared>()));
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->m_value, 42);
    ar.Close();
    EXPECT_EQ(CShared::s_live, 0);  // nobody kept it
}

TEST_F(LoadHoldTest, AnAdoptedObjectSurvivesTheClose) {
    CPtr<CShared> kept;
    {
        CArchive ar(&m_file, CArchive::load);
        kept = static_cast<CShared*>(ar.ReadObject(RuntimeClassOf<CShared>()));
    }
    // By now the archive has been destroyed and has dropped its hold, so the count below is that
    // of kept alone.
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetRefCount(), 1);
    EXPECT_EQ(kept->m_value, 42);
}

// ---- the factory map ---------------------------------------------------------------------

TEST_F(PtrMapTest, FactoryMapMakesObjectsByAnyOfTheirNames) {
    // Instance() is shared by other tests and nothing here takes the names out again, so they must
    // not be used elsewhere for different factories.
    Dynamic::CFactoryMap& factories = Dynamic::CFactoryMap::Instance();
    auto factory = std::make_shared<Dynamic::CFactory<CShared>>();
    EXPECT_EQ(factories.AddFactory("KernelTest::Shared", factory), factory.get());
    factories.AddFactory("class KernelTest::Shared", factory);
    // A name keeps its first factory.
    EXPECT_EQ(factories.AddFactory("KernelTest::Shared", std::make_shared<Dynamic::CFactory<CShared>>()),
              factory.get());
    EXPECT_EQ(factories.GetFactory("class KernelTest::Shared"), factory.get());
    EXPECT_EQ(factories.GetFactory("KernelTest::Unknown"), nullptr);
    EXPECT_EQ(factories.CreateObject("KernelTest::Unknown"), nullptr);
    EXPECT_EQ(factories.AddFactory("", factory), nullptr);

    // A plain factory is owned by the map and may be given again under another name.
    auto* plain = new Dynamic::CFactory<CShared>;
    EXPECT_EQ(factories.AddFactory("KernelTest::Plain", plain), plain);
    EXPECT_EQ(factories.AddFactory("KernelTest::PlainToo", plain), plain);
    // The name is taken, so the answer is the factory already there and not the one passed in. A
    // caller has to use the returned pointer.
    EXPECT_EQ(factories.AddFactory("KernelTest::Shared", plain), factory.get());

    // CreateObject answers a base pointer; the cast checks the class made, and a wrong one would
    // arrive as null.
    CPtr<CShared> made(dynamic_cast<CShared*>(factories.CreateObject("KernelTest::Shared")));
    ASSERT_NE(made, nullptr);

    // Finds the class through the runtime class registry instead of the factory map, so it relies
    // on the registration in SetUp and answers null for a name not registered.
    Dynamic::CMFCFactory byRuntimeClass("KernelTest::CShared");
    CPtr<CShared> fromRegistry(dynamic_cast<CShared*>(byRuntimeClass.CreateObject()));
    EXPECT_NE(fromRegistry, nullptr);
    EXPECT_EQ(Dynamic::CMFCFactory("KernelTest::NotRegistered").CreateObject(), nullptr);
}

} // namespace
