// The attribute visitors and filters: runs reported, fonts collected in the used-font order, and
// a filter that rewrites only what it changes.
#include "model/ModelFixture.h"

#include "attributes/AttsFilter.h"
#include "attributes/AttsVisitor.h"
#include "attributes/ColorAtt.h"
#include "attributes/Delta.h"
#include "attributes/DropCapAtts.h"
#include "attributes/InitialWordsAtt.h"
#include "attributes/ListAtts.h"
#include "attributes/ParaAtts.h"
#include "attributes/VAddFontsUsed.h"
#include "base/FontMaps.h"

#include <cstring>
#include <string>
#include <vector>

namespace ModelTest {

using namespace Vantri;

namespace {

// Copies the characters of the face without their terminator; the zero-initialised structure
// supplies it. lfFaceName holds 32 units, so a face may have at most 31 characters. Height and
// width stay 0.
LOGFONTW Font(const char16_t* face, LONG weight = 400, BYTE italic = 0, BYTE charset = 0, BYTE precision = 0) {
    LOGFONTW font{};
    std::char_traits<char16_t>::copy(font.lfFaceName, face, std::char_traits<char16_t>::length(face));
    font.lfWeight = weight;
    font.lfItalic = italic;
    font.lfCharSet = charset;
    font.lfOutPrecision = precision;
    return font;
}

std::u16string FaceOf(const LOGFONTW& font) { return ZKMappedFont::FaceOf(font).str(); }

// Records what an attribute visit reports.
class CRecordingVisitor : public CAttsVisitor {
public:
    // Keeps the bare address and no reference, so the recorded pointers can be compared only while
    // the visited sets are alive.
    void VisitGlyphAtts(const CGlyphAtts* atts) override { glyphAtts.push_back(atts); }
    void VisitGlyphAttsDelta(const CGlyphAttsDelta* delta) override { deltas.push_back(delta); }
    // Passing the call on to the base class matters: the base walks the list levels and the drop
    // cap and calls VisitGlyphAttsDelta for them. Without it, deltas would stay empty.
    void VisitParaAtts(const CParaAtts* atts) override {
        ++paraAtts;
        CAttsVisitor::VisitParaAtts(atts);
    }
    std::vector<const CGlyphAtts*> glyphAtts;
    std::vector<const CGlyphAttsDelta*> deltas;
    int paraAtts = 0;
};

using AttsVisitorTest = ModelFixture;

TEST_F(AttsVisitorTest, EachRunOfOneSetIsReportedOnce) {
    m_vantri->SetText(CString(u"abcd"));
    CParagraph* p = Paragraph(0);
    // The end position is exclusive, so the change from 2 to 3 touches the third character alone.
    p->ApplyDelta(p->At(2), p->At(3), Delta(GlyphBool::IsItalic, true).get());  // A A B A
    CRecordingVisitor visitor;
    visitor.VisitParagraph(p, p->begin(), p->At(4));
    // Characters 0, 1 and 3 share one set, so a stands for both the first and the last run. The
    // visitor reports runs and not distinct sets, hence a, b, a for four characters.
    const CGlyphAtts* a = p->GetState(0).GetAtts();
    const CGlyphAtts* b = p->GetState(2).GetAtts();
    EXPECT_EQ(visitor.glyphAtts, (std::vector<const CGlyphAtts*>{a, b, a}));
    EXPECT_EQ(visitor.paraAtts, 1);
    EXPECT_TRUE(visitor.deltas.empty());

    // A drop cap without drop-cap attributes hands over a null delta.
    p->ApplyDelta(Delta(DropCap::Dropped).get());
    // The range from begin to begin holds no characters, yet the attributes of the paragraph are
    // still visited, which is where the drop cap's delta comes from.
    visitor.VisitParagraph(p, p->begin(), p->begin());
    EXPECT_EQ(visitor.deltas, std::vector<const CGlyphAttsDelta*>{nullptr});
}

// Builds three list levels (None, empty, Bullet) and a drop cap, then visits the paragraph
// attributes directly, without any text runs, so that each recorded delta comes from a list level
// or the drop cap.
TEST_F(AttsVisitorTest, ParagraphAttributesHandOverTheDeltasOfListLevelsAndTheDropCap) {
    const Kernel::CValuePtr<CGlyphAttsDelta> bold = Delta(GlyphInt::Weight, 700);
    const Kernel::CValuePtr<CGlyphAttsDelta> big = Delta(GlyphInt::Height, 480);
    const Kernel::CPtr<CListAtt> bullet = new CListAtt(ParaList::Bullet);
    bullet->SetGlyphAttsDelta(bold.get());
    const Kernel::CPtr<CListAtts> lists = new CListAtts();
    lists->SetAt(0, Kernel::CPtr<CListAtt>(new CListAtt(ParaList::None)).get());
    lists->SetAt(2, bullet.get());  // level 1 stays empty
    CParagraph* p = Paragraph(0);
    p->ApplyDelta(Delta(ParaAtt::Lists, lists.get()).get());
    p->ApplyDelta(Delta(ParaAtt::DropCap, Kernel::CPtr<CAtt>(new CDropCapAtts(big.get())).get()).get());
    CRecordingVisitor visitor;
    visitor.VisitParaAtts(p->GetAtts().get());
    // Levels of type None and empty entries give nothing; the drop cap counts only while the
    // paragraph has one.
    EXPECT_EQ(visitor.deltas, std::vector<const CGlyphAttsDelta*>{bold.get()});
    // Switches the drop cap on through a glyph-independent paragraph property; the attributes with
    // the big delta were already set above but were passed over until now.
    p->ApplyDelta(Delta(DropCap::Dropped).get());
    // The recorder only appends, so the result of the first visit has to go before the second is
    // compared. The list deltas come first, the drop cap's last.
    visitor.deltas.clear();
    visitor.VisitParaAtts(p->GetAtts().get());
    EXPECT_EQ(visitor.deltas, (std::vector<const CGlyphAttsDelta*>{bold.get(), big.get()}));
}

// A pair of fonts and the expected answer in both directions. When both answers are false the
// order treats the two as the same font, and the collector keeps one of them.
struct OrderCase {
    const char* name;
    LOGFONTW a, b;
    bool aBefore, bBefore;
};

TEST_F(AttsVisitorTest, TheUsedFontOrder) {
    // The keys are compared in turn: face, weight, italic as yes or no, charset, output precision.
    // Arial at 700 precedes Bitstream at 400 because the face decides first. Zeta precedes alpha
    // because 'Z' is 0x5A and 'a' is 0x61. In the precision case charset 1 ties with 204, so 3
    // against 7 decides.
    const OrderCase cases[] = {
        {"face", Font(u"Arial", 700), Font(u"Bitstream", 400), true, false},
        {"face compares code units", Font(u"Zeta"), Font(u"alpha"), true, false},
        {"weight", Font(u"A", 400), Font(u"A", 700), true, false},
        {"italic", Font(u"A", 400, 0), Font(u"A", 400, 1), true, false},
        {"italic bytes that are both italic", Font(u"A", 400, 1), Font(u"A", 400, 255), false, false},
        {"charset", Font(u"A", 400, 0, 0), Font(u"A", 400, 0, 204), true, false},
        {"DEFAULT_CHARSET matches any", Font(u"A", 400, 0, 1), Font(u"A", 400, 0, 204), false, false},
        {"out precision", Font(u"A", 400, 0, 1, 3), Font(u"A", 400, 0, 204, 7), true, false},
        {"equal", Font(u"A"), Font(u"A"), false, false},
    };
    // Asking both ways shows that the order is strict: no pair in the table may answer true twice,
    // and equal fonts answer false twice.
    for (const auto& c : cases) {
        EXPECT_EQ(CVAddFontsUsed::IsBefore(c.a, c.b), c.aBefore) << c.name;
        EXPECT_EQ(CVAddFontsUsed::IsBefore(c.b, c.a), c.bBefore) << c.name;
    }
}

TEST_F(AttsVisitorTest, FontsAreCollectedSortedOnceEach) {
    std::vector<LOGFONTW> fonts;
    CVAddFontsUsed visitor(&fonts);
    // Four fonts go in and three remain. The second Gamma has charset 1, DEFAULT_CHARSET, which
    // matches the charset 0 of the first and so counts as a duplicate. Alpha at 400 lands before
    // Alpha at 700 although it is added later.
    for (const auto& font : {Font(u"Gamma"), Font(u"Alpha", 700), Font(u"Alpha"), Font(u"Gamma", 400, 0, 1)})
        visitor.AddFont(font);
    ASSERT_EQ(fonts.size(), 3u);
    EXPECT_EQ(FaceOf(fonts[0]), u"Alpha");
    EXPECT_EQ(fonts[0].lfWeight, 400);
    EXPECT_EQ(fonts[1].lfWeight, 700);
    EXPECT_EQ(FaceOf(fonts[2]), u"Gamma");

    // Deltas add a font only when they set the face.
    visitor.VisitGlyphAttsDelta(nullptr);
    // Neither the null delta nor one that sets just the weight names a face, so the list keeps its
    // three fonts.
    visitor.VisitGlyphAttsDelta(Delta(GlyphInt::Weight, 700).get());
    EXPECT_EQ(fonts.size(), 3u);
    // Beta is inserted in its sorted place, after the two Alphas and before Gamma, which is index
    // 2. The delta sets no height; the collected font gets 100.
    visitor.VisitGlyphAttsDelta(Delta(GlyphString::FontFace, CString(u"Beta")).get());
    ASSERT_EQ(fonts.size(), 4u);
    EXPECT_EQ(FaceOf(fonts[2]), u"Beta");
    EXPECT_EQ(fonts[2].lfHeight, 100);

    // Over text: the fonts of the runs, heights fixed.
    m_vantri->SetText(CString(u"ab"));
    // Gives the second character another face, so the text has two runs with two different fonts.
    m_vantri->ApplyDelta(Pos(0, 1), Pos(0, 2), Delta(GlyphString::FontFace, CString(u"Delta Grotesk")).get());
    // The visitor writes through the pointer it was given, so emptying this vector also empties
    // its collection; no new visitor is needed.
    fonts.clear();
    visitor.VisitVantri(m_vantri.get());
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(FaceOf(fonts[0]), u"Delta Grotesk");
    EXPECT_EQ(fonts[0].lfHeight, 100);
    EXPECT_EQ(fonts[0].lfWidth, 0);

    const Kernel::CPtr<ZKFontMap> map = new ZKFontMap();
    // Refills the vector the visitor points to, bypassing AddFont. The font map knows the first
    // face and not the second, so RemoveFontsAvailable leaves just the second: the fonts a reader
    // would lack.
    fonts = {Font(u"DejaVu Sans"), Font(u"Nonesuch Grotesk")};
    visitor.RemoveFontsAvailable(*map);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(FaceOf(fonts[0]), u"Nonesuch Grotesk");
}

// Paragraphs that count how often they are uncomposed.
class CCountingParagraph : public CParagraph {
public:
    using CParagraph::Uncompose;
    // Counts and then does the real work, so the paragraph behaves as usual. The using-declaration
    // above keeps the other overloads of Uncompose visible, which this override would otherwise
    // hide.
    void Uncompose(bool redraw) override {
        ++s_uncomposed;
        CParagraph::Uncompose(redraw);
    }
    // One count for all paragraphs of this class; a test sets it to 0 before the step it wants to
    // measure.
    static inline int s_uncomposed = 0;
};

// Makes every paragraph that is created through the factory a counting one, so a test can watch
// paragraphs it never constructs itself.
class CCountingFactory : public CFactory {
public:
    CParagraph* NewParagraph() override { return new CCountingParagraph(); }
};

// Turns every foreground colour red.
class CRedFilter : public CAttsFilter {
protected:
    // Returning the argument itself is how a filter says "unchanged": the callers compare
    // addresses. A foreground colour always yields a new object, even if it was red already.
    Kernel::CPtr<const CAtt> FilterGlyphAtt(const CAtt* att, GlyphAtt::Type type) override {
        if (type != GlyphAtt::ForeColor)
            return att;
        return Kernel::CPtr<const CAtt>(new CColorRGBAtt(RGB(255, 0, 0)));
    }
};

TEST(AttsFilterTest, AFilterThatChangesNothingAnswersItsArgumentsAndTouchesNothing) {
    // Declared before the root, which is given its address, so that the factory is destroyed after
    // the root.
    CCountingFactory factory;
    CRoot root(&factory);
    const Kernel::CPtr<CVantri> vantri = factory.NewVantri();
    root.Append(vantri.get());
    vantri->SetText(CString(u"ab"));
    vantri->ApplyDelta(CLogPos(vantri->GetParagraph(0), 1), CLogPos(vantri->GetParagraph(0), 2),
                       Delta(GlyphAtt::ForeColor, Kernel::CPtr<CAtt>(new CColorRGBAtt(RGB(0, 0, 255))).get()).get());
    CParagraph* p = vantri->GetParagraph(0);
    // The addresses of the sets before filtering. Comparing addresses later shows that the same
    // objects are still in place, which a comparison of values could not.
    const CGlyphAtts* plain = p->GetState(0).GetAtts();
    const CGlyphAtts* blue = p->GetState(1).GetAtts();
    const CParaAtts* paraAtts = p->GetAtts();

    CAttsFilter same;
    // Each filter method must answer the very object it was given when nothing changes, not an
    // equal copy; null gives null.
    EXPECT_EQ(same.FilterGlyphAtts(blue).get(), blue);
    EXPECT_EQ(same.FilterGlyphAttsDelta(blue->GetDelta()).get(), blue->GetDelta());
    EXPECT_EQ(same.FilterParaAtts(paraAtts).get(), paraAtts);
    EXPECT_EQ(same.FilterParaAttsDelta(paraAtts->GetDelta()).get(), paraAtts->GetDelta());
    EXPECT_EQ(same.FilterGlyphAtts(nullptr), nullptr);
    // Setting up the text may already have uncomposed the paragraph, so counting starts here.
    CCountingParagraph::s_uncomposed = 0;
    same.VisitParagraph(p, p->begin(), p->end());
    EXPECT_EQ(CCountingParagraph::s_uncomposed, 0);
    EXPECT_EQ(p->GetState(1).GetAtts(), blue);
    EXPECT_EQ(p->GetAtts().get(), paraAtts);

    // A filter that changes the colour rewrites that run only, uncomposing first.
    CRedFilter red;
    // The count is still 0 at this point, as checked above, so a count greater than 0 afterwards
    // comes from this visit.
    red.VisitParagraph(p, p->begin(), p->end());
    EXPECT_GT(CCountingParagraph::s_uncomposed, 0);
    EXPECT_EQ(p->GetState(0).GetAtts(), plain);
    const auto* color = DynamicDownCast<CColorRGBAtt>(p->GetState(1).GetAtts()->Get(GlyphAtt::ForeColor));
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->GetRGB(), RGB(255, 0, 0));
    // The rewritten set must be immutable by the time a run refers to it, like the sets it
    // replaces, since runs share sets.
    EXPECT_TRUE(p->GetState(1).GetAtts()->IsImmutable());
    EXPECT_EQ(p->GetAtts().get(), paraAtts);
}

// Puts the same blue delta inside three kinds of paragraph attribute and checks that a filter
// written for glyph attributes reaches it in each of them.
TEST(AttsFilterTest, ListsDropCapsAndFirstWordsAreFilteredThroughTheirDeltas) {
    const Kernel::CValuePtr<CGlyphAttsDelta> blue =
        Delta(GlyphAtt::ForeColor, Kernel::CPtr<CAtt>(new CColorRGBAtt(RGB(0, 0, 255))).get());
    const Kernel::CPtr<CListAtt> bullet = new CListAtt(ParaList::Bullet);
    bullet->SetGlyphAttsDelta(blue.get());
    const Kernel::CPtr<CListAtts> lists = new CListAtts();
    lists->SetAt(1, bullet.get());  // level 0 stays empty: the shared default level
    const Kernel::CPtr<CAtt> dropCap = new CDropCapAtts(blue.get());
    const Kernel::CPtr<CInitialWordsAtt> initialWords = new CInitialWordsAtt();
    initialWords->SetGlyphAttsDelta(blue.get());
    const Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make();
    delta->Add(ParaAtt::Lists, lists.get());
    delta->Add(ParaAtt::DropCap, dropCap.get());
    delta->Add(ParaAtt::InitialWords, initialWords.get());
    delta->Add(ParaAtt::LineAbove, dropCap.get());  // an object no filter looks into

    CAttsFilter same;
    // Although the filter descends into the nested deltas, finding no change there must give back
    // the outer delta itself.
    EXPECT_EQ(same.FilterParaAttsDelta(delta.get()).get(), delta.get());

    CRedFilter red;
    const Kernel::CPtr<const CParaAttsDelta> filtered = red.FilterParaAttsDelta(delta.get());
    ASSERT_NE(filtered.get(), delta.get());
    // Answers false when the foreground colour is not an RGB colour; the delta passed in must not
    // be null.
    auto isRed = [](const CGlyphAttsDelta* d) {
        const auto* color = DynamicDownCast<CColorRGBAtt>(d->Get(GlyphAtt::ForeColor));
        return color != nullptr && color->GetRGB() == RGB(255, 0, 0);
    };
    const auto* filteredLists = DynamicDownCast<CListAtts>(filtered->Get(ParaAtt::Lists));
    ASSERT_NE(filteredLists, nullptr);
    EXPECT_TRUE(isRed(filteredLists->GetAt(1)->GetGlyphAttsDelta()));
    // The empty level still answers the shared default object, so filtering has not filled it with
    // a copy of its own.
    EXPECT_EQ(filteredLists->GetAt(0), CListAtt::GetDefault().get());
    EXPECT_TRUE(isRed(DynamicDownCast<CDropCapAtts>(filtered->Get(ParaAtt::DropCap))->Get()));
    EXPECT_TRUE(isRed(DynamicDownCast<CInitialWordsAtt>(filtered->Get(ParaAtt::InitialWords))->GetGlyphAttsDelta()));
    // The same drop-cap object was added under two keys. Under DropCap it was rewritten, under
    // LineAbove its address is unchanged: the key decides what is filtered, not the class of the
    // object.
    EXPECT_EQ(filtered->Get(ParaAtt::LineAbove), dropCap.get());
    // The originals are untouched.
    EXPECT_FALSE(isRed(bullet->GetGlyphAttsDelta()));
}

} // namespace
} // namespace ModelTest
