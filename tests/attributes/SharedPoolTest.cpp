/*
 * Pins down how a shared pool interns values, when it sweeps out those nobody holds, and how its
 * short free list hands objects back for reuse. The first tests run a private pool over a small
 * counted value whose hash the caller picks, so collisions, object counts and thresholds are
 * exact. The later ones go through Make, GetShared and Free of the real delta classes, whose pools
 * outlive a single test. There the order matters: a delta is shared first and freed afterwards,
 * and the next Make on that thread gets the freed object.
 */
#include "attributes/GlyphAttsDelta.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/SharedPool.h"
#include "kernel/CachedHash.h"
#include "kernel/IsImmutable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using Vantri::CSharedPool;

// A small interned value whose hash can be forced to collide.
class CValue : public Kernel::CIsImmutable, public Kernel::CCachedHash {
public:
    CValue(int value, Platform::DWORD hash) : m_value(value), m_hash(hash) { ++s_alive; }
    ~CValue() override { --s_alive; }
    bool operator==(const CValue& other) const { return m_value == other.m_value; }
    CIsImmutable* BaseGetMutable() const override { return new CValue(m_value, m_hash); }
    // The value -1 marks an object that went through recycling, which the free list test looks
    // for. The cached hash is dropped as well, or the reused object would go on answering with the
    // hash of its old value.
    void RecycleToMutable() override {
        CIsImmutable::RecycleToMutable();
        m_value = -1;
        ResetHash();
    }
    int m_value;
    inline static int s_alive = 0;

protected:
    Platform::DWORD GetUncachedHash() const override { return m_hash; }

private:
    Platform::DWORD m_hash;
};

class SharedPoolTest : public testing::Test {
protected:
    void SetUp() override { CValue::s_alive = 0; }

    // The pool's instance of a new value; the candidate is dropped at once.
    Kernel::CValuePtr<CValue> Share(int value, Platform::DWORD hash) {
        const Kernel::CPtr<CValue> candidate = new CValue(value, hash);
        return m_pool.GetShared(candidate.get());
    }
    // The returned pointers are dropped at once, leaving the pool as the only holder, so a sweep
    // may take all of these. Values from 1000 up, each with its own hash, never merge with each
    // other or with the small values the tests hold.
    void FillUnheld(int count) {
        for (int i = 0; i < count; ++i)
            Share(1000 + i, Platform::DWORD(1000 + i));
    }

    // Declared before the pool because members are destroyed in reverse order: the pool's
    // destructor sets this flag, which must still exist then.
    bool m_shuttingDown = false;
    CSharedPool<CValue> m_pool{&m_shuttingDown};
};

// The three results fit 32 plus one and a quarter times the survivors: 64 gives 32 + 80 = 112, and
// 10 gives 44.5, taken up to 45.
static_assert(CSharedPool<CValue>::NextThreshold(10) == 45);
static_assert(CSharedPool<CValue>::NextThreshold(0) == 32);
static_assert(CSharedPool<CValue>::NextThreshold(64) == 112);

TEST_F(SharedPoolTest, EqualValuesShareOneImmutableInstanceEvenAmongCollidingHashes) {
    const auto a = Share(1, 7);
    const auto b = Share(2, 7);
    const auto c = Share(1, 7);
    EXPECT_EQ(a.get(), c.get());
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(a->IsImmutable());
    // Offering an instance that the pool already holds gives it back and adds no entry, so the
    // count stays at two.
    EXPECT_EQ(m_pool.GetShared(a.get()).get(), a.get());
    EXPECT_EQ(m_pool.GetSharedCount(), 2u);
}

TEST_F(SharedPoolTest, SweepRunsWhenThePoolHoldsAsManyAsTheThreshold) {
    // Filling up to 64 does not sweep yet; the insertion that finds 64 entries does. Nothing
    // survives, so the next threshold is NextThreshold(0) = 32, worked out before the new value is
    // counted.
    FillUnheld(64);
    EXPECT_EQ(m_pool.GetSharedCount(), 64u);
    const auto held = Share(1, 1);
    // Five went to the free list, the rest were destroyed, and the new value came in.
    EXPECT_EQ(m_pool.GetFreeCount(), 5u);
    EXPECT_EQ(m_pool.GetSharedCount(), 1u);
    EXPECT_EQ(m_pool.GetThreshold(), 32u);
    EXPECT_EQ(CValue::s_alive, 6);
}

