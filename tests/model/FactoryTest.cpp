#include "attributes/ColorAtt.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/ParaAttsDelta.h"
#include "model/Factory.h"

#include <gtest/gtest.h>

using namespace Vantri;

namespace {

class CRedFactory : public CFactory {
public:
    using CFactory::NewColorAtt;
    CColorAtt* NewColorAtt(COLORREF) override { return CFactory::NewColorAtt(0x000000FF); }
};

TEST(FactoryTest, ColourAttributes) {
    const Kernel::CPtr<CColorAtt> none = CFactory::GetDefault()->NewColorAtt();
    EXPECT_EQ(none->GetRefCount(), 1);
    EXPECT_EQ(none->GetRGB(), 0xFFFFFFFFu);
    EXPECT_NE(dynamic_cast<const CColorRGBAtt*>(none.get()), nullptr);
    EXPECT_EQ(Kernel::CPtr<CColorAtt>(CFactory::GetDefault()->NewColorAtt(0x123456))->GetRGB(), 0x123456u);

    // The parameterless form goes through the virtual one.
    CRedFactory red;
    EXPECT_EQ(Kernel::CPtr<CColorAtt>(red.NewColorAtt())->GetRGB(), 0x000000FFu);
}

TEST(FactoryTest, DeltasAreNewAndEmpty) {
    const Kernel::CPtr<CGlyphAttsDelta> glyph = CFactory::GetDefault()->NewGlyphAttsDelta();
    EXPECT_TRUE(glyph->empty());
    EXPECT_FALSE(glyph->IsImmutable());
    const Kernel::CPtr<CParaAttsDelta> para = CFactory::GetDefault()->NewParaAttsDelta();
    EXPECT_TRUE(para->empty());
    EXPECT_EQ(para->GetRefCount(), 1);
}

TEST(FactoryTest, TheDefaultInstanceIsOne) {
    EXPECT_EQ(CFactory::GetDefault(), CFactory::GetDefault());
}

} // namespace
