// The logical visitor: ranges reach tails, whole paragraphs and heads; parts split into runs of
// one shared set; the callback forms; what a range that cannot be walked reaches.
#include "ModelFixture.h"

#include "model/Reports.h"
#include "model/VisitorLogical.h"

#include <tuple>
#include <vector>

namespace ModelTest {

using namespace Vantri;
using Platform::RecordingAssertHandler;

namespace {

using Part = std::tuple<int, int, int>;  // paragraph index, first and last glyph index

class CRunRecorder : public CVisitorLogical {
public:
    void VisitRun(CParagraph* paragraph, iterator from, iterator to) override {
        m_runs.emplace_back(paragraph->GetIndex(), int(from - paragraph->begin()), int(to - paragraph->begin()));
    }
    std::vector<Part> m_runs;
};

using VisitorLogicalTest = ModelFixture;

TEST_F(VisitorLogicalTest, RunsAreStretchesOfOneSharedSet) {
    CMarkedText text(m_vantri.get(), u"abcd");
    CParagraph* p = Paragraph(0);
    p->ApplyDelta(p->At(2), p->At(3), Delta(GlyphInt::Weight, 700).get());  // A, A, B, A, A
    CRunRecorder recorder;
    recorder.VisitParagraph(p, p->begin(), p->At(4));
    EXPECT_EQ(recorder.m_runs, (std::vector<Part>{{0, 0, 2}, {0, 2, 3}, {0, 3, 4}}));

    recorder.m_runs.clear();
    recorder.VisitVantri(m_vantri.get());
    EXPECT_EQ(recorder.m_runs, (std::vector<Part>{{0, 0, 2}, {0, 2, 3}, {0, 3, 5}, {1, 0, 1}}));
}

TEST_F(VisitorLogicalTest, ARangeReachesTheTailTheParagraphsBetweenAndTheHead) {
    CMarkedText text(m_vantri.get(), u"a|bc\ndef\ng^hi\njk");
    std::vector<Part> parts;
    std::vector<int> paragraphs;
    CVisitorLogicalCallback3 three([&](CParagraph* p, CParagraph::iterator from, CParagraph::iterator to) {
        parts.emplace_back(p->GetIndex(), int(from - p->begin()), int(to - p->begin()));
    });
    CVisitorLogicalCallback1 one([&](CParagraph* p) { paragraphs.push_back(p->GetIndex()); });

    three.VisitRange(text[u'|'], text[u'^']);
    one.VisitRange(text[u'|'], text[u'^']);
    EXPECT_EQ(parts, (std::vector<Part>{{0, 1, 4}, {1, 0, 4}, {2, 0, 1}}));
    EXPECT_EQ(paragraphs, (std::vector<int>{0, 1, 2}));

    // From a paragraph start the first paragraph is whole; an end at glyph 0 adds no head.
    parts.clear();
    three.VisitRange(Pos(0, 0), Pos(2, 0));
    EXPECT_EQ(parts, (std::vector<Part>{{0, 0, 4}, {1, 0, 4}}));

    // Past the end stands for the end of the object.
    parts.clear();
    three.VisitRange(Pos(3, 1), CLogPos(nullptr, 0));
    EXPECT_EQ(parts, (std::vector<Part>{{3, 1, 3}, {4, 0, 1}}));
}

TEST_F(VisitorLogicalTest, WhatCannotBeWalkedIsReportedAndVisitsNothing) {
    CMarkedText text(m_vantri.get(), u"ab\ncd");
    const Kernel::CPtr<CVantri> other = m_root->GetFactory()->NewVantri();
    m_root->Append(other.get());
    int visits = 0;
    CVisitorLogicalCallback3 count([&](CParagraph*, CParagraph::iterator, CParagraph::iterator) { ++visits; });
    RecordingAssertHandler asserts;

    count.VisitRange(CLogPos(), Pos(1, 1));  // no begin: nothing, silently
    EXPECT_EQ(asserts.GetCount(), 0u);
    count.VisitRange(Pos(1, 1), Pos(0, 1));
    count.VisitRange(Pos(0, 1), other->gend());
    EXPECT_EQ(visits, 0);
    EXPECT_EQ(asserts.GetCount(), 2u);

    // A visitor that reaches runs without taking them is a fault of its own.
    asserts.Clear();
    CVisitorLogical base;
    base.VisitParagraph(Paragraph(0));
    EXPECT_TRUE(asserts.HasReport(c_visitorLogicalUnexpectedRun));
}

} // namespace
} // namespace ModelTest
