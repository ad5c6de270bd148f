/*
 * Pins down the ownership rules of CRefCount and CPtr and of the classes built on them: immutable
 * values, copy-on-write pointers and cached hashes. An object starts uncounted, a CPtr adds and
 * drops references, and the release that reaches zero destroys it. The helper classes count live
 * instances, seals or hash computations, which makes an extra copy, a leak or a needless
 * recomputation visible as a number. Two tests run the counting on two threads at once.
 */
#include "kernel/CachedHash.h"
#include "kernel/IsImmutable.h"
#include "kernel/Ptr.h"
#include "kernel/RefCount.h"
#include "kernel/ValuePtr.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Kernel;

namespace {

// Counts its live instances, so a test sees exactly when one is destroyed.
class CTracked : public CRefCount {
public:
    CTracked() { ++s_live; }
    // A copy is one more live instance. The implicit constructor would not count it, and s_live
    // would go below zero when the copy is destroyed.
    CTracked(const CTracked& other) : CRefCount(other) { ++s_live; }
    CTracked& operator=(const CTracked&) = default;
    ~CTracked() override { --s_live; }
    static inline int s_live = 0;
};

class RefCountTest : public ::testing::Test {
protected:
    void SetUp() override { CTracked::s_live = 0; }
    // Members and locals of the test body are gone by now, so a positive count is a leak and a
    // negative one a double destruction.
    void TearDown() override { EXPECT_EQ(CTracked::s_live, 0); }
};

TEST_F(RefCountTest, StartsAtZeroAndTheReleaseThatReachesZeroDestroys) {
    auto* object = new CTracked;
    // Nobody owns a new object yet; until an AddRef or a CPtr takes it, no release will free it.
    EXPECT_EQ(object->GetRefCount(), 0);
    object->AddRef();
    object->AddRef();
    object->Release();
    EXPECT_EQ(CTracked::s_live, 1);
    object->Release();
    EXPECT_EQ(CTracked::s_live, 0);
}

TEST_F(RefCountTest, ReleaseOfSeveralDropsThemAtOnce) {
    auto* object = new CTracked;
    for (int i = 0; i < 5; ++i)
        object->AddRef();
    object->Release(3);
    EXPECT_EQ(object->GetRefCount(), 2);
    // Zero and negative amounts are ignored: subtracting -4 would have raised the count from 2 to
    // 6.
    object->Release(0);
    object->Release(-4);
    EXPECT_EQ(object->GetRefCount(), 2);
    object->Release(2);
    EXPECT_EQ(CTracked::s_live, 0);
}

TEST_F(RefCountTest, ReleaseNoDelNeverDestroys) {
    auto* object = new CTracked;
    object->AddRef();
    // Brings the count to zero but leaves the object alive, so whoever receives it has to adopt it
    // or it leaks.
    object->ReleaseNoDel();
    EXPECT_EQ(CTracked::s_live, 1);
    EXPECT_EQ(object->GetRefCount(), 0);
    // Handed on uncounted, the object is adopted again later.
    CPtr<CTracked> adopted(object);
    EXPECT_EQ(object->GetRefCount(), 1);
}

TEST_F(RefCountTest, CopiesStartUncountedAndAssignmentKeepsTheCount) {
    CPtr<CTracked> original(new CTracked);
    CPtr<CTracked> extra = original;
    CPtr<CTracked> copy(new CTracked(*original));
    EXPECT_EQ(copy->GetRefCount(), 1);
    *copy = *original;
    // Had the assignment copied the count of 2, the copy would outlive its one holder and leak.
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(original->GetRefCount(), 2);
}

TEST_F(RefCountTest, CountsStayExactUnderTwoThreads) {
    CPtr<CTracked> shared(new CTracked);
    // Each round makes two AddRef and Release pairs, so the two threads together make 400000. With
    // updates that are not atomic some would get lost, and the final count would differ from 1.
    constexpr int rounds = 100000;
    auto work = [&] {
        for (int i = 0; i < rounds; ++i) {
            CPtr<CTracked> local = shared;  // AddRef
            local->AddRef();
            local->Release();
        }  // Release
    };
    std::thread first(work);
    std::thread second(work);
    first.join();
    second.join();
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_EQ(CTracked::s_live, 1);
}

TEST_F(RefCountTest, TheLastReleaseOnEitherThreadDestroysOnce) {
    // One round rarely hits the moment where both threads release together, hence the many
    // repetitions.
    for (int round = 0; round < 200; ++round) {
        auto* object = new CTracked;
        // Both references are taken before either thread starts; otherwise the first Release could
        // free the object while the second thread still needs it.
        object->AddRef();
        object->AddRef();
        std::thread first([object] { object->Release(); });
        std::thread second([object] { object->Release(); });
        first.join();
        second.join();
        // 1 would mean that neither release destroyed the object, -1 that both did. ASSERT stops
        // at the first bad round.
        ASSERT_EQ(CTracked::s_live, 0);
    }
}

TEST_F(RefCountTest, CounterPointerAdoptsAssignsAndMoves) {
    CPtr<CTracked> a(new CTracked);
    CTracked* raw = a.get();
    a = raw;  // assigning the object it holds alone must not free it
    EXPECT_EQ(raw->GetRefCount(), 1);

    CPtr<CTracked> b = std::move(a);
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_EQ(raw->GetRefCount(), 1);

    CPtr<const CTracked> constView = b;
    EXPECT_EQ(raw->GetRefCount(), 2);
    EXPECT_TRUE(constView == b);

    // Detach gives up the pointer without releasing and Attach takes it without adding, so the
    // count stays 2: constView and reattached.
    CTracked* detached = b.Detach();
    CPtr<CTracked> reattached;
    reattached.Attach(detached);
    EXPECT_EQ(raw->GetRefCount(), 2);

    // b is empty since Detach, so this makes a second object and the null below frees that one
    // alone.
    b = new CTracked;
    EXPECT_EQ(CTracked::s_live, 2);
    b = nullptr;
    EXPECT_EQ(CTracked::s_live, 1);
}

// ---- immutability and value pointers --------------------------------------------------------

class CValue : public CIsImmutable {
public:
    CValue() { ++s_live; }
    // m_sealed is left out on purpose of the copy: it starts at 0 and counts the seals of the new
    // object.
    CValue(const CValue& other) : CIsImmutable(other), m_number(other.m_number) { ++s_live; }
    CValue& operator=(const CValue&) = default;
    ~CValue() override { --s_live; }

