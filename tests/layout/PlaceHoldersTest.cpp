// The layout's records of objects anchored at placeholders: one record per object, the shapes
// they spread over the columns and take back, the records that uncomposition keeps, and how far
// back the affects list says text must be composed again, also after paragraphs were deleted.
#include "composition/Compositor.h"
#include "layout/Column.h"
#include "layout/Frame.h"
#include "layout/Layout.h"
#include "layout/PlaceHolders.h"
#include "layout/WrapShape.h"
#include "model/ModelFixture.h"
#include "support/RecordingAssertHandler.h"
#include "support/TestPlaceHolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace LayoutTest {
namespace {

using namespace Vantri;
using Kernel::CPtr;
using ModelTest::ModelFixture;
using Platform::RecordingAssertHandler;
using TestSupport::CTestPicture;

// Every column sees a shape wherever it was placed.
class CSharedShapesLayout : public CLayout {
public:
    CPtr<CWrapShape> GetConvertedWrapShape(const CColumn*, const CColumn*, CWrapShape* shape) const override {
        return shape;
    }
};

// One frame over all the columns.
class COneFrame : public CFrame {
public:
    bool IsBegin(const CColumn* column, Break::Type) override { return column->GetIndex() == 0; }
};

CPtr<CWrapShape> Shape(const CRect& rect) { return new CWrapShapeCopy(rect); }

std::vector<const CObject*> Owners(const CColumn& column) {
    std::vector<const CObject*> owners;
    for (const auto& shape : column.GetWrapShapes())
        owners.push_back(shape->GetOwner());
    return owners;
}

class PlaceHoldersTest : public ModelFixture {
protected:
    PlaceHoldersTest() {
        // Eleven paragraphs and the sentinel.
        m_vantri->SetText(CString(u"0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10"));
        m_vantri->Append(m_layout.get());
        for (int i = 0; i < 2; ++i) {
            CPtr<CColumn> column = new CColumn();
            column->SetFlowBox(CRect(200 * i, 0, 200 * i + 100, 100));
            column->SetFrame(&m_frame);
            m_layout->ClientAppend(column);
        }
    }
    ~PlaceHoldersTest() override { m_layout->RemoveFromVantri(); }

    CPlaceHolders& Records() const { return *m_layout->GetPlaceHolders(); }
    CColumn* Column(int i) const { return m_layout->GetColumn(i); }
    // A record of the picture placed in the paragraph, in column 0 without a shape.
    CPlaceHolder& Place(const CTestPicture* picture, int paragraph, CWrapShape* shape = nullptr) const {
        return *Records().Set(picture, picture, Paragraph(paragraph), Column(0), shape);
    }
    // An object anchored in the paragraph that pushes the affected one.
    void Affect(const CTestPicture* picture, int paragraph, int affected) const {
        Records().SetAffects(Paragraph(affected), &Place(picture, paragraph));
    }

