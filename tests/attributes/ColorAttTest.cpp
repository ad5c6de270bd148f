/*
 * Checks the RGB colour attribute: its fallback when there is no colour, equality and hash, the
 * shared default, and its archive and property forms. The value 0xFFFFFFFF means "no colour" and
 * is kept apart from black, which is 0. Archive tests compare with fixed bytes in both directions,
 * so a change of the stored format shows up even if writing and reading still agree with each
 * other.
 */
#include "AttTestUtil.h"

#include "attributes/ColorAtt.h"
#include "attributes/HyperLinkAtt.h"
#include "base/Persist.h"

using namespace AttTest;

namespace {

using namespace Vantri;

class ColorAttTest : public AttFixture {};

TEST_F(ColorAttTest, GetRGBFallsBackToTheDefaultForNoColour) {
    const auto black = Make<CColorRGBAtt>(0u);
    const auto none = Make<CColorRGBAtt>();
    const auto link = Make<CHyperLinkAtt>();
    const COLORREF fallback = 0x00ABCDEF;
    // The static form gives the fallback for null, for an attribute of another class and for the
    // no-colour value. Black is a real colour and is returned as 0. The member form below returns
    // the no-colour value as it is.
    EXPECT_EQ(CColorAtt::GetRGB(nullptr, fallback), fallback);
    EXPECT_EQ(CColorAtt::GetRGB(link, fallback), fallback);
    EXPECT_EQ(CColorAtt::GetRGB(none, fallback), fallback);
    EXPECT_EQ(CColorAtt::GetRGB(black, fallback), 0u);
    EXPECT_EQ(none->GetRGB(), 0xFFFFFFFFu);
}

TEST_F(ColorAttTest, EqualColoursAreEqualAndHashAlike) {
    const auto a = Make<CColorRGBAtt>(0x00102030u);
    const auto b = Make<CColorRGBAtt>(0x00102030u);
    EXPECT_TRUE(*a == *b);
    EXPECT_EQ(a->GetHash(), 0x00102030u);
    EXPECT_EQ(a->GetHash(), b->GetHash());
    // The hash is the colour value itself, so this change of one bit changes both the hash and the
    // equality.
    b->SetRGB(0x00102031u);
    EXPECT_TRUE(*a != *b);
}

TEST_F(ColorAttTest, TheDefaultIsOneSharedImmutableObject) {
    const Kernel::CValuePtr<CColorRGBAtt> first = CColorRGBAtt::GetDefault();
    const Kernel::CValuePtr<CColorRGBAtt> second = CColorRGBAtt::GetDefault();
    EXPECT_EQ(first.get(), second.get());
    // Every caller gets the same object, so it must not be changeable.
    EXPECT_TRUE(first->IsImmutable());
    EXPECT_EQ(first->GetRGB(), CColorRGBAtt::c_noColor);
}

TEST_F(ColorAttTest, ArchiveHoldsTheBasePartAndFourBytes) {
    const auto color = Make<CColorRGBAtt>(0x00332211u);
    // One byte for the base part, then the colour with its low byte first: 0x00332211 becomes 11
    // 22 33 00.
    const Bytes golden{0x0A, 0x11, 0x22, 0x33, 0x00};
    EXPECT_EQ(StoreSerialized(*color), golden);

    const auto read = Make<CColorRGBAtt>();
    LoadSerialized(golden, *read);
    EXPECT_EQ(read->GetRGB(), 0x00332211u);

    const Bytes noColor{0x00, 0xFF, 0xFF, 0xFF, 0xFF};  // an older base schema is accepted
    // Loads into the object that still holds the earlier colour, so the result also shows that the
    // old value is overwritten.
    LoadSerialized(noColor, *read);
    EXPECT_EQ(read->GetRGB(), 0xFFFFFFFFu);
}

TEST_F(ColorAttTest, AnArchivedObjectIsCreatedByName) {
    const auto color = Make<CColorRGBAtt>(0x00C0FFEEu);
    const Bytes golden = Concat({NewClassRecord("Vantri::CColorRGBAtt"), {0x0A, 0xEE, 0xFF, 0xC0, 0x00}});
    EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteObject(color); }), golden);
    const auto read = RoundTripObject<CColorRGBAtt>(color);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(*read == *color);
}

TEST_F(ColorAttTest, PropertyColourIsAlwaysWritten) {
    // No colour and black are in the list because a writer that skipped default values would leave
    // them out.
    for (const COLORREF value : {0xFFFFFFFFu, 0u, 0x00123456u}) {
        const auto node = MakeNode(false, false);
        Make<CColorRGBAtt>(value)->GetProperties(node.get());
        CVariant stored;
        ASSERT_TRUE(node->ReadValue(u"Colour", stored));
        EXPECT_EQ(stored.AsULong(), value);
        // Starts from 7, which is none of the tested values, so a read that did nothing would be
        // noticed.
        const auto read = Make<CColorRGBAtt>(7u);
        EXPECT_TRUE(read->SetProperties(node.get()));
        EXPECT_EQ(read->GetRGB(), value);
    }
}

TEST_F(ColorAttTest, AMissingColourResetsToBlackNotToNoColour) {
    const auto read = Make<CColorRGBAtt>(0x00445566u);
    EXPECT_TRUE(read->SetProperties(MakeNode(false, false).get()));
    EXPECT_EQ(read->GetRGB(), 0x00445566u);
    // The second flag of the node asks for missing values to be reset. Without it the colour above
    // was kept; with it the colour becomes 0.
    EXPECT_TRUE(read->SetProperties(MakeNode(false, true).get()));
    EXPECT_EQ(read->GetRGB(), 0u);
}

} // namespace
