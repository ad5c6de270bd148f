// A lookup's pass that makes its insertions and deletions in one merge at its end leaves what
// inserting and deleting at once leaves: the same states, marks and logical count, for the kinds
// that act only ahead of the iterator, substitutes substituted again included.
#include "opentype/GsrMatchFixture.h"

#include "opentype/GsrPass.h"

namespace GsubTest {

using namespace Vantri;

namespace {

struct CStep {
    Node lookup;
    const char* feature;
};

class GsrPassTest : public GsrMatchFixture {
protected:
    // The steps in turn over the text's part: each lookup in place, or in a pass of its own.
    std::string Applied(std::u16string_view text, const std::vector<CStep>& steps, bool inPasses) {
        CLinePart* line = Line(text);
        const int logical = line->GetLogCount();
        for (const CStep& step : steps) {
            const Kernel::CPtr<CGsrLookup> lookup = LookupOf(step.lookup, step.feature);
            if (!inPasses) {
                Run(line, *lookup, step.feature);
                continue;
            }
            CGsrPass pass(*line);
            Run(line, *lookup, step.feature);
            pass.Finish();
        }
        EXPECT_EQ(line->GetLogCount(), logical);
        return Render(*line);
    }
};

constexpr int c_aUpper = G(u'a') + 1000;  // what the first step makes of an a

Node AToUpper() { return Lookup(1, {Single1(Coverage1({G(u'a')}), 1000)}); }

TEST_F(GsrPassTest, APassLeavesWhatChangingAtOnceLeaves) {
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<CStep> steps;
        const char* expected;
    };
    const Case cases[] = {
        {"ligatures", u"fix fi", {{Lookup(4, {Ligature(Coverage1({G(u'f')}), {{{900, {G(u'i')}}}})}), "liga"}},
         "[#900]{f}{i}x [#900]{f}{i}\xC2\xB6"},
        // The second step replaces the first one's substitutes: they go, the a's stay replaced.
        {"a substitute substituted again", u"abcab",
         {{AToUpper(), "smcp"}, {Lookup(1, {Single1(Coverage1({c_aUpper}), 1)}), "onum"}},
         "[#1067]{a}bc[#1067]{a}b\xC2\xB6"},
        // The ligature starts on a substitute, passes over the a it replaced and takes the b.
        {"a ligature over a substitute", u"abab",
         {{AToUpper(), "smcp"}, {Lookup(4, {Ligature(Coverage1({c_aUpper}), {{{2000, {G(u'b')}}}})}), "liga"}},
         "[#2000]{a}{b}[#2000]{a}{b}\xC2\xB6"},
        // Inserted where a deleted substitute stood, in front of the one that stays.
        {"insertions where a deletion is", u"xaya",
         {{Lookup(2, {Multiple(Coverage1({G(u'a')}), {{501, 502}})}), "ccmp"},
          {Lookup(1, {Single1(Coverage1({501}), 1)}), "salt"}},
         "x[#502][#502]{a}y[#502][#502]{a}\xC2\xB6"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Applied(c.text, c.steps, false), c.expected) << c.name;
        EXPECT_EQ(Applied(c.text, c.steps, true), c.expected) << c.name;
    }
}

// While the pass is open nothing moves: the answer is the last state replaced where it stands, and
// the apply budget counts the part as it will be.
TEST_F(GsrPassTest, PendingChangesWaitForTheEnd) {
    CLinePart* line = Line(u"abc");
    const int size = line->size();
    const Kernel::CPtr<CGlyph> glyphs[] = {CGlyphFactory::GetInstance()->GetGlyphIndex(1, 0),
                                           CGlyphFactory::GetInstance()->GetGlyphIndex(2, 0)};
    {
        CGsrPass pass(*line);
        const iterator last = CGsrBase::Substitute(line, line->begin() + 1, 2, glyphs, 2);
        EXPECT_EQ(last - line->begin(), 2);
        EXPECT_EQ(line->size(), size);
        EXPECT_EQ(CGsrPass::SizeOf(*line), size + 2);
        EXPECT_EQ(Render(*line), "a{b}{c}\xC2\xB6");
        pass.Finish();
    }
    EXPECT_FALSE(CGsrPass::IsOpen());
    EXPECT_EQ(Render(*line), "a[#1][#2]{b}{c}\xC2\xB6");
    EXPECT_EQ(CGsrPass::SizeOf(*line), size + 2);
}

// ﬁ ﬂ ﬁ a ﬂ ﬂ: a pass's reader of glyph ids answers what each state's set measures, two
// characters beyond Latin-1 in turn as well as one repeated; the face's glyph of c is c - 0x1F.
TEST_F(GsrPassTest, ThePassReadsGlyphIdsAsTheSetsMeasureThem) {
    CLinePart* line = Line(u"\uFB01\uFB02\uFB01a\uFB02\uFB02");
    const int expected[] = {0xFB01 - 0x1F, 0xFB02 - 0x1F, 0xFB01 - 0x1F, G(u'a'), 0xFB02 - 0x1F, 0xFB02 - 0x1F};
    CGsrBase::CGlyphIds ids;
    for (int i = 0; i < line->size(); ++i) {
        const CLayGlyphState& state = line->GetState(i);
        EXPECT_EQ(ids.Of(state), CGsrBase::GlyphOf(state)) << i;
        if (i < int(std::size(expected))) {
            EXPECT_EQ(ids.Of(state), expected[i]) << i;
        }
    }
}

// A pass given up before its end inserts nothing and lets go of what it held; the marks it made
// stay, as changing at once would have left them.
TEST_F(GsrPassTest, AnUnfinishedPassInsertsNothing) {
    CLinePart* line = Line(u"ab");
    const Kernel::CPtr<CGlyph> glyph = CGlyphFactory::GetInstance()->GetGlyphIndex(7, 0);
    const int references = glyph->GetRefCount();
    {
        CGsrPass pass(*line);
        CGsrBase::Substitute(line, line->begin(), 1, &glyph, 1);
        EXPECT_EQ(glyph->GetRefCount(), references + 1);
    }
    EXPECT_EQ(glyph->GetRefCount(), references);
    EXPECT_EQ(Render(*line), "{a}b\xC2\xB6");
}

} // namespace
} // namespace GsubTest
