/*
 * Checks how character and paragraph attribute sets are shared, derived and resolved to final
 * numbers. The helpers take one path: entries go into a delta, the delta into a mutable set, the
 * set is bound to a bare style sheet, and GetShared turns it into the immutable instance for its
 * value. Binding has to come before sharing, because resolving without a sheet is reported. Equal
 * values are one instance, so many checks compare addresses; the others follow single numbers
 * through precision rounding, scaling, tab stops and leading.
 */
#include "BareStyleSheets.h"
#include "attributes/GlyphAtts.h"
#include "attributes/ListAtts.h"
#include "attributes/ParaAtts.h"
#include "attributes/Reports.h"
#include "attributes/TabStops.h"
#include "support/RecordingAssertHandler.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantri;
using Platform::RecordingAssertHandler;

// The tests need two distinct sheets, since the sheet a set is bound to is part of its value.
const CStyleSheet* SheetA() { return SharedAttsTest::BareSheet(0); }
const CStyleSheet* SheetB() { return SharedAttsTest::BareSheet(1); }

class GlyphAtts : public SharedAttsTest::BareSheetTest {};
class ParaAtts : public SharedAttsTest::BareSheetTest {};

// Type and Value are deduced from the entries, so a direct caller has to spell out std::pair;
// Glyph and Para can take bare braces because their own parameter types are fixed. The delta
// returned is still mutable, and callers add floating-point attributes to it afterwards.
template <class Delta, class Type, class Value>
Kernel::CPtr<Delta> DeltaOf(std::initializer_list<std::pair<Type, Value>> entries) {
    Kernel::CPtr<Delta> delta = Delta::Make();
    for (const auto& [type, value] : entries)
        delta->Add(type, value);
    return delta;
}

// Each call builds a new mutable set, so two calls that return the same address prove that
// GetShared found the existing instance.
Kernel::CValuePtr<CGlyphAtts> Glyph(std::initializer_list<std::pair<GlyphInt::Type, int>> ints,
                                    const CStyleSheet* sheet = SheetA(), const CString& paraStyle = u"Normal") {
    const Kernel::CPtr<CGlyphAtts> atts = new CGlyphAtts(DeltaOf<CGlyphAttsDelta>(ints).get());
    atts->SetStyleSheet(sheet);
    atts->SetParaStyleName(paraStyle);
    return atts->GetShared();
}

Kernel::CValuePtr<CParaAtts> Para(std::initializer_list<std::pair<ParaInt::Type, int>> ints,
                                  const CTabStops* stops = nullptr, const CListAtts* list = nullptr) {
    const Kernel::CPtr<CParaAttsDelta> delta = DeltaOf<CParaAttsDelta>(ints);
    if (stops != nullptr)
        delta->SetTabStopsDelta(*stops);
    if (list != nullptr)
        delta->Add(ParaAtt::Lists, list);
    const Kernel::CPtr<CParaAtts> atts = new CParaAtts(delta.get());
    atts->SetStyleSheet(SheetA());
    return atts->GetShared();
}

TEST_F(GlyphAtts, EqualValuesAreOneInstanceAndTheValueIncludesSheetAndParagraphStyle) {
    const auto a = Glyph({{GlyphInt::Height, 240}});
    EXPECT_EQ(Glyph({{GlyphInt::Height, 240}}).get(), a.get());
    EXPECT_TRUE(a->IsImmutable());
    EXPECT_TRUE(a->GetDelta()->IsImmutable());
    EXPECT_EQ(a->GetShared().get(), a.get());
    const auto otherSheet = Glyph({{GlyphInt::Height, 240}}, SheetB());
    EXPECT_NE(otherSheet.get(), a.get());
    EXPECT_NE(otherSheet->GetHash(), a->GetHash());
    // Paragraph style names are compared with case: "normal" and "Normal" make different values.
    EXPECT_NE(Glyph({{GlyphInt::Height, 240}}, SheetA(), u"normal").get(), a.get());
}

