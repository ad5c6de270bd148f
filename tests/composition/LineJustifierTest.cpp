// The line justifier: spreading the room left over spaces and letters, the last line, the ragged
// zone, the alignment offset and tabs.
#include "composition/LineBreakerFixture.h"
#include "composition/LineJustifier.h"
#include "composition/Reports.h"

#include "support/RecordingAssertHandler.h"

#include <gtest/gtest.h>

#include <functional>

namespace CompositionTest {

using namespace Vantri;

namespace {

class LineJustifierTest : public LineBreakerFixture {
protected:
    // The first `count` states of the paragraph in a flow box of the width, justified.
    CLinePart* Justified(int count, int width, bool skip = false) {
        CLinePart* line = Line(width);
        if (count < line->size())
            TestSupport::CComposedLines::Break(line, count);
        CLineJustifier justifier(skip);
        justifier.Justify(line);
        return line;
    }
};

TEST_F(LineJustifierTest, SpreadingTable) {
    struct Case {
        const char* name;
        std::u16string text;
        int count;
        int width;
        std::function<void()> setup;
        std::vector<int> advances;
        int alignIndent;
    };
    const auto align = [this](Align::Type type) { return [=, this] { Para(ParaInt::AlignType, int(type)); }; };
    const Case cases[] = {
        // The trailing space is neither counted nor spread.
        {"justified", u"aa bb cc dd", 9, 1000, align(Align::Justify), {100, 100, 200, 100, 100, 200, 100, 100, 100}, 0},
        // Spaces stop at 1.8 × 100; the rest goes to the letters but the last, 8 each.
        {"letter spacing",
         u"aa bb cc dd",
         9,
         1000,
         [this] {
             Para(ParaInt::AlignType, int(Align::Justify));
             Para(ParaFloat::RelMaxLetterSpace, 1.1);
         },
         {108, 108, 180, 108, 108, 180, 108, 100, 100},
         0},
        // -50 over three spaces, each taking its share truncated toward zero: -16, -17, -17.
        {"too long", u"aa bb cc dd ee", 11, 1050, align(Align::Left),
         {100, 100, 84, 100, 100, 83, 100, 100, 83, 100, 100}, 0},
        // The paragraph's last line keeps its natural spacing unless forced.
        {"last line", u"aa bb cc", 99, 1000, align(Align::Justify), {100, 100, 100, 100, 100, 100, 100, 100}, 0},
        {"forced last line", u"aa bb cc", 99, 1000, align(Align::ForceJustify),
         {100, 100, 200, 100, 100, 200, 100, 100}, 0},
        // Ragged: 200 left, a zone of 100, so 100 is spread within the limits.
        {"ragged beyond the zone",
         u"aa bb cc dd",
         9,
         1000,
         [this] { Para(ParaFloat::RelHyphenationZone, 1.0); },
         {100, 100, 150, 100, 100, 150, 100, 100, 100},
         0},
        {"ragged, not stretched",
         u"aa bb cc dd",
         9,
         1000,
         [this] {
             Para(ParaFloat::RelHyphenationZone, 1.0);
             Para(ParaBool::DontStretchRaggedText, true);
         },
         {100, 100, 100, 100, 100, 100, 100, 100, 100},
         0},
        {"centred", u"aa bb cc dd", 9, 807, align(Align::Center), {100, 100, 100, 100, 100, 100, 100, 100, 100}, 3},
        {"right", u"aa bb cc dd", 9, 807, align(Align::Right), {100, 100, 100, 100, 100, 100, 100, 100, 100}, 7},
        // Shrunk to 0.8 × 100 and still 10 too long: a centred line does not move left.
        {"centred, too long", u"aa bb cc dd", 8, 750, align(Align::Center), {100, 100, 80, 100, 100, 80, 100, 100}, 0},
        // Only the text after the last tab is spread.
        {"tab", u"a b\tcc dd ee", 10, 1000, align(Align::Justify),
         {100, 100, 100, 100, 100, 100, 200, 100, 100, 100}, 0},
        // A tab shown as a space is spread as one: 100 over three, 33, 33 and 34.
        {"tab as a space",
         u"a b\tcc dd ee",
         10,
         1000,
         [this] {
             Para(ParaInt::AlignType, int(Align::Justify));
             Glyphs(Delta(GlyphBool::IsTabsAsSpaces, true).get());
         },
         {100, 133, 100, 133, 100, 100, 134, 100, 100, 100}, 0},
    };
    for (const Case& c : cases) {
        Text(c.text);
        c.setup();
        const CLinePart* line = Justified(c.count, c.width);
        std::vector<int> advances = Advances(line);
        advances.resize(c.advances.size());
        EXPECT_EQ(advances, c.advances) << c.name;
        EXPECT_EQ(line->GetAlignIndent(), c.alignIndent) << c.name;
        EXPECT_EQ(line->GetComposed(), CLinePart::Composed) << c.name;
    }
}

TEST_F(LineJustifierTest, WithoutWrappingATooLongCentredLineMovesLeft) {
    Text(u"aa bb cc dd");
    Para(ParaInt::AlignType, int(Align::Center));
    m_layout->SetColumnWrapping(ColumnWrapping::None);
    EXPECT_EQ(Justified(8, 750)->GetAlignIndent(), -5);
}

TEST_F(LineJustifierTest, SkippingOnlyMarksComposed) {
    Text(u"aa bb cc dd");
    Para(ParaInt::AlignType, int(Align::Right));
    const CLinePart* line = Justified(9, 1000, true);
    EXPECT_EQ(line->GetAlignIndent(), 0);
    EXPECT_EQ(Advances(line)[2], 100);
    EXPECT_EQ(line->GetComposed(), CLinePart::Composed);
    EXPECT_EQ(line->GetBBox(), line->GetBBox(line->begin(), line->end()));
}

TEST_F(LineJustifierTest, AnAlignmentOutOfRangeIsReported) {
    Text(u"aa bb cc dd");
    Para(ParaInt::AlignType, 9);
    Platform::RecordingAssertHandler reports;
    EXPECT_EQ(Justified(9, 807)->GetAlignIndent(), 0);
    EXPECT_TRUE(reports.HasReport(c_lineJustifierUnknownAlign));
}

} // namespace
} // namespace CompositionTest
