/*
 * Checks contour sets against shapes whose crossings and nesting can be worked out by hand. SetOf
 * builds the sets from plain point lists, each loop closed. Hatching cuts a set at evenly spaced
 * lines and gives rows keyed by the line's coordinate, with the crossings in ascending order;
 * Hatch takes lines of constant x, HatchY lines of constant y. Classification tells outer contours
 * from holes, and the layer filter runs on a set whose kinds and windings were worked out first.
 */
#include "contours/filter/ContourFilter.h"

#include <gmock/gmock.h>

namespace {

using Ring = std::vector<Vec2i>;
using testing::ElementsAre;

/// Counter-clockwise.
Ring Square(Vec2i corner, int side)
{
    return {corner, corner + Vec2i{side, 0}, corner + Vec2i{side, side}, corner + Vec2i{0, side}};
}

MContourSet SetOf(std::initializer_list<Ring> rings)
{
    MContourSet set;
    for (const Ring& ring : rings)
        set.Append({.points = ring, .closure = Closure::Closed});
    return set;
}

TEST(Hatching, CountsAVertexOnALineOnlyWhereTheContourPassesThrough)
{
    const MContourSet diamond = SetOf({{{0, 50}, {100, 0}, {200, 70}, {100, 130}}});
    // At x = 50 the edge from (0, 50) to (100, 0) is at 25 and the upper one at 90. The lines at 0
    // and 200 only touch a corner and stay empty, while the line at 100 passes through two corners
    // and counts each once. Key 100 comes from the spacing and from the extra list, and both rows
    // stay.
    EXPECT_EQ(diamond.Hatch({0, 100}, RunList{50, 100}),
              (RunTable{{0, {}}, {50, {25, 90}}, {100, {0, 130}}, {100, {0, 130}}, {200, {}}}));
    const MContourSet frame = SetOf({Square({0, 0}, 100), Square({20, 30}, 40)});
    // The line at 0 runs along the bottom side, which is no crossing. The line after 90 would be
    // at 135, beyond the frame.
    EXPECT_EQ(frame.HatchY({0, 45}), (RunTable{{0, {}}, {45, {0, 20, 60, 100}}, {90, {0, 100}}}));
    EXPECT_TRUE(frame.Hatch({0, -5}).empty());
}

TEST(Hatching, FindsTheChordsOfACircle)
{
    constexpr double kRadius = 200000;
    const Vec2d centre{31000, -17000};
    Ring circle;
    for (int i = 0; i < 720; ++i)
        circle.push_back({RoundTo(centre.x + kRadius * std::cos(i * kPi / 360)),
                          RoundTo(centre.y + kRadius * std::sin(i * kPi / 360))});
    // Between its points the polygon lies up to R (1 - cos(pi / 720)) = 1.9 units inside the circle, and a
    // crossing is rounded to the unit.
    const double closest = kRadius * std::cos(kPi / 720) - 1;
    const MContourSet set = SetOf({circle});
    for (const int axis : {0, 1}) {
        const RunTable table = axis == 0 ? set.Hatch({-300000, 7000}) : set.HatchY({-300000, 7000});
        // The lines go on up to the largest coordinate, that one included: along y, (183000 +
        // 300000) / 7000 is exactly 69, which makes 70 rows.
        ASSERT_EQ(table.size(), (set.GetExtents().max[axis] + 300000) / 7000 + 1);
        for (const RunRow& row : table) {
            const double across = row.key - centre[axis];
            // The last row along y, at 183000, just touches the circle and has to be empty.
            if (std::abs(across) >= kRadius) {
                EXPECT_THAT(row.values, testing::IsEmpty()) << row.key;
                continue;
            }
            ASSERT_EQ(row.values.size(), 2U) << row.key;
            for (const int32_t value : row.values) {
                const double along = value - centre[1 - axis];
                EXPECT_THAT(std::hypot(across, along),
                            testing::AllOf(testing::Ge(closest), testing::Le(kRadius + 1)))
                    << axis << ' ' << row.key;
            }
            EXPECT_LT(row.values[0], centre[1 - axis]);
            EXPECT_GT(row.values[1], centre[1 - axis]);
        }
    }
}

TEST(Hatching, PlacesCrossingsOfSteepEdgesFarFromTheOrigin)
{
    const MContourSet sliver = SetOf({{{2000000, 1000000}, {2000006, 1900000}, {1000000, 1900000}}});
    // The right edge climbs 900000 over 6 units of x, so one unit in it is at 1000000 + 900000 / 6
    // = 1150000. An error of 0.01 in x would already move the crossing by 1500.
    EXPECT_THAT(sliver.Hatch({2000001, 100})[0].values, ElementsAre(1150000, 1900000));
}

TEST(Classification, TellsHolesFromIslandsWhicheverWayTheyRun)
{
    Ring clockwise = Square({300, 300}, 200);
    std::reverse(clockwise.begin(), clockwise.end());
    MContourSet set =
        SetOf({Square({100, 150}, 700), clockwise, Square({0, 0}, 1000), Square({1200, 100}, 500)});
    // The 700 square lies in the 1000 square and is a hole; the clockwise one lies in that hole
    // and is an outer contour again. The loops keep their order, and the winding tells how the
    // points run, whatever the kind.
    set.Classify();
    std::vector<std::pair<ContourKind, Winding>> found;
    for (const MContourLoop& loop : set.GetLoops())
        found.emplace_back(loop.kind, loop.winding);
    const std::pair outer{ContourKind::Outer, Winding::CounterClockwise};
    EXPECT_THAT(found, ElementsAre(std::pair{ContourKind::Hole, Winding::CounterClockwise},
                                   std::pair{ContourKind::Outer, Winding::Clockwise}, outer, outer));

    MContourSet lone = SetOf({Square({5, 5}, 50)});
    // Called on its own, this marks a counter-clockwise square Clockwise, where Classify above
    // gives CounterClockwise. A winding has to be read with the call that set it in mind.
    lone.ClassifyContours();
    EXPECT_EQ(lone.GetLoops()[0].kind, ContourKind::Outer);
    EXPECT_EQ(lone.GetLoops()[0].winding, Winding::Clockwise);
}

TEST(Classification, TakesTheSideFromTheFirstEdgeWhenTheScanLineMissesItsEdge)
{
    // The first edge that climbs by more than 2 runs from y = -2 to 1, and its scan line at y = 1 meets
    // the contour only at the top, where it turns back, so the line has no crossing of it. The contour
    // counts as one whose own crossings are none, seen along its first edge.
    const std::pair<Ring, Winding> cases[] = {
        {{{-5, -1}, {0, -2}, {10, 1}, {20, -2}}, Winding::Clockwise},
        {{{-5, -2}, {0, -2}, {10, 1}, {20, -2}}, Winding::Unassigned},
    };
    // The first edge falls by 1 in the first ring, which gives a side. In the second ring it is
    // level, and the winding stays Unassigned.
    for (const auto& [ring, winding] : cases) {
        MContourSet set = SetOf({ring});
        set.ClassifyContours();
        EXPECT_EQ(set.GetLoops()[0].kind, ContourKind::Outer);
        EXPECT_EQ(set.GetLoops()[0].winding, winding);
    }
}

TEST(ContourFilter, StepsDropWhatTheirToleranceAllows)
{
    const Ring square = Square({0, 0}, 10000);
    Ring ring{{0, 0}, {5000, 0}, {10000, 0}, {10000, 10000}, {0, 10000}};
    FilterStraightPoints(ring);
    EXPECT_EQ(ring, square);

    ring = {{0, 0}, {10000, 0}, {10000, 100}, {10000, 10000}, {0, 10000}, {60, 80}};
    // Both extra points are exactly 100 from a corner, so the limit itself still merges. (60, 80)
    // is the last point and close to the first one, so the ring is also checked across its seam.
    FilterClosePoints(ring, 100);
    EXPECT_EQ(ring, square);

    ring = {{0, 0}, {2000, 0}, {4000, 150}, {6000, -150}, {10000, 0}, {10000, 10000}, {0, 10000}};
    // The points 150 off the line go, being within 200, but (2000, 0) stays although it lies on
    // the line.
    SimplifyContourForward(ring, 200);
    EXPECT_EQ(ring, (Ring{{0, 0}, {2000, 0}, {10000, 0}, {10000, 10000}, {0, 10000}}));
    ring.insert(ring.end(), {{100, 6000}, {0, 3000}, {0, 1000}});
    SimplifyContourBothWays(ring, 200);
    EXPECT_EQ(std::count(ring.begin(), ring.end(), Vec2i{100, 6000}), 0);

    // A chamfer of 0.5 mm turns round when the edges move 1 mm inward, but not outward.
    const Ring chamfered{{0, 0}, {46000, 0}, {50000, 3000}, {50000, 50000}, {0, 50000}};
    ring = chamfered;
    FilterShortEdges(ring, 10000, -10000);
    EXPECT_EQ(ring, chamfered);
    // Moving the edges inward by 10000 shortens the chamfer of 5000 by 10000 (1/3 + 1/2) = 8333,
    // the tangents of half its two turns, so it would run backwards. One point on the chamfer
    // replaces its ends, 53.13 / 90 of the way along and thus nearer the sharper turn.
    FilterShortEdges(ring, 10000, 10000);
    // The turns are 36.87 and 53.13 degrees.
    EXPECT_THAT(ring, ElementsAre(Vec2i{0, 0}, Vec2i{48361, 1771}, Vec2i{50000, 50000}, Vec2i{0, 50000}));

    EXPECT_EQ(ContourOrientationClass(square), OrientationClass::CounterClockwise);
    EXPECT_EQ(ContourOrientationClass({{0, 0}, {90, 90}, {90, 0}, {0, 50}}), OrientationClass::Crossing);
}

TEST(ContourFilter, ThinsACircleAndPutsHolesFirst)
{
    Ring circle;
    for (int step = 0; step < 2000; ++step)
        circle.push_back(
            {RoundTo(1e5 * std::cos(step * kPi / 1000)), RoundTo(1e5 * std::sin(step * kPi / 1000))});
    MContourSet set = SetOf({circle, Square({0, 0}, 30000)});
    set.Classify();
    set.UpdateClockwiseFlags();
    // Added after the classification and without a closure, this square must not be in the result.
    set.Append({.points = Square({500000, 0}, 30000)});
    FilterLayerContours(set, {.contractionLength = 0.01F, .outOfLineDistance = 0.02F});
    ASSERT_EQ(set.GetCount(), 2);
    EXPECT_EQ(set.GetLoops()[0].points, Square({0, 0}, 30000));
    EXPECT_LT(set.GetLoops()[1].points.size(), 200U);
    // The sum is negative for counter-clockwise loops, so this also shows that the circle keeps
    // its direction.
    EXPECT_NEAR(TrapezoidSum(set.GetLoops()[1].points) / (-kPi * 1e10), 1, 0.002);
}

} // namespace
