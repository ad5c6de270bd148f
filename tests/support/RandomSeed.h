// The seed of a randomized test: each test has a fixed default, so that a run tries the same cases
// every time, and VANTRI_TEST_SEED (a decimal number) replaces it for every randomized test, to
// repeat a printed seed or to try new cases. The seed is printed when it is chosen, and a test
// also names it in the trace of its failures (SCOPED_TRACE(SeedTrace(seed))).
#pragma once

#include <string>

namespace TestSupport {

// VANTRI_TEST_SEED when set, otherwise the default; a value that is not a decimal number fails the
// test and the default is used.
unsigned RandomSeed(unsigned defaultSeed);

// "seed N", for traces and the messages of failed checks.
std::string SeedTrace(unsigned seed);

} // namespace TestSupport
