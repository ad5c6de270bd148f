// Drop-cap attributes: value, scaling, archive and property forms, and the paragraph delta's view.
#include "AttributeSetTestUtil.h"
#include "attributes/DropCapAtts.h"
#include "attributes/HyperLinkAtt.h"

using namespace SetTest;

namespace {

using namespace AttTest;
using namespace Vantri;

// A new, still changeable delta on each call, which lets the tests compare equal content that
// comes from different objects.
Kernel::CPtr<CGlyphAttsDelta> Bold() {
    auto delta = NewGlyphDelta();
    delta->Add(GlyphInt::Weight, 700);
    return delta;
}

Kernel::CPtr<CDropCapAtts> DropCap(const CGlyphAttsDelta* delta) { return Kernel::CPtr<CDropCapAtts>(new CDropCapAtts(delta)); }

class DropCapAttsTest : public SetFixture {};

TEST_F(DropCapAttsTest, ValueHashAndScaling) {
    const auto none = DropCap(nullptr);
    EXPECT_EQ(none->Get(), nullptr);
    EXPECT_EQ(none->GetHash(), 0u);
    const auto bold = DropCap(Bold().get());
    // The attribute does not expose a changeable delta: what it answers is immutable, although
    // Bold() handed over a changeable one.
    EXPECT_TRUE(bold->Get()->IsImmutable());
    EXPECT_EQ(bold->GetHash(), bold->Get()->GetHash());
    EXPECT_TRUE(*bold == *DropCap(Bold().get()));
    EXPECT_FALSE(*bold == *none);
    EXPECT_TRUE(*none == *DropCap(nullptr));
    // The cast selects the comparison through the base class, where an attribute of another class
    // must count as unequal.
    EXPECT_FALSE(*none == static_cast<const CAtt&>(*CHyperLinkAtt::GetDefault()));

    // A paragraph that is scaled keeps its drop cap; asked directly, the delta is scaled.
    EXPECT_FALSE(bold->IsScalable(2, 2));
    auto tall = NewGlyphDelta();
    tall->Add(GlyphInt::Height, 100);
    // Height follows the second factor: 100 * 3 = 300, not 200.
    const Kernel::CPtr<CAtt> scaled = DropCap(tall.get())->MakeScaled(2, 3);
    EXPECT_EQ(static_cast<const CDropCapAtts&>(*scaled).Get()->Get(GlyphInt::Height), 300);
    // Scaling without a delta still gives an attribute, again with none inside.
    const Kernel::CPtr<CAtt> scaledNone = none->MakeScaled(2, 3);
    EXPECT_EQ(static_cast<const CDropCapAtts&>(*scaledNone).Get(), nullptr);
}

TEST_F(DropCapAttsTest, ArchiveGoldenBytes) {
    // After the two leading bytes comes the delta as an object with its class record. Its content
    // is schema 13 and five lists, of which the integers alone hold a pair, key 10 with 700, and a
    // final 0 for the flag.
    const Bytes golden = Concat({Bytes{0x0A, 0x0A}, NewClassRecord("Vantri::CGlyphAttsDelta"),
                                 Bytes{13, 32, 38, 0, 24, 30, 1, 10}, Int32(700), Bytes{8, 14, 0, 2, 8, 0, 10, 16, 0, 0}});
    const auto bold = DropCap(Bold().get());
    EXPECT_EQ(StoreSerialized(*bold), golden);
    const auto read = DropCap(nullptr);
    LoadSerialized(golden, *read);
    EXPECT_TRUE(*read == *bold);
    // Equal addresses: loading finds the existing immutable delta instead of keeping a second one
    // with the same content.
    EXPECT_EQ(read->Get(), bold->Get());  // the shared instance
    // Without a delta, two zero bytes stand where the object would be.
    EXPECT_EQ(StoreSerialized(*DropCap(nullptr)), (Bytes{0x0A, 0x0A, 0x00, 0x00}));
    EXPECT_TRUE(TestSupport::RefusedAsUnknownSchema(Bytes{0x0B}, [](CArchive& ar) { DropCap(nullptr)->Serialize(ar); }));
}

TEST_F(DropCapAttsTest, PropertiesKeepTheDeltaAndAMissingOneIsNone) {
    const auto node = MakeNode(false, false);
    DropCap(Bold().get())->GetProperties(node.get());
    ASSERT_NE(node->GetChild(u"delta"), nullptr);
    const auto read = DropCap(nullptr);
    EXPECT_TRUE(read->SetProperties(node.get()));
    EXPECT_EQ(read->Get()->Get(GlyphInt::Weight), 700);
    // This node does not ask for missing values to be reset, yet the delta goes: for a drop cap
    // the absence of the child itself means none.
    EXPECT_TRUE(read->SetProperties(MakeNode(false, false).get()));
    EXPECT_EQ(read->Get(), nullptr);

    const auto empty = MakeNode(false, false);
    // Writes no child at all, which matches how a missing child is read above.
    DropCap(nullptr)->GetProperties(empty.get());
    EXPECT_EQ(empty->GetChild(u"delta"), nullptr);
}

TEST_F(DropCapAttsTest, TheParagraphDeltaAnswersByClass) {
    const auto delta = NewParaDelta();
    EXPECT_EQ(delta->GetDropCapAtts(), nullptr);
    // Puts a colour under the drop-cap key. The paragraph delta checks the class of what it holds
    // and answers null instead of casting blindly.
    delta->Add(ParaAtt::DropCap, Color(3).get());
    EXPECT_EQ(delta->GetDropCapAtts(), nullptr);
    EXPECT_EQ(delta->GetDropCapGlyphDelta(), nullptr);
    // Adding under the same key replaces the colour.
    delta->Add(ParaAtt::DropCap, DropCap(Bold().get()).get());
    ASSERT_NE(delta->GetDropCapGlyphDelta(), nullptr);
    EXPECT_EQ(delta->GetDropCapGlyphDelta()->Get(GlyphInt::Weight), 700);
    EXPECT_EQ(delta->GetInitialWordsAtt(), nullptr);
}

} // namespace
