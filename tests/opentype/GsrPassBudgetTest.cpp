// A pass applies a lookup that one application cannot take past any budget without opening
// one; a lookup that can still stops where an application on its own stops. Around the
// smallest budget: a multiple substitution of exactly that many glyphs, and of one more.
#include "opentype/GsrMatchFixture.h"

#include "opentype/GsrApplyBudget.h"
#include "opentype/GsrPass.h"

namespace GsubTest {

using namespace Vantri;

namespace {

class GsrPassBudgetTest : public GsrMatchFixture {
protected:
    // The part "ab" once the lookup is offered each state, in a pass or on its own.
    CLinePart* Applied(const CGsrLookup& lookup, bool inPass) {
        CLinePart* line = Line(u"ab");
        if (!inPass) {
            Run(line, lookup, "ccmp");
            return line;
        }
        CGsrPass pass(*line);
        const iterator end = line->end();
        for (iterator it = line->begin(); it != end; ++it) {
            if (lookup.MayStartAt(*it))
                lookup.ApplyInPass(line, line->begin(), end, it);
        }
        pass.Finish();
        return line;
    }
};

TEST_F(GsrPassBudgetTest, APassStopsWhereAnApplicationOnItsOwnStops) {
    struct Case {
        const char* name;
        int glyphs;
        bool overruns;
    };
    // The part holds 3 states: its budget is max(16,384, 32 x 3) = 16,384 insertions.
    const Case cases[] = {
        {"as many as the budget holds", CGsrApplyBudget::c_minSteps, false},
        {"one more", CGsrApplyBudget::c_minSteps + 1, true},
    };
    for (const Case& c : cases) {
        const std::vector<int> sequence(static_cast<std::size_t>(c.glyphs), 500);
        const Kernel::CPtr<CGsrLookup> lookup =
            LookupOf(Lookup(2, {Multiple(Coverage1({G(u'a')}), {sequence})}), "ccmp");
        ASSERT_NE(lookup, nullptr) << c.name;
        for (const bool inPass : {false, true}) {
            Platform::RecordingAssertHandler handler;
            const CLinePart* line = Applied(*lookup, inPass);
            EXPECT_EQ(handler.HasReport(c_gsrLookupOverrun), c.overruns) << c.name << " in pass " << inPass;
            // Substitutes, the replaced a, b and the paragraph end; or the part as it was.
            EXPECT_EQ(line->size(), c.overruns ? 3 : c.glyphs + 3) << c.name << " in pass " << inPass;
            EXPECT_EQ(line->begin()[c.overruns ? 0 : c.glyphs].Get(GlyphBool::IsLaySubstituted), !c.overruns)
                << c.name << " in pass " << inPass;
        }
    }
}

} // namespace
} // namespace GsubTest