TEST_F(SharedPoolTest, SweepKeepsHeldInstancesInOrder) {
    std::vector<Kernel::CValuePtr<CValue>> held;
    for (int i = 0; i < 10; ++i)
        held.push_back(Share(i, Platform::DWORD(10 - i)));
    // Ten held and 54 unheld values make 64, so the next Share sweeps. The ten survivors give a
    // threshold of 45, and the new value makes the count 11.
    FillUnheld(54);
    const auto extra = Share(99, 0x80000000u);
    EXPECT_EQ(m_pool.GetThreshold(), 45u);
    EXPECT_EQ(m_pool.GetSharedCount(), 11u);
    // Every held value must still be found under its hash; a new address here would mean the sweep
    // had upset the remaining entries.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Share(i, Platform::DWORD(10 - i)).get(), held[std::size_t(i)].get());
}

TEST_F(SharedPoolTest, FreeListKeepsFiveUnheldObjectsAndHandsThemOutLastFirst) {
    // Kept for comparing addresses only, as the sixth object is destroyed when the full list turns
    // it away.
    std::vector<CValue*> offered;
    for (int i = 0; i < 6; ++i) {
        Kernel::CPtr<CValue> p = new CValue(i, 1);
        offered.push_back(p.get());
        m_pool.Recycle(&p);
        EXPECT_EQ(p.get(), nullptr);
    }
    EXPECT_EQ(m_pool.GetFreeCount(), 5u);
    EXPECT_EQ(CValue::s_alive, 5);
    CValue* taken = m_pool.TakeFree();
    EXPECT_EQ(taken, offered[4]);
    EXPECT_EQ(taken->GetRefCount(), 0);
    EXPECT_EQ(taken->m_value, -1);
    EXPECT_FALSE(taken->IsImmutable());
    // TakeFree hands out an object with no references, so it needs an owner here to be destroyed
    // at the end of the test.
    const Kernel::CPtr<CValue> adopt = taken;
}

TEST_F(SharedPoolTest, RecycleOfAnObjectHeldElsewhereOnlyDropsTheCallersReference) {
    const Kernel::CPtr<CValue> other = new CValue(1, 1);
    Kernel::CPtr<CValue> mine = other;
    m_pool.Recycle(&mine);
    EXPECT_EQ(mine.get(), nullptr);
    EXPECT_EQ(other->GetRefCount(), 1);
    EXPECT_EQ(m_pool.GetFreeCount(), 0u);
}

TEST(SharedPoolLifetime, DestructorSetsTheFlagAndReleasesOnlyItsOwnReferences) {
    bool shuttingDown = false;
    Kernel::CValuePtr<CValue> survivor;
    {
        CSharedPool<CValue> pool(&shuttingDown);
        const Kernel::CPtr<CValue> candidate = new CValue(5, 5);
        survivor = pool.GetShared(candidate.get());
    }
    EXPECT_TRUE(shuttingDown);
    EXPECT_EQ(survivor->GetRefCount(), 1);
}

// ---- the delta pools ------------------------------------------------------------------------