    // Counting before the base call shows how often BaseGetImmutable really seals.
    void MakeImmutable() override {
        ++m_sealed;
        CIsImmutable::MakeImmutable();
    }
    // The copy is returned uncounted, so the caller has to adopt it.
    CValue* BaseGetMutable() const override { return new CValue(*this); }

    int m_number = 0;
    int m_sealed = 0;
    static inline int s_live = 0;
};

TEST(IsImmutableTest, BaseGetImmutableSealsOnceAndAnswersItself) {
    CPtr<CValue> value(new CValue);
    EXPECT_FALSE(value->IsImmutable());
    EXPECT_EQ(value->BaseGetImmutable(), value.get());
    // The value is sealed already, so this call answers it without sealing again and m_sealed
    // stays 1.
    EXPECT_EQ(value->BaseGetImmutable(), value.get());
    EXPECT_TRUE(value->IsImmutable());
    EXPECT_EQ(value->m_sealed, 1);
    EXPECT_EQ(value->GetRefCount(), 1);  // the caller takes its own reference

    // Opens the value for changes again, so the next BaseGetImmutable seals a second time.
    value->RecycleToMutable();
    EXPECT_FALSE(value->IsImmutable());
    value->BaseGetImmutable();
    EXPECT_EQ(value->m_sealed, 2);
}

TEST(IsImmutableTest, CopiesAreMutableAndUncounted) {
    CPtr<CValue> value(new CValue);
    value->MakeImmutable();
    CPtr<CValue> copy(value->BaseGetMutable());
    EXPECT_FALSE(copy->IsImmutable());
    EXPECT_EQ(copy->GetRefCount(), 1);
}

TEST(ValuePtrTest, MakeMutableCopiesAnImmutableOrSharedValueOnly) {
    // These tests have no fixture, so the count is reset by hand; the inner scope ends all holders
    // before it is checked.
    CValue::s_live = 0;
    {
        CPtr<CValue> sealed(new CValue);
        sealed->m_number = 7;
        sealed->MakeImmutable();

        CValuePtr<CValue> p(sealed.get());
        // The value is immutable and also held by sealed, so p moves to a copy and the 8 written
        // below does not reach the original.
        CValue* edited = p.MakeMutable();
        ASSERT_NE(edited, sealed.get());
        edited->m_number = 8;
        EXPECT_EQ(sealed->m_number, 7);
        EXPECT_EQ(p->m_number, 8);

        // Now the only holder of a mutable value: no further copy.
        EXPECT_EQ(p.MakeMutable(), edited);

        CValuePtr<CValue> second = p;
        EXPECT_NE(second.MakeMutable(), edited);  // shared: copied
        EXPECT_EQ(p.get(), edited);

        CValuePtr<CValue> empty;
        EXPECT_EQ(empty.MakeMutable(), nullptr);
    }
    EXPECT_EQ(CValue::s_live, 0);
}

// ---- cached hashes -----------------------------------------------------------------------

class CHashed : public CCachedHash {
public:
    Platform::DWORD m_value = 5;
    // Mutable because the const GetUncachedHash raises it.
    mutable int m_computed = 0;

protected:
    Platform::DWORD GetUncachedHash() const override {
        ++m_computed;
        return m_value;
    }
};

TEST(CachedHashTest, ComputesOnceUntilResetAndCopiesStartAfresh) {
    CHashed hashed;
    EXPECT_EQ(hashed.GetHash(), 5u);
    EXPECT_EQ(hashed.GetHash(), 5u);
    EXPECT_EQ(hashed.m_computed, 1);

    hashed.m_value = 9;
    EXPECT_EQ(hashed.GetHash(), 5u);  // a change that does not reset is not seen
    hashed.ResetHash();
    EXPECT_EQ(hashed.GetHash(), 9u);

    CHashed copy(hashed);
    // The implicit copy took this counter along, so it is cleared to count the copy's own
    // computations.
    copy.m_computed = 0;
    EXPECT_EQ(copy.GetHash(), 9u);
    EXPECT_EQ(copy.m_computed, 1);

    // Reading a property tree leaves nothing of a stored hash.
    EXPECT_TRUE(copy.SetProperties(nullptr));
    // With the old hash still cached the answer below would be 9.
    copy.m_value = 3;
    EXPECT_EQ(copy.GetHash(), 3u);
}

TEST(CachedHashTest, AZeroHashIsComputedEveryTime) {
    CHashed hashed;
    hashed.m_value = 0;
    hashed.GetHash();
    // Zero is not remembered as a result, so the second call computes it again.
    hashed.GetHash();
    EXPECT_EQ(hashed.m_computed, 2);
}

} // namespace
