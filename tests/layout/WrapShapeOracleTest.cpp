// The free intervals that wrap shapes leave on a full-width line, against Boost.Geometry: random
// integer polygons (some with holes, some several at once) are cut by the line's band, and the
// x-extents of the pieces, widened by the borders, are what text must keep clear of.
#include "layout/WrapShape.h"

#include "support/RandomSeed.h"
#include "support/TestWrapLine.h"

// Boost's envelope strategies trip gcc's flow analysis in optimised builds.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/geometry.hpp>
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <string>
#include <vector>

using namespace Vantri;
using TestSupport::CTestWrapLine;

namespace {

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint>;
using BMultiPolygon = bg::model::multi_polygon<BPolygon>;
using BLine = bg::model::linestring<BPoint>;
using BMultiLine = bg::model::multi_linestring<BLine>;

// A closed interval of x that text must keep clear of.
struct CSpan {
    double left;
    double right;
};

constexpr int c_lineLeft = -1000;
constexpr int c_lineRight = 1000;
constexpr double c_tolerance = 1;

// Random shapes as the engine takes them (rings of int points, one after another) and as Boost
// takes them (outer rings with their holes).
struct CRandomShape {
    std::vector<CPoint> points;
    std::vector<int> counts;
    BMultiPolygon area;
};

class CShapeMaker {
public:
    explicit CShapeMaker(unsigned seed) : m_random(seed) {}

    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    CRandomShape Make() {
        CRandomShape shape;
        const int components = Uniform(1, 3);
        for (int attempt = 0; attempt < 20 && int(shape.area.size()) < components; ++attempt)
            TryAddComponent(shape);
        return shape;
    }

private:
    // A star around a centre: vertices at increasing angles, radii between low and high.
    std::vector<CPoint> Star(int cx, int cy, int low, int high) {
        const int count = Uniform(3, 9);
        std::vector<double> angles;
        for (int i = 0; i < count; ++i)
            angles.push_back(std::uniform_real_distribution<double>(0, 2 * 3.141592653589793)(m_random));
        std::sort(angles.begin(), angles.end());
        std::vector<CPoint> ring;
        for (const double angle : angles) {
            const int radius = Uniform(low, high);
            ring.emplace_back(cx + int(std::lround(radius * std::cos(angle))),
                              cy + int(std::lround(radius * std::sin(angle))));
        }
        ring.push_back(ring.front());
        return ring;
    }

    static BLine ToBoost(const std::vector<CPoint>& ring) {
        BLine line;
        for (const CPoint& point : ring)
            line.emplace_back(point.x, point.y);
        return line;
    }

    void TryAddComponent(CRandomShape& shape) {
        const int cx = Uniform(0, 200);
        const int cy = Uniform(0, 200);
        const int low = Uniform(10, 60);
        const std::vector<CPoint> outer = Star(cx, cy, low, low + Uniform(0, 60));
        const std::vector<CPoint> hole = Uniform(0, 2) == 0 ? Star(cx, cy, 2, low / 2) : std::vector<CPoint>();
        BPolygon polygon;
        const BLine outerLine = ToBoost(outer);
        polygon.outer().assign(outerLine.begin(), outerLine.end());
        if (!hole.empty()) {
            const BLine holeLine = ToBoost(hole);
            polygon.inners().emplace_back(holeLine.begin(), holeLine.end());
        }
        bg::correct(polygon);
        // Star points rounded to ints may cross or meet; components may not touch each other, so
        // that the even-odd rule and the union describe the same area.
        if (!bg::is_valid(polygon) || bg::area(polygon) <= 0 || bg::intersects(polygon, shape.area))
            return;
        shape.area.push_back(polygon);
        for (const std::vector<CPoint>* ring : {&outer, &hole}) {
            if (ring->empty())
                continue;
            shape.points.insert(shape.points.end(), ring->begin(), ring->end());
            shape.counts.push_back(int(ring->size()));
        }
    }

