/*
 * Checks that the memory file keeps its bytes in order as it grows, and that it identifies itself
 * as a memory file at run time.
 */
#include "common/ExpMemFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace Platform {
namespace {

TEST(ZKExpMemFileTest, GrowsPastItsStepAndHandsOverItsBlock) {
    for (const UINT step : {0u, 0x400u}) {
        ZKExpMemFile file(step);
        std::vector<BYTE> bytes(3000);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = BYTE(i * 7);
        // With a step of 0x400 = 1024 bytes, the first write fits one step, while 3000 bytes need
        // three.
        file.Write(bytes.data(), 1000);
        file.Write(bytes.data() + 1000, 2000);
        ASSERT_EQ(file.GetLength(), 3000u);

        BYTE* block = file.Detach();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(std::vector<BYTE>(block, block + 3000), bytes);
        // After Detach the block belongs to the caller.
        std::free(block);
        EXPECT_EQ(file.GetLength(), 0u);
    }
}

TEST(ZKExpMemFileTest, IsAMemoryFile) {
    ZKExpMemFile file(0x400);
    EXPECT_TRUE(file.IsKindOf(RuntimeClassOf<CMemFile>()));
    EXPECT_STREQ(file.GetRuntimeClass()->m_lpszClassName, "ZKExpMemFile");
}

} // namespace
} // namespace Platform