    COneFrame m_frame;
    CPtr<CSharedShapesLayout> m_layout = new CSharedShapesLayout();
    CPtr<CTestPicture> m_a = new CTestPicture();
    CPtr<CTestPicture> m_b = new CTestPicture();
    CPtr<CTestPicture> m_c = new CTestPicture();
};

TEST_F(PlaceHoldersTest, SetTwiceKeepsOneRecordAndTakesTheFirstShapeOutOfEveryColumn) {
    EXPECT_EQ(m_a->FindLayoutInfo(m_layout.get()), nullptr);
    // Across both columns, then within the first only.
    const CPtr<CWrapShape> wide = Shape(CRect(50, 10, 250, 30));
    Place(m_a.get(), 1, wide.get());
    EXPECT_EQ(wide->GetSource(), WrapSource::PlaceHolderObject);
    EXPECT_EQ(wide->GetOwner(), m_a.get());
    EXPECT_EQ(Owners(*Column(0)), std::vector<const CObject*>{m_a.get()});
    EXPECT_EQ(Owners(*Column(1)), std::vector<const CObject*>{m_a.get()});
    Affect(m_b.get(), 4, 2);

    const CPtr<CWrapShape> narrow = Shape(CRect(10, 10, 20, 20));
    Place(m_a.get(), 2, narrow.get());
    ASSERT_EQ(Records().size(), 2);
    const CPlaceHolder* record = m_a->FindLayoutInfo(m_layout.get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->wrapShape, narrow);
    EXPECT_EQ(record->paragraph, Paragraph(2));
    ASSERT_EQ(Column(0)->wsize(), 1);
    EXPECT_EQ(Column(0)->GetWrapShapes().front(), narrow);
    EXPECT_TRUE(Column(1)->wempty());

    // Set anew, the object forgets what it pushed; the other object's affects stay.
    Records().SetAffects(Paragraph(0), &Place(m_a.get(), 2, narrow.get()));
    Place(m_a.get(), 2, narrow.get());
    EXPECT_EQ(Records().GetAffects(), (std::vector<CPlaceHolders::CAffects>{{m_b.get(), 4, 2}}));
    EXPECT_FALSE(m_a->FindLayoutInfo(m_layout.get())->affecting);

    // A shape that overlaps no column goes to the first column of its frame.
    const CPtr<CWrapShape> away = Shape(CRect(1000, 1000, 1010, 1010));
    Records().Set(m_c.get(), m_c.get(), Paragraph(3), Column(1), away.get());
    EXPECT_EQ(Owners(*Column(0)), (std::vector<const CObject*>{m_a.get(), m_c.get()}));
}

TEST_F(PlaceHoldersTest, RemovingFromAParagraphKeepsAffectingRecordsWhenAsked) {
    const CPtr<CWrapShape> shapes[] = {Shape(CRect(0, 0, 50, 10)), Shape(CRect(0, 20, 50, 30)),
                                       Shape(CRect(0, 40, 50, 50))};
    Place(m_a.get(), 0, shapes[0].get());
    Records().SetAffects(Paragraph(1), &Place(m_b.get(), 4, shapes[1].get()));
    Place(m_c.get(), 3, shapes[2].get());

    Records().Remove(Paragraph(3), true);
    EXPECT_TRUE(Records().Contains(m_a.get()));
    EXPECT_TRUE(Records().Contains(m_b.get()));
    EXPECT_FALSE(Records().Contains(m_c.get()));
    EXPECT_EQ(Owners(*Column(0)), (std::vector<const CObject*>{m_a.get(), m_b.get()}));

    Records().Remove(Paragraph(3), false);
    EXPECT_EQ(Records().size(), 1);
    EXPECT_EQ(Owners(*Column(0)), std::vector<const CObject*>{m_a.get()});
    EXPECT_EQ(Records().Find(Paragraph(0))->owner, m_a.get());

    Records().Remove(m_a.get());
    EXPECT_TRUE(Records().empty());
    EXPECT_TRUE(Column(0)->wempty());
}

TEST_F(PlaceHoldersTest, OnComposedForgetsTheAffectsOfObjectsWithoutRecord) {
    Affect(m_a.get(), 3, 1);
    Affect(m_b.get(), 5, 2);
    Affect(m_c.get(), 7, 4);
    Records().Remove(m_b.get());
    // Removing a record leaves its affects until composition is done.
    EXPECT_EQ(Records().GetAffects().size(), 3u);
    Records().OnComposed();
    EXPECT_EQ(Records().GetAffects(),
              (std::vector<CPlaceHolders::CAffects>{{m_a.get(), 3, 1}, {m_c.get(), 7, 4}}));
}

TEST_F(PlaceHoldersTest, HowFarObjectsReachBackAndOn) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> affects;
        int paragraph;
        // The paragraph the fast update composes to; none for null.
        std::optional<int> estimate;
        int firstAffected;
    };
    const Case cases[] = {
        {"no entries", {}, 3, std::nullopt, 3},
        {"anchored after, pushing before", {{5, 2}}, 3, 6, 2},
        {"pushing after the paragraph", {{5, 4}}, 3, std::nullopt, 3},
        {"anchored before the paragraph", {{7, 3}}, 8, 8, 8},
        {"anchored after, pushing far back", {{7, 3}}, 5, 8, 3},
        {"the largest anchor and the earliest push", {{4, 1}, {9, 2}, {6, 0}}, 3, 10, 0},
        {"the sentinel past the text", {{10, 2}}, 3, 11, 2},
    };
    const CTestPicture* pictures[] = {m_a.get(), m_b.get(), m_c.get()};
    for (const Case& c : cases) {
        Records().Clear();
        Records().OnComposed();
        for (std::size_t i = 0; i < c.affects.size(); ++i)
            Affect(pictures[i], c.affects[i].first, c.affects[i].second);
        const CParagraph* estimate = Records().EstimateLastParagraphWhichAffects(Paragraph(c.paragraph));
        if (c.estimate)
            EXPECT_EQ(estimate, Paragraph(*c.estimate)) << c.name;
        else
            EXPECT_EQ(estimate, nullptr) << c.name;
        EXPECT_EQ(Records().GetFirstParagraphAffectedBy(Paragraph(c.paragraph)), Paragraph(c.firstAffected)) << c.name;
    }
}

