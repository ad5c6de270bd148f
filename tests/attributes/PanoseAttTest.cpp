/*
 * Checks a ten-digit PANOSE attribute for value equality, hashing, archive bytes and property
 * form, with the same set of digits used throughout.
 */
#include "AttTestUtil.h"

#include "attributes/ColorAtt.h"
#include "attributes/PanoseAtt.h"

using namespace AttTest;

namespace {

using namespace Vantri;

class PanoseAttTest : public AttFixture {};

constexpr PANOSE c_serif{2, 2, 6, 3, 5, 4, 5, 2, 3, 4};

TEST_F(PanoseAttTest, EqualDigitsAreEqualAndHashAlike) {
    const auto a = Make<CPanoseAtt>(c_serif);
    const auto b = Make<CPanoseAtt>(c_serif);
    EXPECT_TRUE(*a == *b);
    EXPECT_EQ(a->GetHash(), b->GetHash());
    PANOSE taller = c_serif;
    // bXHeight is the last digit of the structure, 4 in c_serif, so changing it alone to 5 shows
    // that comparison and hash take in the final field.
    taller.bXHeight = 5;
    const auto c = Make<CPanoseAtt>(taller);
    EXPECT_FALSE(*a == *c);
    EXPECT_NE(a->GetHash(), c->GetHash());
}

TEST_F(PanoseAttTest, ArchiveHoldsTheTenDigitsInTheirOrder) {
    const auto panose = Make<CPanoseAtt>(c_serif);
    const Bytes golden{0x0A, 0x0A, 2, 2, 6, 3, 5, 4, 5, 2, 3, 4};
    EXPECT_EQ(StoreSerialized(*panose), golden);
    const auto read = RoundTripObject<CPanoseAtt>(panose);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(*read == *panose);
    // An object created by its registered class name starts from zeroed digits rather than from a
    // font's values; bXHeight is the one looked at here.
    const auto made = Kernel::CPtr<CPanoseAtt>(DynamicDownCast<CPanoseAtt>(CreateObjectByName("Vantri::CPanoseAtt")));
    EXPECT_EQ(made->Get().bXHeight, 0);
}

TEST_F(PanoseAttTest, PropertyRoundTrip) {
    const auto node = MakeNode(false, false);
    Make<CPanoseAtt>(c_serif)->GetProperties(node.get());
    EXPECT_EQ(node->GetValueCount(), 10);
    const auto read = Make<CPanoseAtt>();
    EXPECT_TRUE(read->SetProperties(node.get()));
    EXPECT_TRUE(*read == *Make<CPanoseAtt>(c_serif));
}

} // namespace
