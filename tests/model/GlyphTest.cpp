// The glyph base: masks and their predicates over the factory's glyphs, small capitals, order,
// copying and sharing, and the defaults a glyph without overrides answers.
#include "GlyphTestUtil.h"

#include "model/LogPos.h"
#include "model/glyphs/GlyphBreak.h"
#include "model/glyphs/GlyphChar.h"
#include "model/glyphs/GlyphEop.h"
#include "model/glyphs/GlyphGlyphIndex.h"
#include "model/glyphs/GlyphString.h"

using namespace GlyphTest;

namespace {

using namespace Vantri;

// A glyph with no overrides but the two it must give, and optionally its own metrics.
class CPlainGlyph : public CGlyphMutable {
public:
    // With the flag off, both metric calls fall through to the base class, so the glyph shows the
    // defaults. With it on, UseGlyphMetrics answers true and the glyph gives 77 and 33, constants
    // that a test can tell from the set's own figures.
    explicit CPlainGlyph(bool ownMetrics = false) : m_ownMetrics(ownMetrics) {}
    DWORD GetGlyphMask() const override { return 0; }
    bool UseGlyphMetrics() const override { return m_ownMetrics; }
    int GetAscent(const CGlyphAtts* atts) const override { return m_ownMetrics ? 77 : CGlyphMutable::GetAscent(atts); }
    int GetDescent(const CGlyphAtts* atts) const override { return m_ownMetrics ? 33 : CGlyphMutable::GetDescent(atts); }

protected:
    // The flag must travel with the clone, or a clone of a glyph with its own metrics would fall
    // back to the base class's.
    CGlyph* BaseClone() const override { return new CPlainGlyph(m_ownMetrics); }

private:
    bool m_ownMetrics;
};

TEST(GlyphMaskTest, CharacterMasksAsOneTable) {
    struct Case {
        WCHAR c;
        DWORD mask;
    };
    // Each row is a character and its whole mask, so a single extra or missing bit fails. 'A' has
    // bit 0x8 beyond the mask of 'a', and '7' lacks the 0x4 that both letters carry. The three
    // kinds of space 0x2009, 0x2002 and 0x200A share 0x500, while the no-break space 0x00A0 has
    // 0x700.
    const Case cases[] = {
        {u'a', 0x10007},    {u'A', 0x1000F},    {u'7', 0x10003},    {u' ', 0x80300},   {u'\t', 0x80900},
        {0x00A0, 0x700},    {0x2009, 0x500},    {0x2002, 0x500},    {0x200A, 0x500},   {0x200B, 0x100},
        {0x00AD, 0x40011},  {u'-', 0x90001},    {0x2019, 0x10011},  {u'\'', 0x10011},  {0x0092, 0x10011},
        {0x2014, 0x90001},  {0x2013, 0x90001},  {0x0096, 0x90001},  {0xD800, 0x10001}, {0xDC00, 0x10001},
        {0x2011, 0x10001},  {0x4E00, 0x10007},  {0x200C, 0x10001},
    };
    for (const Case& c : cases) {
        // The mask is checked twice, once computed from the bare character and once read from the
        // factory's glyph, so the two paths cannot drift apart. A failure prints the character in
        // hex because many of them are not printable.
        EXPECT_EQ(CGlyphChar::CalcGlyphMask(c.c), c.mask) << std::hex << unsigned(c.c);
        EXPECT_EQ(Char(c.c)->GetGlyphMask(), c.mask) << std::hex << unsigned(c.c);
    }
}

TEST(GlyphMaskTest, OtherKindsAnswerTheirFixedMasks) {
    // The New calls hand out glyphs that the test must hold in counted pointers, whereas the break
    // and index glyphs below are used as plain pointers from the factory.
    const Kernel::CPtr<CGlyph> eop = Factory().NewEop(nullptr);
    const Kernel::CPtr<CGlyph> eos = Factory().NewEos(nullptr);
    EXPECT_EQ(eop->GetGlyphMask(), 0xC0100u);
    EXPECT_EQ(eos->GetGlyphMask(), 0xC0100u);
    EXPECT_EQ(BreakGlyph(Break::Page)->GetGlyphMask(), 0xC0100u);
    EXPECT_EQ(Factory().GetGlyphIndex(36, 0)->GetGlyphMask(), 0x10003u);
}

TEST(GlyphMaskTest, PredicatesOverRealGlyphs) {
    const Kernel::CPtr<CGlyph> eop = Factory().NewEop(nullptr);
    struct Case {
        const CGlyph* glyph;
        const char* name;
        bool wordPart, alNum, alpha, upper, digit, lower, white, hardLine, hardColumn;
    };
    // The table holds plain pointers, so eop has to be declared before it and outlive the loop. A
    // glyph index answers as a digit and not as a letter, in line with the mask 0x10003 it shares
    // with '7'. A line break and a paragraph end close a line but not a column; column, page and
    // frame breaks close both.
    const Case cases[] = {
        {Char(u'a'), "a", true, true, true, false, false, true, false, false, false},
        {Char(u'A'), "A", true, true, true, true, false, false, false, false, false},
        {Char(u'7'), "7", true, true, false, false, true, false, false, false, false},
        {Char(u' '), "space", false, false, false, false, false, false, true, false, false},
        {Factory().GetGlyphIndex(5, 0), "glyph index", true, true, false, false, true, false, false, false, false},
        {BreakGlyph(Break::Line), "line break", false, false, false, false, false, false, true, true, false},
        {BreakGlyph(Break::Column), "column break", false, false, false, false, false, false, true, true, true},
        {BreakGlyph(Break::Page), "page break", false, false, false, false, false, false, true, true, true},
        {BreakGlyph(Break::Frame), "frame break", false, false, false, false, false, false, true, true, true},
        {eop.get(), "paragraph end", false, false, false, false, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty mask must answer false. A test written as (mask & type) == type would answer
        // true here for every glyph.
        EXPECT_FALSE(c.glyph->Get(GlyphMask::Type(0)));
        EXPECT_EQ(c.glyph->Get(GlyphMask::Type(0x3)), c.alNum);
        EXPECT_EQ(c.glyph->IsWordPart(), c.wordPart);
        EXPECT_EQ(c.glyph->IsAlNum(), c.alNum);
        EXPECT_EQ(c.glyph->IsAlpha(), c.alpha);
        EXPECT_EQ(c.glyph->IsUpper(), c.upper);
        EXPECT_EQ(c.glyph->IsDigit(), c.digit);
        EXPECT_EQ(c.glyph->IsLower(), c.lower);
        EXPECT_EQ(c.glyph->IsWhiteSpace(), c.white);
        EXPECT_EQ(c.glyph->IsHardLineEnd(), c.hardLine);
        EXPECT_EQ(c.glyph->IsHardColumnEnd(), c.hardColumn);
        EXPECT_EQ(c.glyph->CanBeDropCap(), c.alNum);
    }
}

class GlyphMeasuredTest : public MeasuredFixture {};

TEST_F(GlyphMeasuredTest, TruthTableOverRealGlyphs) {
    struct Case {
        bool smallCaps;
        bool allCaps;
        WCHAR c;
        bool can;
    };
    // With small capitals off, every character passes, even a space. With them on, 'a' passes and
    // '7' and the space do not, while 'A' passes only if all capitals is on as well.
    const Case cases[] = {
        {false, false, u'7', true}, {false, false, u'a', true}, {false, true, u'A', true}, {false, false, u' ', true},
        {true, false, u'7', false}, {true, false, u' ', false}, {true, false, u'a', true},  {true, true, u'a', true},
        {true, false, u'A', false}, {true, true, u'A', true},
    };
    for (const Case& c : cases) {
        const auto atts = Atts({.allCaps = c.allCaps, .smallCaps = c.smallCaps});
        EXPECT_EQ(Char(c.c)->CanSmallCaps(atts), c.can) << char(c.c) << c.smallCaps << c.allCaps;
    }
    const auto smallCaps = Atts({.smallCaps = true});
    // A break follows the same rule as the space: refused under small capitals, accepted without
    // them.
    EXPECT_FALSE(BreakGlyph(Break::Line)->CanSmallCaps(smallCaps));
    EXPECT_TRUE(BreakGlyph(Break::Line)->CanSmallCaps(Atts()));
}

TEST_F(GlyphMeasuredTest, AGlyphWithoutOverridesMeasuresWithTheSet) {
    const auto atts = Atts();
    const Kernel::CPtr<CGlyph> plain = new CPlainGlyph();
    EXPECT_EQ(plain->GetAscent(atts), atts->GetAscent());
    EXPECT_EQ(plain->GetDescent(atts), atts->GetDescent());
    EXPECT_EQ(plain->GetGlyphIndex(atts), -1);
    EXPECT_EQ(plain->GetABCWidth(atts), 0);
    EXPECT_EQ(plain->GetUnicode(), 0xFFFC);
    EXPECT_EQ(plain->GetBreakType(), Break::None);
    // The width is the sum of the three parts, 2 + 10 - 1 = 11, so a negative part narrows the
    // glyph.
    EXPECT_EQ(CGlyph::GetABCWidth(ABC{2, 10, -1}), 11);
    EXPECT_TRUE(plain->GetDisplayAtts(atts, true) == atts);
    EXPECT_FALSE(plain->GetDisplayAtts(nullptr, true));
}

TEST_F(GlyphMeasuredTest, TheSetMeasuresAGlyphWithItsOwnMetricsOnlyWhenItAsks) {
    const auto atts = Atts();
    // If the set's own ascent happened to be 77, the next check would pass without the glyph ever
    // being asked, so the test stops here in that case.
    ASSERT_NE(atts->GetAscent(), 77);
    const Kernel::CPtr<CGlyph> own = new CPlainGlyph(true);
    EXPECT_EQ(atts->GetAscent(own), 77);
    EXPECT_EQ(atts->GetDescent(own), 33);
    EXPECT_EQ(atts->GetAscent(Char(u'x')), atts->GetAscent());
    EXPECT_EQ(atts->GetDescent(Char(u'x')), atts->GetDescent());
    // A null glyph is a permitted argument and gets the set's own ascent.
    EXPECT_EQ(atts->GetAscent(static_cast<const CGlyph*>(nullptr)), atts->GetAscent());
}

class GlyphOrderTest : public GlyphFixture {};

TEST_F(GlyphOrderTest, GlyphsOrderByTheirText) {
    const Kernel::CPtr<CGlyph> eop = Factory().NewEop(nullptr);
    EXPECT_TRUE(*Char(u'a') < *Char(u'b'));
    EXPECT_FALSE(*Char(u'b') < *Char(u'a'));
    EXPECT_TRUE(*Char(u'b') > *Char(u'a'));
    // A paragraph end and a line break both read as a line feed: equivalent, though not equal.
    EXPECT_FALSE(*eop < *BreakGlyph(Break::Line));
    EXPECT_FALSE(*BreakGlyph(Break::Line) < *eop);
    EXPECT_TRUE(*eop != *BreakGlyph(Break::Line));
    // Neither glyph is less than the other, so <= must hold even though == does not. It therefore
    // cannot be built as "less or equal by ==".
    EXPECT_TRUE(*eop <= *BreakGlyph(Break::Line));
}

TEST_F(GlyphOrderTest, CopiesOfSharedGlyphsAreTheGlyphAndReadCopiesBecomeItThroughGetShared) {
    CGlyph* a = Char(u'a');
    // Cloning a shared glyph gives back the same object, so pointer comparison is enough to
    // recognise it.
    EXPECT_EQ(a->Clone(), a);
    EXPECT_EQ(a->GetShared(), a);
    EXPECT_EQ(BreakGlyph(Break::Page)->Clone(), BreakGlyph(Break::Page));

    // A glyph built directly is a different object and does not compare equal to the factory's,
    // even for the same character. GetShared is the step that leads from it to the shared one, and
    // code that compares glyphs needs that step first.
    const Kernel::CPtr<CGlyph> other = new CGlyphWideChar(u'a');
    EXPECT_FALSE(*other == *a);
    EXPECT_EQ(other->GetShared(), a);
    const Kernel::CPtr<CGlyph> page = new CGlyphBreak(Break::Page);
    EXPECT_EQ(page->GetShared(), BreakGlyph(Break::Page));
    const Kernel::CPtr<CGlyph> index = new CGlyphGlyphIndex(36);
    EXPECT_EQ(index->GetShared(), Factory().GetGlyphIndex(36, 0));
    // 70000 does not fit in 16 bits. Here GetShared answers the glyph itself instead of a factory
    // glyph, so callers cannot count on getting a different object back.
    const Kernel::CPtr<CGlyph> bigIndex = new CGlyphGlyphIndex(70000);
    EXPECT_EQ(bigIndex->GetShared(), bigIndex.get());

    // A paragraph end behaves the other way round: Clone makes a new object with a single
    // reference, which still compares equal to its source, and GetShared leaves the glyph as it
    // is.
    const Kernel::CPtr<CGlyph> eop = Factory().NewEop(nullptr);
    const Kernel::CPtr<CGlyph> copy = eop->Clone();
    EXPECT_NE(copy.get(), eop.get());
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_TRUE(*copy == *eop);
    EXPECT_EQ(eop->GetShared(), eop.get());
}

} // namespace