TEST_F(GlyphAtts, ApplyToCopyShortcutsAndDerivations) {
    const auto a = Glyph({{GlyphInt::Height, 260}});
    const Kernel::CPtr<CGlyphAttsDelta> empty = CGlyphAttsDelta::Make();
    EXPECT_EQ(a->ApplyToCopy(empty.get()).get(), a.get());
    const auto same = DeltaOf<CGlyphAttsDelta>({std::pair{GlyphInt::Height, 260}});
    EXPECT_EQ(a->ApplyToCopy(same.get()).get(), a.get());

    const auto bigger = a->ApplyToCopy(DeltaOf<CGlyphAttsDelta>({std::pair{GlyphInt::Height, 280}}).get());
    EXPECT_EQ(bigger->Get(GlyphInt::Height), 280);
    EXPECT_EQ(bigger.get(), Glyph({{GlyphInt::Height, 280}}).get());
    // Taking a set's own delta away leaves the set with no entries but still bound to its sheet
    // and to "Normal", which is just what Glyph({}) builds.
    EXPECT_EQ(bigger->RemoveFromCopy(bigger->GetDelta()).get(), Glyph({}).get());
    EXPECT_EQ(a->GetWithStyleSheet(SheetA()).get(), a.get());
    EXPECT_EQ(a->GetWithStyleSheet(SheetB()).get(), Glyph({{GlyphInt::Height, 260}}, SheetB()).get());
    EXPECT_EQ(a->GetWithParaStyle(u"Normal", false).get(), a.get());
    EXPECT_EQ(a->GetWithParaStyle(u"Body", false).get(), Glyph({{GlyphInt::Height, 260}}, SheetA(), u"Body").get());
}

TEST_F(GlyphAtts, MakeAfterFreeReusesTheSet) {
    const auto source = Glyph({{GlyphInt::Height, 300}});
    Kernel::CPtr<CGlyphAtts> first = CGlyphAtts::Make(*source);
    // Only compared, not dereferenced, as the set goes back through Free before the next Make. The
    // reused set must be mutable again and carry the source's values, whatever it held before.
    const CGlyphAtts* address = first.get();
    CGlyphAtts::Free(&first);
    const Kernel::CPtr<CGlyphAtts> again = CGlyphAtts::Make(*source);
    EXPECT_EQ(again.get(), address);
    EXPECT_FALSE(again->IsImmutable());
    EXPECT_TRUE(*again == *source);
}

TEST_F(GlyphAtts, TargetPrecisionRoundsTheHeightToEvenSteps) {
    struct Case {
        double precision;
        int height;
        int resolved;
        double resolvedPrecision;
    };
    // The height becomes a whole number of precision steps, with halves going to the even step:
    // 250 / 100 = 2.5 gives 2 steps, 200, and 350 / 100 = 3.5 gives 4 steps, 400. A height of 30
    // would round to no step at all, so one step, 100, is the least. A precision of 0 resolves to
    // 1 and leaves 250 as it is.
    for (const Case& c : {Case{100, 250, 200, 100}, Case{100, 350, 400, 100}, Case{100, 30, 100, 100},
                          Case{0, 250, 250, 1}, Case{1, 255, 255, 1}}) {
        const Kernel::CPtr<CGlyphAttsDelta> delta = DeltaOf<CGlyphAttsDelta>({std::pair{GlyphInt::Height, c.height}});
        delta->Add(GlyphFloat::TargetPrecision, c.precision);
        const Kernel::CPtr<CGlyphAtts> atts = new CGlyphAtts(delta.get());
        atts->SetStyleSheet(SheetA());
        const auto shared = atts->GetShared();
        EXPECT_EQ(shared->Get(GlyphInt::Height), c.resolved) << c.precision << " " << c.height;
        EXPECT_EQ(shared->Get(GlyphFloat::TargetPrecision), c.resolvedPrecision);
    }
}

TEST_F(GlyphAtts, ResolvingWithoutAStyleSheetReportsAndGoesOn) {
    RecordingAssertHandler reports;
    const Kernel::CPtr<CGlyphAtts> atts =
        new CGlyphAtts(DeltaOf<CGlyphAttsDelta>({std::pair{GlyphInt::Height, 240}}).get());
    // Resolving happens here and makes the one report. The Get that follows still answers 240 and
    // adds no second report, as the count shows.
    atts->MakeImmutable();
    EXPECT_EQ(atts->Get(GlyphInt::Height), 240);
    ASSERT_EQ(reports.GetCount(), 1u);
    EXPECT_TRUE(reports.HasReport(c_glyphAttsNoStyleSheet));
}

