#include "model/Module.h"

#include <gtest/gtest.h>

namespace {

// Every test program starts the engine as a host does: once, before the first test.
class ModuleEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Vantri::InitModule(); }
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ModuleEnvironment);
    return RUN_ALL_TESTS();
}
