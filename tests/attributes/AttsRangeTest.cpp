/*
 * Checks the ranges that summarise several attribute sets: a reference set gives the values, and a
 * delta records the types in which some added set differed from it. Glyph and Para build the
 * shared sets that are fed in, differing only in the two numbers passed. A reference has to be in
 * place before AddDifferences, either from the constructor or through SetReference. The tests also
 * follow who owns the delta, since clones, restyled ranges and ranges made from an immutable delta
 * must not write into another's.
 */
#include "BareStyleSheets.h"
#include "attributes/GlyphAttsRange.h"
#include "attributes/ParaAttsRange.h"
#include "attributes/TabStops.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantri;

const CStyleSheet* Sheet() { return SharedAttsTest::BareSheet(0); }
const CStyleSheet* OtherSheet() { return SharedAttsTest::BareSheet(1); }

class GlyphAttsRange : public SharedAttsTest::BareSheetTest {};
class ParaAttsRange : public SharedAttsTest::BareSheetTest {};

Kernel::CValuePtr<CGlyphAtts> Glyph(int height, int weight) {
    const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
    delta->Add(GlyphInt::Height, height);
    delta->Add(GlyphInt::Weight, weight);
    const Kernel::CPtr<CGlyphAtts> atts = new CGlyphAtts(delta.get());
    // Set while the object is still being built, before GetShared hands out the form that others
    // may hold.
    atts->SetStyleSheet(Sheet());
    return atts->GetShared();
}

Kernel::CValuePtr<CParaAtts> Para(int spaceBefore, int leftIndent) {
    const Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make();
    delta->Add(ParaInt::SpaceBefore, spaceBefore);
    delta->Add(ParaInt::LeftIndent, leftIndent);
    CTabStops stops;
    // Every set gets the same stop at 720, so tab stops add no difference between two of them.
    stops.Set(CTabStop(720, Tab::Left));
    delta->SetTabStopsDelta(stops);
    const Kernel::CPtr<CParaAtts> atts = new CParaAtts(delta.get());
    atts->SetStyleSheet(Sheet());
    return atts->GetShared();
}

TEST_F(GlyphAttsRange, DifferencesBecomeVaryingTypes) {
    const Kernel::CPtr<CGlyphAttsRange> range = new CGlyphAttsRange(CGlyphAttsDelta::Make());
    range->SetReference(*Glyph(240, 700));
    range->AddDifferences(*Glyph(240, 700));
    EXPECT_TRUE(range->GetDelta()->empty());
    // Only the height differs, 280 against the reference's 240, so Height is marked as varying and
    // Weight is not.
    range->AddDifferences(*Glyph(280, 700));
    EXPECT_TRUE(range->Contains(GlyphInt::Height));
    EXPECT_FALSE(range->Contains(GlyphInt::Weight));
    EXPECT_EQ(range->Get(GlyphInt::Weight), 700);
    // With a second argument, a varying type answers that argument instead of the reference's
    // value; the weight is uniform, so it still answers 700.
    EXPECT_EQ(range->Get(GlyphInt::Height, -1), -1);
    EXPECT_EQ(range->Get(GlyphInt::Weight, -1), 700);

    const Kernel::CPtr<CGlyphAttsRange> clone = range->Clone();
    EXPECT_NE(clone->GetDelta(), range->GetDelta());
    // Marks all types as varying in the clone. The original's Weight stays uniform because the
    // deltas are separate, although both ranges share one reference.
    clone->AddAll();
    EXPECT_FALSE(range->Contains(GlyphInt::Weight));
    EXPECT_EQ(clone->Get(GlyphInt::Weight, -1), -1);
    EXPECT_EQ(clone->GetReference(), range->GetReference());
}

TEST_F(GlyphAttsRange, ScalingAndStyleSheetsReplaceOnlyTheReference) {
    const Kernel::CPtr<CGlyphAttsRange> range = new CGlyphAttsRange(Glyph(240, 400).get(), CGlyphAttsDelta::Make());
    range->AddDifferences(*Glyph(200, 400));
    const CGlyphAtts* before = range->GetReference();
    // Factors of one leave the very same reference object in place; the factor of two below
    // installs a new immutable one.
    range->ScaleBy(1.0, 1.0);
    EXPECT_EQ(range->GetReference(), before);
    range->ScaleBy(2.0, 1.0);
    EXPECT_NE(range->GetReference(), before);
    EXPECT_TRUE(range->GetReference()->IsImmutable());
    // Which types vary does not depend on scale, so the delta survives the replacement of the
    // reference.
    EXPECT_TRUE(range->Contains(GlyphInt::Height));
    EXPECT_FALSE(range->Contains(GlyphInt::Weight));

    const Kernel::CPtr<CGlyphAttsRange> moved = range->GetWithStyleSheet(OtherSheet());
    EXPECT_EQ(moved->GetReference()->GetStyleSheet(), OtherSheet());
    EXPECT_NE(moved->GetDelta(), range->GetDelta());
    EXPECT_TRUE(*moved->GetDelta() == *range->GetDelta());
}

TEST_F(GlyphAttsRange, AnImmutableDeltaIsCopiedBeforeUse) {
    const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
    const auto shared = delta->GetShared();
    const Kernel::CPtr<CGlyphAttsRange> range =
        new CGlyphAttsRange(Glyph(240, 400).get(), const_cast<CGlyphAttsDelta*>(shared.get()));
    EXPECT_NE(range->GetDelta(), shared.get());
    range->AddAll();
    EXPECT_TRUE(shared->empty());
}

TEST_F(ParaAttsRange, DifferencesBecomeVaryingTypes) {
    const Kernel::CPtr<CParaAttsRange> range = new CParaAttsRange(CParaAttsDelta::Make());
    range->SetReference(*Para(120, 360));
    range->AddDifferences(*Para(240, 360));
    EXPECT_TRUE(range->Contains(ParaInt::SpaceBefore));
    // Without a fallback the reference's value is returned even for a varying type, so callers
    // must ask Contains to tell the two apart.
    EXPECT_EQ(range->Get(ParaInt::SpaceBefore), 120);
    EXPECT_EQ(range->Get(ParaInt::LeftIndent, -1), 360);
    EXPECT_FALSE(range->Contains(ParaInt::LeftIndent));
    ASSERT_EQ(range->GetTabStops().size(), 1);
    EXPECT_EQ(range->GetTabStops()[0].GetPosition(), 720);
    // Differences accumulate: this set matches the reference in SpaceBefore, yet that type stays
    // marked while LeftIndent joins it.
    range->AddDifferences(*Para(120, 400));
    EXPECT_EQ(range->Get(ParaInt::LeftIndent, -1), -1);

    const Kernel::CPtr<CParaAttsRange> moved = range->GetWithStyleSheet(OtherSheet());
    EXPECT_NE(moved->GetDelta(), range->GetDelta());
    EXPECT_TRUE(moved->Contains(ParaInt::LeftIndent));
    range->ScaleBy(2.0, 1.0);
    // The left indent of 360 is doubled in the reference.
    EXPECT_EQ(range->GetReference()->Get(ParaInt::LeftIndent), 720);
    EXPECT_TRUE(range->Contains(ParaInt::SpaceBefore));
}

} // namespace