// The affects list keeps indexes of paragraphs that an edit may have deleted since.
TEST_F(PlaceHoldersTest, IndexesOfDeletedParagraphsAreClampedToTheText) {
    Affect(m_a.get(), 10, 2);
    // The edit uncomposes, which drops the records from there on; the affects wait.
    m_vantri->Delete(Pos(3, 0), Pos(10, 0), false);
    ASSERT_EQ(m_vantri->size(), 5);
    EXPECT_TRUE(Records().empty());
    ASSERT_EQ(Records().GetAffects().size(), 1u);
    EXPECT_EQ(Records().EstimateLastParagraphWhichAffects(Paragraph(2)), Paragraph(4));
    EXPECT_EQ(Records().EstimateLastParagraphWhichAffects(Paragraph(1)), nullptr);
    EXPECT_EQ(Records().GetFirstParagraphAffectedBy(Paragraph(3)), Paragraph(2));
    EXPECT_EQ(Records().GetFirstParagraphAffectedBy(Paragraph(4)), Paragraph(2));
    EXPECT_EQ(Records().GetFirstParagraphAffectedBy(Paragraph(1)), Paragraph(1));
}

// Only objects anchored in the column's own text make the text taller.
TEST_F(PlaceHoldersTest, AnObjectCountsInTheUsedHeightOfItsOwnText) {
    const CPtr<CVantri> other = m_root->GetFactory()->NewVantri();
    m_root->Append(other.get());
    other->SetText(CString(u"x"));
    m_a->InsertIntoVantri(Pos(1, 0));
    m_b->InsertIntoVantri(CLogPos(other->GetParagraph(0), 0));
    struct Case {
        const char* name;
        const CObject* owner;
        int used;
    };
    const Case cases[] = {
        {"no owner", nullptr, 300},
        {"anchored here", m_a.get(), 300},
        {"anchored in another text", m_b.get(), 0},
        {"not anchored", m_c.get(), 0},
    };
    for (const Case& c : cases) {
        const CPtr<CWrapShape> tall = Shape(CRect(0, 0, 50, 300));
        tall->SetIsIncludeInUsedHeight(true);
        tall->SetOwner(c.owner);
        Column(0)->AddWrapShape(tall.get());
        EXPECT_EQ(Column(0)->GetTextHeightUsed(true, true), c.used) << c.name;
        Column(0)->RemoveWrapShapes(WrapSource::Host);
    }
    m_b->RemoveFromVantri();
    m_root->Remove(other.get());
}

TEST_F(PlaceHoldersTest, APlaceHolderOutsideTheComposedTextHasNoPosition) {
    RecordingAssertHandler asserts;
    // Never inserted: the glyph has no paragraph.
    const CLayPos position = Records().GetPlaceHolderPos(Place(m_a.get(), 1));
    EXPECT_FALSE(position.HasPosition());
    EXPECT_EQ(position.GetIndex(), -1);
    EXPECT_EQ(asserts.GetCount(), 1u);
    // Without a line part there is no layout to record it in.
    m_a->SetLayoutInfo(CLayPos(), nullptr);
    EXPECT_EQ(asserts.GetCount(), 2u);
    EXPECT_EQ(Records().size(), 1);
}

} // namespace
} // namespace LayoutTest
