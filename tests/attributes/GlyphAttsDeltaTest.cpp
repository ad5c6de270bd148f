/*
 * Exercises a sparse set of glyph attributes, in which a type is either absent or present with a
 * value, and the clear-old-formatting flag that travels with the set. A test builds deltas with
 * NewGlyphDelta or the Delta makers, changes or combines them, and reads them back through Get,
 * Contains and size. Results are also carried across to a CGlyphAttsFlat or a LOGFONTW and checked
 * there. A RecordingAssertHandler has to exist before the bad call whose report it is to record,
 * and the font backend before anything that measures a face.
 */
#include "AttributeSetTestUtil.h"
#include "attributes/Reports.h"
#include "support/RecordingAssertHandler.h"
#include "attributes/HyperLinkAtt.h"
#include "attributes/OpenTypeAtt.h"
#include "attributes/OpenTypeAttDelta.h"
#include "attributes/PanoseAtt.h"
#include "attributes/RtfFont.h"
#include "model/Factory.h"
#include "model/Unit.h"
#include "win/FixedFontBackend.h"

#include <limits>

namespace Vantri {
using Platform::FixedFaceParams;
using Platform::FixedFontBackend;
using Platform::ScopedFontBackend;
} // namespace Vantri

using namespace SetTest;

namespace {

using namespace Vantri;
using Platform::RecordingAssertHandler;

// Slots of the bool, int, float, string and object families, in that order: 106 in all. Spare
// slots count too, so a family that grows changes the size expected of a full delta.
constexpr int c_allGlyphTypes = 38 + 30 + 14 + 8 + 16;

class GlyphAttsDeltaTest : public SetFixture {};

TEST_F(GlyphAttsDeltaTest, TheFlagFollowsTheStyle) {
    const auto delta = NewGlyphDelta();
    EXPECT_TRUE(delta->empty());
    // The flag alone makes a delta non-empty although size counts entries and stays 0, so a test
    // of size cannot stand in for empty().
    delta->SetIsClearOldFormatting(true);
    EXPECT_FALSE(delta->empty());
    EXPECT_EQ(delta->size(), 0);

    delta->clear();
    // Adding a style raises the flag by itself, and IsStyleOnly still holds with the flag up.
    delta->Add(GlyphString::Style, u"Emphasis");
    EXPECT_TRUE(delta->IsClearOldFormatting());
    EXPECT_TRUE(delta->IsStyleOnly());
    delta->Remove(GlyphString::Style);
    EXPECT_FALSE(delta->IsClearOldFormatting());
    // Removing the style lowers the flag even when there is no style entry to remove, so a flag
    // set by hand is lost here as well.
    delta->SetIsClearOldFormatting(true);
    delta->Remove(GlyphString::Style);
    EXPECT_FALSE(delta->IsClearOldFormatting());

    // The third argument keeps the flag down although a style is added, which a plain Add would
    // not do.
    const auto unflagged = Delta(GlyphString::Style, u"Emphasis", false);
    EXPECT_TRUE(unflagged->Contains(GlyphString::Style));
    EXPECT_FALSE(unflagged->IsClearOldFormatting());
    EXPECT_TRUE(unflagged->IsImmutable());
}

TEST_F(GlyphAttsDeltaTest, PseudoBoolsLiveInTheInts) {
    const auto delta = NewGlyphDelta();
    // Bold has no bool entry of its own: it is written as Weight 700. The first bool key is
    // therefore c_capacity, the value that marks the end of the keys, while Contains still answers
    // for bold by looking at the weight.
    delta->Add(GlyphBool::IsBold, true);
    EXPECT_EQ(delta->Get(GlyphInt::Weight), 700);
    EXPECT_EQ(delta->GetGlyphBoolKey(0), GlyphBool::c_capacity);
    EXPECT_TRUE(delta->Contains(GlyphBool::IsBold));
    // Bold is read from the weight with 600 as the lowest bold value, so 599 is not bold.
    for (const auto& [weight, bold] : {std::pair{600, true}, std::pair{599, false}}) {
        delta->Add(GlyphInt::Weight, weight);
        EXPECT_EQ(delta->Get(GlyphBool::IsBold), bold) << weight;
    }
    // A double underline does not read as IsUnderline, and setting the bool replaces the double
    // line with type 1. Reading the bool and writing it back can thus lose the kind of underline.
    delta->Add(GlyphInt::UnderlineType, Underline::Double);
    EXPECT_FALSE(delta->Get(GlyphBool::IsUnderline));
    delta->Add(GlyphBool::IsUnderline, true);
    EXPECT_EQ(delta->Get(GlyphInt::UnderlineType), 1);
    // Removing a pseudo bool removes the int behind it, so an explicit weight would go with it.
    delta->Remove(GlyphBool::IsBold);
    EXPECT_FALSE(delta->Contains(GlyphInt::Weight));
    EXPECT_EQ(NewGlyphDelta()->GetGlyphIntKey(0), GlyphInt::c_capacity);
}

TEST_F(GlyphAttsDeltaTest, UnknownBoolTypesAreReportedAndChangeNothing) {
    for (const int type : {200, 203, GlyphBool::c_capacity, 199}) {
        SCOPED_TRACE(type);
        // Made anew for each type, so a report recorded for one bad type cannot satisfy the check
        // for the next.
        RecordingAssertHandler reports;
        const auto delta = NewGlyphDelta();
        const auto bad = GlyphBool::Type(type);
        EXPECT_FALSE(delta->Contains(bad));
        EXPECT_FALSE(delta->Get(bad));
        // Both writes must be without effect: the delta has no entry afterwards and the flag is
        // still down, since empty() looks at both.
        delta->Add(bad, true);
        delta->Remove(bad);
        EXPECT_TRUE(delta->empty());
        for (const CReport& report : {c_glyphAttsDeltaContainsBadType, c_glyphAttsDeltaGetBadType,
                                      c_glyphAttsDeltaAddBadType, c_glyphAttsDeltaRemoveBadType})
            EXPECT_TRUE(reports.HasReport(report)) << report.line;
    }
}

TEST_F(GlyphAttsDeltaTest, ClearFormattingKeepsHeightSkippedSpellingAndTheHyperlink) {
    struct Case {
        bool keepHeight;
        int spellStatus;
        bool heightKept;
        bool spellKept;
    };
    // Status 2 is dropped and 3, the skipped status, is kept. The last case turns keepHeight off
    // to show that the two decisions are independent: the height goes, the status stays.
    for (const Case& c : {Case{true, 2, true, false}, Case{true, 3, true, true}, Case{false, 3, false, true}}) {
        const auto delta = NewGlyphDelta();
        delta->Add(GlyphInt::Height, 240);
        delta->Add(GlyphInt::SpellStatus, c.spellStatus);
        delta->Add(GlyphInt::Weight, 700);
        delta->Add(GlyphAtt::HyperLink, CHyperLinkAtt::GetDefault().get());
        delta->SetIsClearOldFormatting(true);
        delta->ClearFormatting(c.keepHeight);
        EXPECT_EQ(delta->Contains(GlyphInt::Height), c.heightKept);
        EXPECT_EQ(delta->Contains(GlyphInt::SpellStatus), c.spellKept);
        EXPECT_FALSE(delta->Contains(GlyphInt::Weight));
        // Compares pointers: the very same link object must still be there, not an equal one.
        EXPECT_EQ(delta->Get(GlyphAtt::HyperLink), CHyperLinkAtt::GetDefault().get());
        EXPECT_FALSE(delta->IsClearOldFormatting());
    }
}

TEST_F(GlyphAttsDeltaTest, ScaleByScalesPresentMeasuresOnly) {
    const auto delta = NewGlyphDelta();
    delta->Add(GlyphInt::Height, 5);
    delta->Add(GlyphInt::AbsWidth, 5);
    delta->Add(GlyphInt::Advance, -5);
    delta->Add(GlyphFloat::RelWidth, 1.0);
    delta->Add(GlyphFloat::RelOffsetY, 0.5);
    // The first factor is horizontal, the second vertical. Halves round up: height 5 * 0.5 = 2.5
    // becomes 3 and advance -5 * 0.5 = -2.5 becomes -2, while the absolute width is 5 * 2 = 10.
    // The relative width takes the ratio of the factors, 1.0 * 2 / 0.5 = 4, and the relative
    // offset stays as it was.
    delta->ScaleBy(2.0, 0.5);
    EXPECT_EQ(delta->Get(GlyphInt::Height), 3);
    EXPECT_EQ(delta->Get(GlyphInt::Advance), -2);
    EXPECT_EQ(delta->Get(GlyphInt::AbsWidth), 10);
    EXPECT_EQ(delta->Get(GlyphFloat::RelWidth), 4.0);
    EXPECT_EQ(delta->Get(GlyphFloat::RelOffsetY), 0.5);
    // Scaling must not create entries: a measure that was absent would otherwise begin to override
    // the formatting the delta is applied to.
    EXPECT_FALSE(delta->Contains(GlyphInt::MinKerningHeight));
    EXPECT_FALSE(delta->Contains(GlyphFloat::RelLetterSpace));

    // With equal factors the ratio is 1, so the height doubles from 3 to 6 and the relative width
    // stays 4.
    delta->ScaleBy(2.0, 2.0);
    EXPECT_EQ(delta->Get(GlyphInt::Height), 6);
    EXPECT_EQ(delta->Get(GlyphFloat::RelWidth), 4.0);
}

// A host factory: its colour and its own RTF defaults reach the delta.
class HostFactory : public CFactory {
public:
    // Ignores the colour asked for, so finding 0x00112233 in a delta proves that the colour was
    // made through this factory.
    CColorAtt* NewColorAtt(COLORREF) override { return CFactory::NewColorAtt(0x00112233); }
    void AddUserRtfDefaults(CGlyphAttsDelta* delta) override { delta->Add(GlyphBool::IsSmallCaps, true); }
};

TEST_F(GlyphAttsDeltaTest, SetToRtfDefaultSetsEveryTypeInDocumentUnits) {
    const auto delta = NewGlyphDelta();
    // A height that is already there must give way to the default, 240 at this resolution.
    delta->Add(GlyphInt::Height, 99);
    delta->SetToRtfDefault(u"Default Paragraph Font", CUnit(1440.0), nullptr);
    EXPECT_EQ(delta->size(), c_allGlyphTypes);
    EXPECT_TRUE(delta->IsClearOldFormatting());
    EXPECT_EQ(delta->Get(GlyphInt::Height), 240);
    EXPECT_EQ(delta->Get(GlyphInt::MinKerningHeight), 320);
    EXPECT_EQ(delta->Get(GlyphString::FontFace), CString(u"Times New Roman"));
    EXPECT_EQ(delta->Get(GlyphInt::PitchAndFamily), 0x12);
    EXPECT_EQ(delta->Get(GlyphInt::Weight), 400);
    EXPECT_EQ(delta->Get(GlyphInt::OutPrecision), 4);
    EXPECT_EQ(delta->Get(GlyphInt::LanguageCode), 1024);
    EXPECT_EQ(delta->Get(GlyphFloat::RelWidth), 1.0);
    EXPECT_EQ(delta->Get(GlyphString::Style), CString(u"Default Paragraph Font"));
    EXPECT_EQ(delta->Get(GlyphAtt::HyperLink), CHyperLinkAtt::GetDefault().get());
    const auto* foreColor = DynamicDownCast<CColorAtt>(delta->Get(GlyphAtt::ForeColor));
    ASSERT_NE(foreColor, nullptr);
    EXPECT_EQ(foreColor->GetRGB(), 0xFFFFFFFFu);
    // Present with a null object is not the same as absent: Contains is true and Get gives null,
    // so applying the delta would clear a background colour.
    EXPECT_TRUE(delta->Contains(GlyphAtt::BackColor));
    EXPECT_EQ(delta->Get(GlyphAtt::BackColor), nullptr);
    // The last bool slot, to show that the defaults reach to the end of the family.
    EXPECT_TRUE(delta->Contains(GlyphBool::Type(37)));

    HostFactory host;
    const auto half = NewGlyphDelta();
    // Half the units give half the heights: 240 becomes 120 and 320 becomes 160.
    half->SetToRtfDefault(u"Default Paragraph Font", CUnit(720.0), &host);
    EXPECT_EQ(half->Get(GlyphInt::Height), 120);
    EXPECT_EQ(half->Get(GlyphInt::MinKerningHeight), 160);
    EXPECT_EQ(CColorAtt::GetRGB(half->Get(GlyphAtt::ForeColor), 0), 0x00112233u);
    EXPECT_TRUE(half->Get(GlyphBool::IsSmallCaps));
}

// What SetToRtfDefault asks of a style sheet.
struct FakeStyleSheet {
    // Differs from the name passed in the test above, so a default name built into SetToRtfDefault
    // could not pass for this one.
    CString GetDefaultGlyphName() const { return u"Absatz-Standardschriftart"; }
};

TEST_F(GlyphAttsDeltaTest, SetToRtfDefaultTakesTheStyleSheetsDefaultCharacterStyle) {
    const FakeStyleSheet sheet;
    const auto delta = NewGlyphDelta();
    delta->SetToRtfDefault(&sheet, CUnit(), nullptr);
    EXPECT_EQ(delta->Get(GlyphString::Style), CString(u"Absatz-Standardschriftart"));

    RecordingAssertHandler reports;
    const auto none = NewGlyphDelta();
    // The cast gives the null a type, so the call goes to the form that takes a sheet and not to
    // the one that takes a name. A null sheet is reported once and sets nothing.
    none->SetToRtfDefault(static_cast<const FakeStyleSheet*>(nullptr), CUnit(), nullptr);
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(reports.GetCount(), 1u);
}

TEST_F(GlyphAttsDeltaTest, SetForComposeTarget) {
    const auto delta = NewGlyphDelta();
    // Target 0 asks for nothing, so not even an entry with a zero value may appear.
    delta->SetForComposeTarget(ComposeTarget::Type(0));
    EXPECT_TRUE(delta->empty());
    delta->SetForComposeTarget(ComposeTarget::Type(1));
    EXPECT_EQ(delta->Get(GlyphInt::MinKerningHeight), 0);
    EXPECT_TRUE(delta->Get(GlyphBool::IsTabsAsSpaces));
    EXPECT_TRUE(delta->Get(GlyphBool::IsGlyphPlaceHolderForWeb));
    // The minimum kerning height of 0 is a real entry: only with it do the two bools make three.
    EXPECT_EQ(delta->size(), 3);

    RecordingAssertHandler reports;
    // An unsupported target is reported and leaves the three entries from the call before in
    // place.
    delta->SetForComposeTarget(ComposeTarget::Type(2));
    EXPECT_TRUE(reports.HasReport(c_glyphAttsDeltaNotWeb));
    EXPECT_EQ(delta->size(), 3);
}

TEST_F(GlyphAttsDeltaTest, FillLogFont) {
    LOGFONTW lf;
    // Fills the structure with a pattern first, so that a field FillLogFont forgets to write shows
    // up as 0xCC bytes.
    std::fill_n(reinterpret_cast<BYTE*>(&lf), sizeof(lf), BYTE(0xCC));
    NewGlyphDelta()->FillLogFont(&lf);
    // An empty delta still gives a character set of 1 and an output precision of 4; the other
    // fields checked are zero.
    EXPECT_EQ(lf.lfCharSet, 1);
    EXPECT_EQ(lf.lfOutPrecision, 4);
    EXPECT_EQ(lf.lfHeight, 0);
    EXPECT_EQ(lf.lfWidth, 0);
    EXPECT_EQ(lf.lfWeight, 0);
    EXPECT_EQ(lf.lfUnderline, 0);
    EXPECT_EQ(lf.lfPitchAndFamily, 0);
    for (WCHAR unit : lf.lfFaceName)
        EXPECT_EQ(unit, 0);

    const auto delta = NewGlyphDelta();
    delta->Add(GlyphInt::Height, 160);
    delta->Add(GlyphInt::UnderlineType, Underline::Double);
    delta->Add(GlyphBool::IsItalic, true);
    // Longer than the 32 units of lfFaceName, so the name is cut to 31 units and the terminator
    // keeps its place.
    delta->Add(GlyphString::FontFace, CString(u'x', 40));
    delta->FillLogFont(&lf);
    // A negative lfHeight means an em height in GDI, a positive one a cell height, so the sign
    // matters to the font that is chosen.
    EXPECT_EQ(lf.lfHeight, -160);
    EXPECT_EQ(lf.lfWidth, 0);
    EXPECT_EQ(lf.lfItalic, 1);
    // LOGFONTW has a single underline flag, and a double underline does not set it.
    EXPECT_EQ(lf.lfUnderline, 0);
    EXPECT_EQ(CString(lf.lfFaceName), CString(u'x', 31));
}

TEST_F(GlyphAttsDeltaTest, AddOfAFontDescriptionWithAnEmHeight) {
    LOGFONTW lf{};
    // Negative, hence already an em height: it is taken over with its sign turned, 160.
    lf.lfHeight = -160;
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    lf.lfCharSet = 2;
    // This value is not taken over; the delta reads 4 below, the same precision FillLogFont gives
    // by default.
    lf.lfOutPrecision = 3;
    lf.lfPitchAndFamily = 0x22;
    std::u16string_view face = u"Symbol";
    // Copies no terminator; the zeros from the initialisation of lf end the name.
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    const auto delta = NewGlyphDelta();
    delta->Add(lf);
    EXPECT_EQ(delta->Get(GlyphInt::Height), 160);
    EXPECT_EQ(delta->Get(GlyphInt::OutPrecision), 4);
    EXPECT_TRUE(delta->Get(GlyphBool::IsBold));
    EXPECT_TRUE(delta->Get(GlyphBool::IsUnderline));
    EXPECT_TRUE(delta->Get(GlyphBool::IsItalic));
    EXPECT_FALSE(delta->Get(GlyphBool::IsStrikeOut));
    EXPECT_EQ(delta->Get(GlyphInt::CharSet), 2);
    EXPECT_EQ(delta->Get(GlyphInt::PitchAndFamily), 0x22);
    EXPECT_EQ(delta->Get(GlyphString::FontFace), CString(u"Symbol"));
    // An lfWidth of 0 asks for the natural width, which becomes a relative width of 1.0.
    EXPECT_EQ(delta->Get(GlyphInt::WidthType), 0);
    EXPECT_EQ(delta->Get(GlyphFloat::RelWidth), 1.0);
}

// A face whose cell is 1.2 em and whose average width is half an em.
std::shared_ptr<FixedFontBackend> TallFace() {
    // In font units the cell is 900 + 300 = 1200 and the average width 500, which gives the ratios
    // above at 1000 units to the em.
    FixedFaceParams face;
    face.metrics.winAscent = 900;
    face.metrics.winDescent = 300;
    face.metrics.xAvgCharWidth = 500;
    return std::make_shared<FixedFontBackend>(std::vector<FixedFaceParams>{face});
}

TEST_F(GlyphAttsDeltaTest, FontDescriptionsMeasureHeightAndWidthOnTheFont) {
    // Must stay alive for the whole test, since both Add and FillLogFont measure on this face.
    const ScopedFontBackend fonts(TallFace());
    LOGFONTW cell{};
    // A positive height is a cell height and is converted on the face: 24 / 1.2 = 20.
    cell.lfHeight = 24;
    const auto byCell = NewGlyphDelta();
    byCell->Add(cell);
    EXPECT_EQ(byCell->Get(GlyphInt::Height), 20);
    EXPECT_EQ(byCell->Get(GlyphFloat::RelWidth), 1.0);

    LOGFONTW narrow{};
    narrow.lfHeight = -20;
    // At an em of 20 the average width is 10, so a width of 15 is 1.5 times the natural one.
    narrow.lfWidth = 15;
    const auto byWidth = NewGlyphDelta();
    byWidth->Add(narrow);
    EXPECT_EQ(byWidth->Get(GlyphFloat::RelWidth), 1.5);

    // Widths come from the average width at an em of 100 (50 here), rounded half to even.
    struct Case {
        int height;
        double relWidth;
        LONG width;
    };
    // Height 200 gives 200 * 0.5 * 1.5 = 150. The two cases of height 1 land on halves and show
    // the rounding to even: 2.5 becomes 2 and 3.5 becomes 4. A height of 0 gives width 0.
    for (const Case& c : {Case{200, 1.5, 150}, Case{1, 5.0, 2}, Case{1, 7.0, 4}, Case{0, 2.0, 0}}) {
        const auto delta = NewGlyphDelta();
        delta->Add(GlyphInt::Height, c.height);
        delta->Add(GlyphFloat::RelWidth, c.relWidth);
        LOGFONTW lf{};
        delta->FillLogFont(&lf);
        EXPECT_EQ(lf.lfWidth, c.width) << c.height << " x " << c.relWidth;
    }
}

TEST_F(GlyphAttsDeltaTest, CountSpanDifferencesAndCanSpan) {
    // A null face leaves FontFace absent, which is not the same as adding an empty name.
    auto make = [](std::initializer_list<std::pair<GlyphInt::Type, int>> ints, const WCHAR* face) {
        auto delta = NewGlyphDelta();
        for (const auto& [type, value] : ints)
            delta->Add(type, value);
        if (face != nullptr)
            delta->Add(GlyphString::FontFace, face);
        return delta;
    };
    const auto span = make({{GlyphInt::Height, 240}}, u"Arial");
    struct Case {
        const char* name;
        Kernel::CPtr<CGlyphAttsDelta> run;
        bool canSpan;
    };
    // In the last case the height differs and four attributes are not in the span: five
    // differences, enough to refuse at a limit of 5. The first case is refused over the face
    // alone, although it has just one difference.
    const Case cases[] = {
        {"the run lacks the span's face", make({{GlyphInt::Height, 240}}, nullptr), false},
        {"the same face and fewer further attributes",
         make({{GlyphInt::Height, 240}, {GlyphInt::Weight, 700}}, u"Arial"), true},
        {"another face", make({{GlyphInt::Height, 240}}, u"Courier"), false},
        {"too many further attributes",
         make({{GlyphInt::Height, 1}, {GlyphInt::Weight, 7}, {GlyphInt::Escapement, 1}, {GlyphInt::Quality, 1},
               {GlyphInt::Advance, 1}},
              u"Arial"),
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(span->CanSpan(*c.run, 5), c.canSpan) << c.name;

    // The spelling status does not count as a difference, whichever of the two sets holds it.
    const auto spelled = make({{GlyphInt::Height, 240}, {GlyphInt::SpellStatus, 2}}, u"Arial");
    EXPECT_EQ(span->CountSpanDifferences(*spelled, 5), 0);
    EXPECT_EQ(spelled->CountSpanDifferences(*span, 5), 0);
    const auto flagged = make({{GlyphInt::Height, 240}}, u"Arial");
    // Unequal flags cost the whole limit at once, so such a pair counts as 5 although the entries
    // are the same.
    flagged->SetIsClearOldFormatting(true);
    EXPECT_EQ(span->CountSpanDifferences(*flagged, 5), 5);
}

TEST_F(GlyphAttsDeltaTest, AddToPassesTheFlagOnAndMergesEntries) {
    const auto source = NewGlyphDelta();
    source->Add(GlyphInt::Height, 300);
    source->SetIsClearOldFormatting(true);
    const auto target = NewGlyphDelta();
    target->Add(GlyphInt::Height, 200);
    target->Add(GlyphInt::Weight, 700);
    // Taken before the merge, to show that the hash follows the new contents and is not left over
    // from this call.
    const DWORD before = target->GetHash();
    // The source wins where both have a type, 300 over 200, and entries found only in the target
    // stay.
    source->AddTo(target);
    EXPECT_TRUE(target->IsClearOldFormatting());
    EXPECT_EQ(target->Get(GlyphInt::Height), 300);
    EXPECT_EQ(target->Get(GlyphInt::Weight), 700);
    EXPECT_NE(target->GetHash(), before);
}

TEST_F(GlyphAttsDeltaTest, EqualityAndHashIgnoreBuildOrderButNotNaN) {
    const auto a = NewGlyphDelta();
    a->Add(GlyphInt::Height, 240);
    a->Add(GlyphString::FontFace, u"Arial");
    a->Add(GlyphAtt::ForeColor, Color(0xFF).get());
    const auto b = NewGlyphDelta();
    // This colour comes from a Color call of its own with the same value, and must still compare
    // and hash like the one in a.
    b->Add(GlyphAtt::ForeColor, Color(0xFF).get());
    b->Add(GlyphString::FontFace, u"Arial");
    b->Add(GlyphInt::Height, 240);
    EXPECT_EQ(a->GetHash(), b->GetHash());
    EXPECT_TRUE(*a == *b);
    // Replaces the entry for the height, so the sets differ in one type, not two.
    b->Add(GlyphInt::Height, 241);
    EXPECT_TRUE(*a != *b);
    EXPECT_EQ(a->CountDifferences(*b), 1);

    // NaN is unequal even to itself, so a delta that holds one differs from its own copy and still
    // counts as a change to it.
    a->Add(GlyphFloat::RelWidth, std::numeric_limits<double>::quiet_NaN());
    const Kernel::CPtr<CGlyphAttsDelta> copy = a->GetMutable();
    EXPECT_FALSE(*a == *copy);
    EXPECT_TRUE(a->WouldChange(*copy));
}

TEST_F(GlyphAttsDeltaTest, DifferencesOfTwoSetsTurnTheOlderIntoTheNewer) {
    CGlyphAttsFlat older;
    CGlyphAttsFlat newer;
    newer.Set(GlyphInt::Height, 360);
    newer.Set(GlyphBool::IsItalic, true);
    newer.Set(GlyphString::FontFace, u"Arial");
    newer.Set(GlyphAtt::BackColor, Color(0x00FF00));
    newer.Set(GlyphAtt::HyperLink, nullptr);
    // The newer set comes first. The five entries are the five types set above; the hyperlink is
    // one of them because null differs from the default link.
    const auto delta = Delta(newer, older);
    EXPECT_EQ(delta->size(), 5);
    EXPECT_TRUE(delta->WouldChange(older));
    EXPECT_FALSE(delta->WouldChange(newer));
    // Works on a copy, as older has to keep its values for the comparison with newer.
    CGlyphAttsFlat applied = older;
    delta->ApplyTo(&applied);
    EXPECT_TRUE(applied == newer);

    const Kernel::CPtr<CGlyphAttsDelta> redundant = delta->GetMutable();
    redundant->Add(GlyphString::Style, u"Normal");
    // Drops the entries whose value newer already has, which is the five differences. The style
    // stays because newer has none.
    redundant->RemoveRedundant(&newer);
    EXPECT_TRUE(redundant->IsStyleOnly());

    // With one set the maker takes over each slot, defaults included, so applying the result to a
    // fresh set gives an equal one.
    const auto all = Delta(newer);
    EXPECT_EQ(all->size(), c_allGlyphTypes);
    CGlyphAttsFlat fromAll;
    all->ApplyTo(&fromAll);
    EXPECT_TRUE(fromAll == newer);
}

TEST_F(GlyphAttsDeltaTest, RemoveAndRemoveDifferences) {
    const auto delta = NewGlyphDelta();
    delta->Add(GlyphInt::Height, 240);
    delta->Add(GlyphInt::Weight, 700);
    delta->Add(GlyphBool::IsItalic, true);
    const auto other = NewGlyphDelta();
    other->Add(GlyphInt::Weight, 400);
    other->Add(GlyphBool::IsItalic, true);

    // A separate copy, although delta is still mutable: delta is used again below with its three
    // entries.
    const Kernel::CPtr<CGlyphAttsDelta> removed = delta->GetMutable();
    // Removal goes by type alone. The weight goes although 700 and 400 differ, and only the height
    // is left.
    removed->Remove(other.get());
    EXPECT_EQ(removed->size(), 1);
    EXPECT_TRUE(removed->Contains(GlyphInt::Height));

    // Keeps just what other has with the same value: the weight differs and the height is missing
    // there, so only italic remains.
    delta->RemoveDifferences(other.get());
    EXPECT_EQ(delta->size(), 1);
    EXPECT_TRUE(delta->Contains(GlyphBool::IsItalic));
}

TEST_F(GlyphAttsDeltaTest, AddSpanDifferencesClearsTheFlag) {
    const auto a = NewGlyphDelta();
    a->Add(GlyphString::Style, u"Strong");
    a->Add(GlyphInt::Height, 240);
    const auto b = NewGlyphDelta();
    b->Add(GlyphInt::Height, 240);
    const auto span = NewGlyphDelta();
    // The height is the same in both and drops out, leaving the style. Adding a style normally
    // raises the flag, so it has to be lowered again here.
    span->AddSpanDifferences(*a, *b);
    EXPECT_TRUE(span->IsStyleOnly());
    EXPECT_FALSE(span->IsClearOldFormatting());
}

TEST_F(GlyphAttsDeltaTest, DeltaMakers) {
    // Both calls return one shared object for the same status, so such deltas must never be
    // modified in place.
    EXPECT_EQ(Delta(SpellStatus::Misspelt).get(), Delta(SpellStatus::Misspelt).get());
    EXPECT_EQ(Delta(SpellStatus::Skipped)->Get(GlyphInt::SpellStatus), 3);
    EXPECT_NE(Delta(SpellStatus::Correct).get(), Delta(SpellStatus::NotChecked).get());

    const auto bold = Delta(GlyphBool::IsBold, true);
    EXPECT_EQ(bold->Get(GlyphInt::Weight), 700);
    EXPECT_TRUE(bold->IsImmutable());

    CRtfFont font(u"Wingdings", 2, 0);
    // A font whose PANOSE family type has not been set gets no Panose entry; setting it below
    // brings one in, as one of four entries.
    EXPECT_FALSE(Delta(font)->Contains(GlyphAtt::Panose));
    font.m_panose.bFamilyType = 5;
    const auto classified = Delta(font);
    EXPECT_EQ(classified->size(), 4);
    const auto* panose = DynamicDownCast<CPanoseAtt>(classified->Get(GlyphAtt::Panose));
    ASSERT_NE(panose, nullptr);
    EXPECT_EQ(panose->Get().bFamilyType, 5);
    EXPECT_TRUE(panose->IsImmutable());

    const Kernel::CPtr<COpenTypeAtt> liga = new COpenTypeAtt();
    liga->SetValue(OpenTypeFeature::Type(0x6167696C), 1);
    // With null as the second set, the one value set above comes out as an addition.
    const auto features = Delta(liga.get(), nullptr);
    const auto* changes = features->GetOpenTypeAtt(nullptr);
    ASSERT_NE(changes, nullptr);
    EXPECT_EQ(changes->GetAdditions().size(), 1u);
}

TEST_F(GlyphAttsDeltaTest, GetWithADefaultObjectAndTypedObjectGetters) {
    const auto delta = NewGlyphDelta();
    const Kernel::CPtr<CColorRGBAtt> fallback = new CColorRGBAtt(0x10);
    // The fallback is returned because the type is absent, and it is immutable afterwards, so a
    // caller cannot go on editing an object it has passed in.
    EXPECT_EQ(delta->Get(GlyphAtt::ForeColor, fallback.get()), fallback.get());
    EXPECT_TRUE(fallback->IsImmutable());
    // A stored null is a value and wins over the fallback.
    delta->Add(GlyphAtt::ForeColor, nullptr);
    EXPECT_EQ(delta->Get(GlyphAtt::ForeColor, fallback.get()), nullptr);

    const Kernel::CValuePtr<CHyperLinkAtt> link = CHyperLinkAtt::GetDefault();
    EXPECT_EQ(delta->GetHyperLinkAtt(link.get()), link.get());
    // An object of the wrong class under this type makes the typed getter return the default, just
    // as an absent entry does.
    delta->Add(GlyphAtt::HyperLink, Color(1).get());
    EXPECT_EQ(delta->GetHyperLinkAtt(link.get()), link.get());
}

TEST_F(GlyphAttsDeltaTest, MakeCopiesAndFreeClearsThePointer) {
    const auto source = NewGlyphDelta();
    source->Add(GlyphInt::Height, 5);
    source->MakeImmutable();
    Kernel::CPtr<CGlyphAttsDelta> copy = CGlyphAttsDelta::Make(*source);
    EXPECT_FALSE(copy->IsImmutable());
    // The copy starts with a single reference, held by this pointer, and is mutable although its
    // source is not.
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_TRUE(*copy == *source);
    // Takes the address of the holder so that it can set it to null.
    CGlyphAttsDelta::Free(&copy);
    EXPECT_EQ(copy, nullptr);
}

} // namespace
