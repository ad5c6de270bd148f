// Justified text in two columns around a star-shaped picture standing across both columns in the
// middle of the page: composed whole by the page chain in a real face, the lines keep out of the
// star, the lines beside it are cut, and those below it have their column's full width again.
// With VANTRI_PICTURES set, the page is written as a picture.
#include "support/Pictures.h"
#include "support/StoryFixture.h"

#include "layout/WrapShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace CompositionTest {
namespace {

using namespace Vantri;

class JustifiedWrapTest : public TestSupport::StoryFixture {
protected:
    // Five points, the outer ones `outer` from the centre, the inner ones `inner`; closed.
    static std::vector<CPoint> Star(const CPoint& centre, int outer, int inner) {
        std::vector<CPoint> points;
        for (int i = 0; i < 10; ++i) {
            const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
            const double radius = i % 2 == 0 ? outer : inner;
            points.emplace_back(centre.x + int(std::lround(radius * std::cos(angle))),
                                centre.y + int(std::lround(radius * std::sin(angle))));
        }
        points.push_back(points.front());
        return points;
    }
};

TEST_F(JustifiedWrapTest, TextFlowsAroundAStarAcrossBothColumns) {
    SetStory(7);
    const Host::CPageSetup setup = Letter();
    const CPoint centre(setup.page.cx / 2, setup.page.cy / 2);
    const int outer = 2200;
    const int inner = 1000;
    const std::vector<CPoint> star = Star(centre, outer, inner);
    Host::CPageChain& chain = Chain(setup);
    chain.AddPage();
    for (int i = 0; i < 2; ++i) {
        const Kernel::CPtr<CWrapShape> shape = new CWrapShapeCopy(star.data(), star.data() + star.size());
        shape->SetWrapStyle(WrapStyle::Tight);
        shape->SetWrapToSide(WrapToSide::Both);
        shape->SetBorders(CRect(120, 120, 120, 120));
        m_layout->GetColumn(i)->SetWrapShapes({shape}, WrapSource::Host);
    }
    const int pages = chain.ComposeAll();
    ASSERT_TRUE(m_layout->IsComposed());
    ASSERT_FALSE(m_layout->IsOverflowed());

    // The star's inner pentagon holds a circle of the inner radius times cos 36°.
    const double kept = inner * std::cos(std::numbers::pi / 5);
    int cut = 0;
    int belowFull = 0;
    for (int i = 0; i < 2; ++i) {
        const CColumn* column = m_layout->GetColumn(i);
        for (const CLinePart* line : *column) {
            const CRect& box = line->GetFlowBox();
            const double dx = std::max({double(box.left - centre.x), 0.0, double(centre.x - box.right)});
            const double dy = std::max({double(box.top - centre.y), 0.0, double(centre.y - box.bottom)});
            EXPECT_GT(std::hypot(dx, dy), kept) << "a line in the star at " << box.left << ", " << box.top;
            if (box.bottom > centre.y - outer && box.top < centre.y + outer && box.Width() < column->GetFlowBox().Width())
                ++cut;
            if (box.top > centre.y + outer + 240 && box.Width() == column->GetFlowBox().Width())
                ++belowFull;
        }
    }
    EXPECT_GT(cut, 10);
    EXPECT_GT(belowFull, 4);
    TestSupport::WritePictures("justified-wrap-star", m_layout.get(), setup, std::min(pages, 1));
}

} // namespace
} // namespace CompositionTest