TEST_F(GlyphAtts, ScaleDeltaRoundsSizesToEven) {
    const auto a = Glyph({{GlyphInt::Height, 5}, {GlyphInt::AbsWidth, 7}, {GlyphInt::Advance, 7}});
    // Halves go to the even number: 5 * 0.5 = 2.5 gives 2, and 7 * 0.5 = 3.5 gives 4. With equal
    // factors the proportions stay, so no relative width is written.
    const auto half = a->MakeScaleDelta(0.5, 0.5);
    EXPECT_EQ(half->Get(GlyphInt::Height), 2);
    EXPECT_EQ(half->Get(GlyphInt::AbsWidth), 4);
    EXPECT_EQ(half->Get(GlyphInt::Advance), 4);
    EXPECT_TRUE(half->Contains(GlyphInt::MinKerningHeight));
    EXPECT_FALSE(half->Contains(GlyphFloat::RelWidth));

    const auto b = Glyph({{GlyphInt::Height, 200}, {GlyphInt::AbsWidth, 100}});
    // The first factor is for widths, the second for heights. The height stays 200 and the
    // absolute width doubles; the relative width is multiplied by the ratio of the factors, 2 / 1.
    const auto wide = b->MakeScaleDelta(2, 1);
    EXPECT_EQ(wide->Get(GlyphInt::Height), 200);
    EXPECT_EQ(wide->Get(GlyphInt::AbsWidth), 200);
    EXPECT_TRUE(wide->Contains(GlyphFloat::RelWidth));
    EXPECT_DOUBLE_EQ(wide->Get(GlyphFloat::RelWidth), 2 * b->Get(GlyphFloat::RelWidth));
}

// ---- paragraph sets ---------------------------------------------------------------------------

TEST_F(ParaAtts, ScaleDeltaRoundsHalfUpAndScalesTabStops) {
    CTabStops stops;
    stops.Set(CTabStop(1000, Tab::Left));
    const auto a = Para({{ParaInt::LeftIndent, 5}, {ParaInt::SpaceBefore, 7}, {ParaInt::DefaultTabStops, 720}}, &stops);
    const auto half = a->MakeScaleDelta(0.5, 0.5);
    // Here halves go up, unlike in the glyph sets: 2.5 gives 3. The 3.5 below would give 4 under
    // either rule, so the indent is the value that tells them apart.
    EXPECT_EQ(half->Get(ParaInt::LeftIndent), 3);
    EXPECT_EQ(half->Get(ParaInt::SpaceBefore), 4);
    const auto wide = a->MakeScaleDelta(2, 1);
    EXPECT_EQ(wide->Get(ParaInt::LeftIndent), 10);
    EXPECT_EQ(wide->Get(ParaInt::SpaceBefore), 7);
    EXPECT_EQ(wide->Get(ParaInt::DefaultTabStops), 1440);
    // Tab stops are checked through the applied set: the stop at 1000 has to move to 2000, not
    // gain a second stop beside it.
    const auto scaled = a->ApplyToCopy(wide.get());
    ASSERT_EQ(scaled->GetTabStops().size(), 1);
    EXPECT_EQ(scaled->GetTabStops()[0].GetPosition(), 2000);
}

TEST_F(ParaAtts, TargetPrecisionRoundsIndentsToEvenSteps) {
    // In steps of 20, 730 is 36.5 steps and goes to 36, which is 720; 750 is 37.5 steps and goes
    // to 38, which is 760.
    const Kernel::CPtr<CParaAttsDelta> delta =
        DeltaOf<CParaAttsDelta>({std::pair{ParaInt::LeftIndent, 730}, std::pair{ParaInt::RightIndent, 750}});
    delta->Add(ParaFloat::TargetPrecision, 20.0);
    const Kernel::CPtr<CParaAtts> atts = new CParaAtts(delta.get());
    atts->SetStyleSheet(SheetA());
    const auto shared = atts->GetShared();
    EXPECT_EQ(shared->Get(ParaInt::LeftIndent), 720);
    EXPECT_EQ(shared->Get(ParaInt::RightIndent), 760);
}

TEST_F(ParaAtts, EqualValuesAreOneInstanceAndEmptyDeltasChangeNothing) {
    const auto a = Para({{ParaInt::LeftIndent, 360}});
    EXPECT_EQ(Para({{ParaInt::LeftIndent, 360}}).get(), a.get());
    EXPECT_NE(a->GetWithStyleSheet(SheetB()).get(), a.get());
    const Kernel::CPtr<CParaAttsDelta> empty = CParaAttsDelta::Make();
    EXPECT_EQ(a->ApplyToCopy(empty.get()).get(), a.get());
}

