/*
 * Chooses the seed of a randomized test from the environment or the given default and prints it in
 * the same wording that failure traces use.
 */
#include "support/RandomSeed.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace TestSupport {

namespace {

constexpr const char* c_seedVariable = "VANTRI_TEST_SEED";

} // namespace

unsigned RandomSeed(unsigned defaultSeed) {
    unsigned seed = defaultSeed;
    if (const char* text = std::getenv(c_seedVariable)) {
        const char* end = text + std::strlen(text);
        const auto [stop, error] = std::from_chars(text, end, seed);
        // The whole text must be consumed: "12x" stops at the x, and "-1", an empty value or a
        // number too large for unsigned gives an error.
        if (error != std::errc() || stop != end || stop == text) {
            ADD_FAILURE() << c_seedVariable << " is not a decimal seed: \"" << text << "\"";
            seed = defaultSeed;
        }
    }
    // Null when no test is running, hence the substitute name below.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::printf("%s: %s\n", test != nullptr ? test->name() : "randomized test", SeedTrace(seed).c_str());
    return seed;
}

std::string SeedTrace(unsigned seed) { return "seed " + std::to_string(seed); }

} // namespace TestSupport
