#include "base/Strings.h"
#include "base/Types.h"
#include "kernel/FixedArrayUtils.h"
#include "kernel/Hash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Kernel;
using Platform::CString;
using Platform::DWORD;

namespace {

// FNV-1a over the UTF-16LE bytes, worked out independently of the code.
TEST(HashTest, StringHashIsFnv1aOverTheLowThenHighByteOfEachUnit) {
    struct Case {
        const char16_t* text;
        DWORD hash;
    };
    const Case cases[] = {
        {u"", 0x811C9DC5u},    // the offset basis
        {u"a", 0x2B24D044u},   // bytes 61 00; after 61 alone the published value 0xE40C292C
        {u"Ab", 0xFCAE33B6u},  // bytes 41 00 62 00
        {u"€", 0x8892CC71u},   // U+20AC: bytes AC 20
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetHash(c.text), c.hash) << CString(c.text).ToUtf8();
        EXPECT_EQ(GetHash(CString(c.text)), c.hash);
    }
    EXPECT_EQ(GetHash(static_cast<const char16_t*>(nullptr)), 0x811C9DC5u);
    EXPECT_NE(GetHash(u"ab"), GetHash(u"aB"));  // case matters
}

TEST(HashTest, CombineFollowsTheFormulaInThirtyTwoBits) {
    DWORD seed = 0;
    HashCombine(seed, 1);
    // 0 ^ (1 + 0x9E3779B9 + (0 << 6) + (0 >> 2))
    EXPECT_EQ(seed, 0x9E3779BAu);
    HashCombine(seed, 2);
    // (seed << 6) = 0x8DDE6E80 (the high bits fall off), (seed >> 2) = 0x278DDE6E;
    // 2 + 0x9E3779B9 + 0x8DDE6E80 + 0x278DDE6E = 0x53A3C6A9 (mod 2^32); XOR 0x9E3779BA
    EXPECT_EQ(seed, 0xCD94BF13u);

    // An element that wraps the sum: 0xFFFFFFFF + 0x9E3779B9 = 0x9E3779B8.
    seed = 0;
    HashCombine(seed, 0xFFFFFFFFu);
    EXPECT_EQ(seed, 0x9E3779B8u);
}

TEST(HashTest, ElementsOfEachKind) {
    EXPECT_EQ(HashElement(true), 1u);
    EXPECT_EQ(HashElement(false), 0u);
    EXPECT_EQ(HashElement(-1), 0xFFFFFFFFu);
    EXPECT_EQ(HashElement(0x123456789LL), 0x23456789u);  // the low 32 bits
    EXPECT_EQ(HashElement(1.0), 0x3FF00000u);          // 3FF00000 XOR 00000000
    EXPECT_EQ(HashElement(-0.0), 0x80000000u);
    EXPECT_EQ(HashElement(0.1), 0x3FB99999u ^ 0x9999999Au);
    EXPECT_EQ(HashElement(CString(u"a")), 0x2B24D044u);
}

TEST(HashTest, RangeStartsFromZeroAndCombinesInOrder) {
    const std::vector<int> bytes = {2, 11, 6, 5, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(HashRange(bytes.begin(), bytes.end()), 0xBCDEE813u);
    // 1.0 gives the element 0x3FF00000; 0 ^ (0x3FF00000 + 0x9E3779B9) = 0xDE2779B9.
    const double doubles[] = {1.0};
    EXPECT_EQ(HashRange(std::begin(doubles), std::end(doubles)), 0xDE2779B9u);
    const std::vector<int> none;
    EXPECT_EQ(HashRange(none.begin(), none.end()), 0u);
}

TEST(FixedArrayUtilsTest, InitClearsAndMatchesComparesNumbers) {
    bool flags[4] = {true, true, true, true};
    int ints[3] = {1, 2, 3};
    double reals[2] = {1.5, -2.0};
    CFixedArrayUtils::Init(flags);
    CFixedArrayUtils::Init(ints, 3);
    CFixedArrayUtils::Init(reals);
    for (bool f : flags)
        EXPECT_FALSE(f);
    for (int i : ints)
        EXPECT_EQ(i, 0);

    const double zero[2] = {0.0, 0.0};
    const double negativeZero[2] = {-0.0, 0.0};
    EXPECT_TRUE(CFixedArrayUtils::Matches(zero, negativeZero));
    const double nan[1] = {std::numeric_limits<double>::quiet_NaN()};
    EXPECT_FALSE(CFixedArrayUtils::Matches(nan, nan));
    const int a[3] = {1, 2, 3};
    const int b[3] = {1, 2, 4};
    EXPECT_FALSE(CFixedArrayUtils::Matches(a, b));
    EXPECT_TRUE(CFixedArrayUtils::Matches(a, b, 2));
}

} // namespace
