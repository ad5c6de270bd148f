// The sets substitution derives, reused within a scope: always the set a fresh derivation gives,
// and nothing held once the last scope closes.
#include "opentype/GsrMatchFixture.h"

#include "opentype/GsrAttsCache.h"

namespace GsubTest {

using namespace Vantri;

namespace {

using GsrAttsCacheTest = GsrMatchFixture;

using Getter = const CGlyphAtts* (*)(const CGlyphAtts*);

struct CDerivation {
    const char* name;
    Getter get;
    const CGlyphAttsDelta* (*delta)();
};

const CDerivation c_derivations[] = {
    {"substitution", &CGsrAttsCache::GetSubstitution, &CGsrBase::GetSubstitutionDelta},
    {"substituted", &CGsrAttsCache::GetSubstituted, &CGsrBase::GetSubstitutedDelta},
};

TEST_F(GsrAttsCacheTest, AnswersTheSetAFreshDerivationGivesAndTheSameOneEachTime) {
    CLinePart* line = Line(u"ab");
    const CGlyphAtts* plain = line->GetState(0).GetAtts();
    const CGsrAttsCache::CScope scope;
    for (const CDerivation& derivation : c_derivations) {
        SCOPED_TRACE(derivation.name);
        const Kernel::CValuePtr<CGlyphAtts> fresh = plain->ApplyToCopy(derivation.delta());
        const CGlyphAtts* cached = derivation.get(plain);
        EXPECT_EQ(cached, fresh.get());
        EXPECT_NE(cached, plain);
        EXPECT_EQ(derivation.get(plain), cached);
        // A set that has the marks already is its own derivation.
        EXPECT_EQ(derivation.get(cached), cached);
    }
    // Both kinds of one source stay apart.
    EXPECT_NE(CGsrAttsCache::GetSubstitution(plain), CGsrAttsCache::GetSubstituted(plain));
}

TEST_F(GsrAttsCacheTest, HoldsNothingOnceTheOuterScopeCloses) {
    CLinePart* line = Line(u"ab");
    const CGlyphAtts* plain = line->GetState(0).GetAtts();
    const int before = plain->GetRefCount();
    {
        const CGsrAttsCache::CScope outer;
        {
            const CGsrAttsCache::CScope inner;
            CGsrAttsCache::GetSubstitution(plain);
        }
        // An inner scope's end leaves the outer's entries.
        EXPECT_GT(plain->GetRefCount(), before);
    }
    EXPECT_EQ(plain->GetRefCount(), before);
}

// More sources than the cache keeps at once: each still gets its own derivation.
TEST_F(GsrAttsCacheTest, ManySourcesEachGetTheirOwnSet) {
    CLinePart* line = Line(u"ab");
    const CGlyphAtts* plain = line->GetState(0).GetAtts();
    std::vector<Kernel::CValuePtr<CGlyphAtts>> sources;
    for (int height = 8; height < 8 + 40; ++height) {
        const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
        delta->Add(GlyphInt::Height, height);
        sources.push_back(plain->ApplyToCopy(delta.get()));
    }
    const CGsrAttsCache::CScope scope;
    for (int round = 0; round < 2; ++round) {
        for (const Kernel::CValuePtr<CGlyphAtts>& source : sources) {
            const Kernel::CValuePtr<CGlyphAtts> fresh = source->ApplyToCopy(CGsrBase::GetSubstitutedDelta());
            ASSERT_EQ(CGsrAttsCache::GetSubstituted(source.get()), fresh.get());
        }
    }
}

} // namespace
} // namespace GsubTest