    std::mt19937 m_random;
};

BPolygon Band(double y1, double y2) {
    BPolygon band;
    bg::convert(bg::model::box<BPoint>(BPoint(c_lineLeft - 10, y1), BPoint(c_lineRight + 10, y2)), band);
    bg::correct(band);
    return band;
}

// The outer ring bounds the piece.
CSpan ExtentOf(const BPolygon& piece) {
    const auto [least, most] = std::minmax_element(piece.outer().begin(), piece.outer().end(),
                                                   [](const BPoint& a, const BPoint& b) { return a.x() < b.x(); });
    return {least->x(), most->x()};
}

// The pieces of the area within the band.
std::vector<CSpan> AreaSpans(const BMultiPolygon& area, double y1, double y2) {
    BMultiPolygon pieces;
    bg::intersection(Band(y1, y2), area, pieces);
    std::vector<CSpan> spans;
    for (const BPolygon& piece : pieces) {
        if (bg::area(piece) > 0)
            spans.push_back(ExtentOf(piece));
    }
    return spans;
}

// The pieces of the band outside the area.
std::vector<CSpan> OutsideSpans(const BMultiPolygon& area, double y1, double y2) {
    BMultiPolygon pieces;
    bg::difference(Band(y1, y2), area, pieces);
    std::vector<CSpan> spans;
    for (const BPolygon& piece : pieces) {
        if (bg::area(piece) > 0)
            spans.push_back(ExtentOf(piece));
    }
    return spans;
}

// The outline within the open band: each clipped segment that does not lie along a band line.
std::vector<CSpan> OutlineSpans(const BMultiPolygon& area, double y1, double y2) {
    std::vector<CSpan> spans;
    const BPolygon band = Band(y1, y2);
    const auto clip = [&](const auto& ring) {
        const BLine line(ring.begin(), ring.end());
        BMultiLine pieces;
        bg::intersection(line, band, pieces);
        for (const BLine& piece : pieces) {
            for (std::size_t i = 1; i < piece.size(); ++i) {
                const BPoint& a = piece[i - 1];
                const BPoint& b = piece[i];
                const bool alongLine = a.y() == b.y() && (a.y() == y1 || a.y() == y2);
                if (!alongLine)
                    spans.push_back({std::min(a.x(), b.x()), std::max(a.x(), b.x())});
            }
        }
    };
    for (const BPolygon& polygon : area) {
        clip(polygon.outer());
        for (const auto& inner : polygon.inners())
            clip(inner);
    }
    return spans;
}

// The spans widened and merged, left to right.
std::vector<CSpan> Blocked(std::vector<CSpan> spans, int leftBorder, int rightBorder) {
    for (CSpan& span : spans) {
        span.left -= leftBorder;
        span.right += rightBorder;
    }
    std::sort(spans.begin(), spans.end(), [](const CSpan& a, const CSpan& b) { return a.left < b.left; });
    std::vector<CSpan> merged;
    for (const CSpan& span : spans) {
        if (!merged.empty() && span.left <= merged.back().right)
            merged.back().right = std::max(merged.back().right, span.right);
        else
            merged.push_back(span);
    }
    return merged;
}

// What is left of the line.
std::vector<CSpan> Gaps(const std::vector<CSpan>& blocked) {
    std::vector<CSpan> gaps;
    double x = c_lineLeft;
    for (const CSpan& span : blocked) {
        if (span.left > x)
            gaps.push_back({x, std::min<double>(span.left, c_lineRight)});
        x = std::max(x, span.right);
    }
    if (x < c_lineRight)
        gaps.push_back({x, double(c_lineRight)});
    return gaps;
}

// The spans grown by the tolerance at both ends, merged where they meet.
std::vector<CSpan> Dilated(const std::vector<CSpan>& spans) {
    std::vector<CSpan> grown;
    for (const CSpan& span : spans) {
        if (!grown.empty() && span.left - c_tolerance <= grown.back().right)
            grown.back().right = span.right + c_tolerance;
        else
            grown.push_back({span.left - c_tolerance, span.right + c_tolerance});
    }
    return grown;
}

// The spans shrunk by the tolerance at both ends; those narrower than twice the tolerance go.
std::vector<CSpan> Eroded(const std::vector<CSpan>& spans) {
    std::vector<CSpan> shrunk;
    for (const CSpan& span : spans) {
        if (span.right - span.left > 2 * c_tolerance)
            shrunk.push_back({span.left + c_tolerance, span.right - c_tolerance});
    }
    return shrunk;
}

// Every span lies within one of the cover's.
bool Within(const std::vector<CSpan>& spans, const std::vector<CSpan>& cover) {
    return std::all_of(spans.begin(), spans.end(), [&](const CSpan& span) {
        return std::any_of(cover.begin(), cover.end(),
                           [&](const CSpan& c) { return c.left <= span.left && span.right <= c.right; });
    });
}

std::string Describe(const std::vector<CSpan>& spans) {
    std::string text;
    for (const CSpan& span : spans)
        text += "[" + std::to_string(span.left) + "," + std::to_string(span.right) + ")";
    return text.empty() ? "none" : text;
}

std::string Describe(const CRandomShape& shape) {
    std::string text;
    std::size_t next = 0;
    for (const int count : shape.counts) {
        text += "{";
        for (int i = 0; i < count; ++i, ++next)
            text += "(" + std::to_string(shape.points[next].x) + "," + std::to_string(shape.points[next].y) + ")";
        text += "}";
    }
    return text;
}

// The line's boxes as spans, adjacent ones joined.
std::vector<CSpan> FreeSpans(const CTestWrapLine& line) {
    std::vector<CSpan> spans;
    for (const IWrapLine::CInterval& box : line.GetBoxes()) {
        if (!spans.empty() && box.left <= spans.back().right)
            spans.back().right = std::max<double>(spans.back().right, box.right);
        else
            spans.push_back({double(box.left), double(box.right)});
    }
    return spans;
}

TEST(WrapShapeOracleTest, FreeIntervalsOfAFullLineMatchTheClippedArea) {
    const unsigned seed = TestSupport::RandomSeed(20261228);
    SCOPED_TRACE("seed " + std::to_string(seed));
    CShapeMaker maker(seed);
    int compared = 0;
    int failures = 0;
    for (int trial = 0; trial < 3000 && failures < 5; ++trial) {
        const CRandomShape random = maker.Make();
        if (random.counts.empty())
            continue;
        CWrapShapeCopy shape(random.points.data(), random.counts.data(), random.counts.data() + random.counts.size());
        const CRect borders(maker.Uniform(0, 8), maker.Uniform(0, 8), maker.Uniform(0, 8), maker.Uniform(0, 8));
        shape.SetBorders(borders);
        const int top = maker.Uniform(-30, 230);
        const int bottom = top + maker.Uniform(1, 40);
        for (const WrapStyle::Type style : {WrapStyle::Tight, WrapStyle::Edge, WrapStyle::Inside}) {
            shape.SetWrapStyle(style);
            CTestWrapLine line(c_lineLeft, top, c_lineRight, bottom);
            const bool laps = shape.DoesLap(CRect(c_lineLeft, top, c_lineRight, bottom));
            shape.Apply(&line);
            std::vector<CSpan> expected;
            if (style == WrapStyle::Inside) {
                // A line beside the shape keeps its box; one that meets it gets only what lies
                // inside.
                const double y1 = double(top) - borders.top;
                const double y2 = double(bottom) + borders.bottom;
                expected = laps ? Gaps(Blocked(OutsideSpans(random.area, y1, y2), borders.right, borders.left))
                                : std::vector<CSpan>{{double(c_lineLeft), double(c_lineRight)}};
            } else {
                const double y1 = double(top) - borders.bottom;
                const double y2 = double(bottom) + borders.top;
                const std::vector<CSpan> pieces = style == WrapStyle::Tight ? AreaSpans(random.area, y1, y2)
                                                                           : OutlineSpans(random.area, y1, y2);
                expected = Gaps(Blocked(pieces, borders.left, borders.right));
            }
            const std::vector<CSpan> actual = FreeSpans(line);
            // Each, shrunk by the tolerance, within the other grown by it: every boundary may
            // move by a unit, so that gaps and pieces narrower than two units may come or go.
            const bool agree = Within(Eroded(actual), Dilated(expected)) && Within(Eroded(expected), Dilated(actual));
            ++compared;
            if (!agree) {
                ++failures;
                ADD_FAILURE() << Kernel::GetEnumName(style).ToUtf8() << " line " << top << ".." << bottom
                              << " borders " << borders.left << "," << borders.top << "," << borders.right << ","
                              << borders.bottom << " shape " << Describe(random) << "\n  engine " << Describe(actual)
                              << "\n  oracle " << Describe(expected);
            }
        }
    }
    EXPECT_GT(compared, 6000);
}

} // namespace