TEST(DeltaPool, MakeAfterFreeReusesTheFreedObjectReset) {
    Kernel::CPtr<Vantri::CGlyphAttsDelta> first = Vantri::CGlyphAttsDelta::Make();
    first->Add(Vantri::GlyphInt::Height, 240);
    const Vantri::CGlyphAttsDelta* address = first.get();
    Vantri::CGlyphAttsDelta::Free(&first);
    EXPECT_EQ(first.get(), nullptr);
    const Kernel::CPtr<Vantri::CGlyphAttsDelta> again = Vantri::CGlyphAttsDelta::Make();
    EXPECT_EQ(again.get(), address);
    EXPECT_TRUE(again->empty());
    EXPECT_FALSE(again->IsImmutable());

    Kernel::CPtr<Vantri::CParaAttsDelta> para = Vantri::CParaAttsDelta::Make();
    para->Add(Vantri::ParaInt::LeftIndent, 720);
    const Vantri::CParaAttsDelta* paraAddress = para.get();
    Vantri::CParaAttsDelta::Free(&para);
    // Made with new instead of Make, so that the freed object stays on the free list for the copy
    // below.
    const Kernel::CPtr<Vantri::CParaAttsDelta> source = new Vantri::CParaAttsDelta();
    source->Add(Vantri::ParaInt::SpaceBefore, 120);
    const Kernel::CPtr<Vantri::CParaAttsDelta> copy = Vantri::CParaAttsDelta::Make(*source);
    EXPECT_EQ(copy.get(), paraAddress);
    EXPECT_TRUE(*copy == *source);
}

TEST(DeltaPool, EqualDeltasShareOneInstanceAndTheSpentCandidateIsRecycled) {
    Kernel::CPtr<Vantri::CGlyphAttsDelta> a = Vantri::CGlyphAttsDelta::Make();
    a->Add(Vantri::GlyphInt::Height, 123457);
    const auto sharedA = a->GetShared();
    Vantri::CGlyphAttsDelta::Free(&a);
    Kernel::CPtr<Vantri::CGlyphAttsDelta> b = Vantri::CGlyphAttsDelta::Make();
    b->Add(Vantri::GlyphInt::Height, 123457);
    // An equal delta is already shared, so the pool does not keep this candidate. Free can
    // therefore put it on the free list, and the next Make returns it.
    const Vantri::CGlyphAttsDelta* candidate = b.get();
    const auto sharedB = b->GetShared();
    Vantri::CGlyphAttsDelta::Free(&b);
    EXPECT_EQ(sharedA.get(), sharedB.get());
    EXPECT_NE(candidate, sharedB.get());
    const Kernel::CPtr<Vantri::CGlyphAttsDelta> reused = Vantri::CGlyphAttsDelta::Make();
    EXPECT_EQ(reused.get(), candidate);
}

TEST(DeltaPool, ThreadsSharingEqualAndDistinctValuesAgreeOnTheInstances) {
    constexpr int c_threads = 8;
    constexpr int c_common = 40;
    constexpr int c_rounds = 400;
    std::vector<std::vector<Kernel::CValuePtr<Vantri::CGlyphAttsDelta>>> common(c_threads);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < c_threads; ++t)
        threads.emplace_back([t, &common, &wrong] {
            for (int i = 0; i < c_rounds; ++i) {
                const bool shared = i < c_common;
                // Common values run from 500000 to 500039 and are the same in each thread. Own
                // values start at 600000 + 400 * t + i, so thread 1 begins at 600440 and no two
                // threads overlap.
                const int value = shared ? 500000 + i : 600000 + t * c_rounds + i;
                Kernel::CPtr<Vantri::CGlyphAttsDelta> d = Vantri::CGlyphAttsDelta::Make();
                d->Add(Vantri::GlyphInt::Height, value);
                Kernel::CValuePtr<Vantri::CGlyphAttsDelta> instance = d->GetShared();
                Vantri::CGlyphAttsDelta::Free(&d);
                if (instance->Get(Vantri::GlyphInt::Height) != value || !instance->IsImmutable())
                    ++wrong;
                // Each thread writes only to its own vector, so no lock is needed. Holding the
                // instances also keeps sweeps from dropping them, which makes the address
                // comparison after the join meaningful.
                if (shared)
                    common[std::size_t(t)].push_back(instance);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    for (int t = 1; t < c_threads; ++t)
        for (int i = 0; i < c_common; ++i)
            EXPECT_EQ(common[std::size_t(t)][std::size_t(i)].get(), common[0][std::size_t(i)].get());
}

} // namespace
