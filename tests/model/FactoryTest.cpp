/*
 * Checks what the factory hands out: colour attributes, empty deltas, note bodies and index
 * entries. New objects arrive with one reference, which the smart pointer takes over and releases.
 * Two derived factories show that the convenience forms go through the virtual methods, so
 * overriding one method is enough to change both.
 */
#include "attributes/ColorAtt.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/ParaAttsDelta.h"
#include "model/Factory.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphIndex.h"

#include <gtest/gtest.h>

using namespace Vantri;

namespace {

// The using line is needed because overriding one NewColorAtt would otherwise hide the
// parameterless overload.
class CRedFactory : public CFactory {
public:
    using CFactory::NewColorAtt;
    // Ignores the requested colour, so a result of 0x000000FF proves that the call came through
    // here.
    CColorAtt* NewColorAtt(COLORREF) override { return CFactory::NewColorAtt(0x000000FF); }
};

TEST(FactoryTest, ColourAttributes) {
    const Kernel::CPtr<CColorAtt> none = CFactory::GetDefault()->NewColorAtt();
    EXPECT_EQ(none->GetRefCount(), 1);
    // With no colour given, the value has all bits set, which no three-byte colour can equal.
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

class CCountingFactory : public CFactory {
public:
    int made = 0;
    CVantri* NewVantri() override {
        ++made;
        return CFactory::NewVantri();
    }
};

TEST(FactoryTest, NoteBodiesAndIndexEntries) {
    CCountingFactory factory;
    const Kernel::CPtr<CVantri> body = factory.NewNoteVantri(nullptr);
    // NewNoteVantri builds the body through the virtual NewVantri, exactly once.
    EXPECT_EQ(factory.made, 1);
    EXPECT_EQ(body->GetRuntimeClass(), &CVantri::s_runtimeClass);
    EXPECT_FALSE(body->IsNote());

    const Kernel::CPtr<CGlyphIndex> entry = CFactory::GetDefault()->NewGlyphIndex(u"Cat", u"Tabby", u"Pets", true, false);
    EXPECT_EQ(entry->GetRefCount(), 1);
    EXPECT_EQ(entry->GetMainEntry(), CString(u"Cat"));
    EXPECT_EQ(entry->GetSubEntry(), CString(u"Tabby"));
    EXPECT_EQ(entry->GetRef(), CString(u"Pets"));
    EXPECT_TRUE(entry->IsBold());
    EXPECT_FALSE(entry->IsItalic());
}

TEST(FactoryTest, TheDefaultInstanceIsOne) {
    EXPECT_EQ(CFactory::GetDefault(), CFactory::GetDefault());
}

} // namespace