TEST_F(ParaAtts, TabStopTable) {
    struct Case {
        int leftIndent;
        int rulerStop;
        Tab::Type rulerType;
        int defaultStops;
        int position;
        int limit;
        int expected;
        Tab::Type expectedType;
        // The tab of the paragraph's list level, from the left indent; none below 0.
        int listTab = -1;
        ParaList::Type listType = ParaList::Bullet;
    };
    // The stop found lies beyond the position: with default stops every 720, position 0 gives 720
    // but position 720 gives 1440. From -30 with stops every 100 the answer is 100, so 0 does not
    // count as a default stop. With no stop at all the position itself comes back, 333. A list tab
    // counts from the left indent, 720 + 360 = 1080, and wins over the nearer ruler stop at 900; a
    // level of type None has no such stop. A negative rulerStop means an empty ruler.
    const Case cases[] = {
        {720, 1440, Tab::Left, 0, 0, 10000, 720, Tab::Left},      // the indent is nearer
        {720, 500, Tab::Left, 0, 0, 10000, 500, Tab::Left},       // the ruler is nearer
        {720, 720, Tab::Left, 0, 0, 10000, 720, Tab::Left},       // a tie goes to the ruler
        {0, 9000, Tab::Right, 0, 0, 8000, 8000, Tab::Right},      // pulled back to the limit
        {0, 900, Tab::Bar, 720, 0, 10000, 720, Tab::Left},        // bars are skipped
        {0, -1, Tab::Left, 720, 0, 10000, 720, Tab::Left},
        {0, -1, Tab::Left, 720, 720, 10000, 1440, Tab::Left},
        {0, -1, Tab::Left, 720, 100, 10000, 720, Tab::Left},
        {-200, -1, Tab::Left, 100, -30, 10000, 100, Tab::Left},
        {0, -1, Tab::Left, 0, 333, 10000, 333, Tab::Left},        // no stop at all
        {720, 900, Tab::Left, 720, 0, 10000, 1080, Tab::Left, 360},   // the list's stop comes first
        {720, -1, Tab::Left, 720, 1080, 10000, 1440, Tab::Left, 360}, // at the list's stop: the default
        {720, -1, Tab::Left, 720, 0, 10000, 720, Tab::Left, 360, ParaList::None},
    };
    for (const Case& c : cases) {
        CTabStops stops;
        if (c.rulerStop >= 0)
            stops.Set(CTabStop(c.rulerStop, c.rulerType));
        Kernel::CPtr<CListAtts> list;
        if (c.listTab >= 0) {
            const Kernel::CPtr<CListAtt> level = new CListAtt(c.listType);
            level->SetTabStopPosition(c.listTab);
            list = new CListAtts(level.get());
        }
        const auto atts =
            Para({{ParaInt::LeftIndent, c.leftIndent}, {ParaInt::DefaultTabStops, c.defaultStops}}, &stops, list.get());
        const CTabStop stop = atts->GetTabStop(c.position, c.limit);
        EXPECT_EQ(stop.GetPosition(), c.expected) << c.leftIndent << " " << c.rulerStop << " " << c.position;
        EXPECT_EQ(stop.GetType(), c.expectedType);
    }
}

TEST_F(ParaAtts, LeadingTable) {
    struct Case {
        int type;
        int absLeading;
        double relLeading;
        int height;
        int leading;
        int minimum;
    };
    // Type 1 takes the larger of the absolute leading and the height: 200 against 240 gives 240,
    // 300 gives 300. Type 2 takes the absolute value even below the height. Types 0 and 3 multiply
    // the height, 240 * 1.5 = 360 and 240 * 0.5 = 120; with type 0 the minimum stays at the
    // height, 240, though the leading is 360.
    for (const Case& c : {Case{1, 200, 0, 240, 240, 240}, Case{1, 300, 0, 240, 300, 300}, Case{2, 200, 0, 240, 200, 200},
                          Case{0, 0, 1.5, 240, 360, 240}, Case{3, 0, 0.5, 240, 120, 120}}) {
        const Kernel::CPtr<CParaAttsDelta> delta =
            DeltaOf<CParaAttsDelta>({std::pair{ParaInt::LeadingType, c.type}, std::pair{ParaInt::AbsLeading, c.absLeading}});
        delta->Add(ParaFloat::RelLeading, c.relLeading);
        const Kernel::CPtr<CParaAtts> atts = new CParaAtts(delta.get());
        atts->SetStyleSheet(SheetA());
        const auto shared = atts->GetShared();
        EXPECT_EQ(shared->GetLeading(c.height), c.leading) << c.type;
        EXPECT_EQ(shared->GetMinimumLeading(c.height), c.minimum) << c.type;
    }
    // Installed only after the table, so the count covers the unknown type alone. That type falls
    // back to the height, 240, and makes one report.
    RecordingAssertHandler reports;
    const auto odd = Para({{ParaInt::LeadingType, 7}});
    EXPECT_EQ(odd->GetLeading(240), 240);
    ASSERT_EQ(reports.GetCount(), 1u);
    EXPECT_TRUE(reports.HasReport(c_paraAttsUnknownLeading));
}

} // namespace
