/*
 * Checks the geometry helpers against figures worked out by hand, from small linear systems and
 * nearest points to fitted planes, circles, headings and matched outlines. Many inputs are built
 * on right triangles with whole sides, such as a segment step of (8, 6) with length 10, so that
 * results can be compared exactly; fitted and trigonometric results get a tolerance. Degenerate
 * input is part of the contract: singular systems, segments of no length, points on one line and
 * empty lists each have a fixed answer here. The tests share no state and can run in any order.
 */
#include "core/geometry/Algebra.h"
#include "core/geometry/Angles.h"
#include "core/geometry/MCircleFitSums.h"
#include "core/geometry/MPlaneFitSums.h"
#include "core/geometry/PointSequences.h"
#include "core/geometry/Segments.h"
#include "core/geometry/Triangles.h"

#include <gtest/gtest.h>

namespace {

TEST(Geometry, AlgebraCopesWithSignsAndSingularSystems)
{
    EXPECT_EQ(Gcd64(-12, 18), 6);
    // INT64_MIN has no positive counterpart in 64 bits, so the sign cannot simply be dropped
    // first. 24 is 8 * 3 and the other number a power of two, which leaves 8.
    EXPECT_EQ(Gcd64(INT64_MIN, 24), 8);
    // The three coefficients form the symmetric matrix (2 1; 1 3): 2 * 1 + 1 * -2 = 0 and 1 * 1 +
    // 3 * -2 = -5.
    EXPECT_EQ(Solve2x2(2, 1, 3, {0, -5}), (Vec2d{1, -2}));
    EXPECT_FALSE(Solve2x2(1, 2, 4, {1, 1}));
    EXPECT_FALSE(Solve2x2(NAN, 0, 1, {1, 1}));
    // Neither coefficient is zero, but their product 1e-400 underflows to zero in a double, so the
    // system counts as singular.
    EXPECT_FALSE(Solve2x2(1e-200, 0, 1e-200, {1, 1}));
}

TEST(Geometry, NearASegmentMeansBesideIt)
{
    const struct {
        Vec2f end;
        Vec2f point;
        bool near;
    } cases[] = {
        {{9, 8}, {9, 8}, true},        {{9, 8}, {9.4f, 8.3f}, false}, {{9, 8}, {2, 9}, true},
        {{9, 8}, {1.4f, 9.8f}, false}, {{9, 2}, {4, 7}, true},        {{9, 2}, {9.1f, 2}, false},
        {{1, -6}, {6, -6}, true},      {{1, -6}, {6.1f, 0}, false},   {{1, 2}, {4, 2}, true},
        {{1, 2}, {1, 3}, false},
    };
    // The distance limit 5 is inclusive: {2, 9} lies 5 along the segment to {9, 8} and exactly 5
    // beside it. A point past an end is refused however close it is, as {9.1, 2} is. The last two
    // rows fix the answers for a segment of no length.
    for (const auto& [end, point, near] : cases)
        EXPECT_EQ(IsPointNearSegment2D({1, 2}, end, point, 5), near) << point.x << ", " << point.y;

    // 3 from the line, but the root of 10 from the point that is as far along it.
    EXPECT_FALSE(IsPointNearSegment3D({1, 1, 1}, {1, 1, 9}, {4, 1, 5}, 3.1));
    // The offset (3, 0, 4) from the start has length 5, and from {1, 1, 6}, which is 5 along the
    // segment, the point is sqrt(9 + 1) = 3.16 away. The limits 3.1 and 3.2 enclose that value.
    EXPECT_TRUE(IsPointNearSegment3D({1, 1, 1}, {1, 1, 9}, {4, 1, 5}, 3.2));
    EXPECT_FALSE(IsPointNearSegment3D({1, 1, 1}, {1, 1, 9}, {1, 1, 9.1f}, 3));
}

TEST(Geometry, NearestPointsStopAtTheEndsOfASegmentButNotOfALine)
{
    const Vec2f a{1, 2};
    const Vec2f b{9, 8};
    // The offset (9, 13) gives (9 * 8 + 13 * 6) / 100 = 1.5 segment lengths, so the segment stops
    // at b, while the line below goes on to a + 1.5 * (8, 6) = (13, 11).
    const MClosestPoint2D beyond = ClosestPointOnSegment2D({10, 15}, a, b);
    EXPECT_EQ(beyond.point, b);
    EXPECT_EQ(beyond.squaredDistance, 50);
    EXPECT_TRUE(beyond.nearerToEnd);
    EXPECT_EQ(ClosestPointOnSegment2D({2, 9}, a, b).point, (Vec2f{5, 5}));
    EXPECT_EQ(ClosestPointOnSegment2D(a, a, a).squaredDistance, kLargestFloat);
    EXPECT_EQ(DistancePointSegment2D({-2, -2}, a, b), 5);
    EXPECT_EQ(ProjectPointOnLine2D({10, 15}, a, b), (Vec2f{13, 11}));
    EXPECT_EQ(ProjectPointOnLine3D({10, 7, 15}, {1, 3, 2}, {9, 3, 8}), (Vec3f{13, 3, 11}));
    // Only y decides here: 4 is a quarter of the way from 2 to 10, so z is 10 + 40 / 4. The x of
    // 99 has no influence.
    EXPECT_EQ(InterpolateZAlongSegment({99, 4}, {1, 2, 10}, {2, 10, 50}), 20);
}

TEST(Geometry, ThreePointsGiveTheirCircleAndNormal)
{
    const MCentreRadius circle = CircleThroughThreePoints({6, 2, 3}, {1, 5, 7}, {-4, 2, 3});
    EXPECT_EQ(circle.centre, (Vec3f{1, 2, 3}));
    EXPECT_EQ(circle.radius, 5);
    EXPECT_EQ(TriangleCentroidNormal({6, 2, 3}, {1, 5, 7}, {-4, 2, 3}).normal, (Vec3f{0, -0.8f, 0.6f}));
    EXPECT_EQ(TriangleCentroidNormal({1, 1, 1}, {2, 2, 2}, {4, 4, 4}).normal, Vec3f{});
}

TEST(Geometry, RunningSumsRecoverATiltedArc)
{
    // The two axes below are perpendicular and both 7 long, so the points lie on a circle of
    // radius 7. They cover 8 * 0.3 = 2.4 radians, less than half of it.
    const Vec3d centre{12, -7, 30};
    std::vector<Vec3f> arc;
    for (int i = 0; i < 9; ++i)
        arc.push_back(
            (centre + std::cos(i * 0.3) * Vec3d{2, 3, 6} + std::sin(i * 0.3) * Vec3d{3, -6, 2}).As<float>());

    MPlaneFitSums planeSums;
    const MPlaneCoeffs plane = FitPlaneToPoints(planeSums, arc);
    EXPECT_LT(Distance3D(plane.GetNormal(), Vec3d{-6, -2, 3} / 7), 1e-5);
    // {6, -9, 33} is the centre plus (-6, -2, 3), a step of 7 along the normal, and so outweighs
    // the rounding errors of the arc.
    EXPECT_NEAR(MaxPlaneDistance(plane, arc, Vec3f{6, -9, 33}), 7, 1e-4);
    EXPECT_EQ(MaxPlaneDistance(plane, {}, Vec3f{}), 0);

    MCircleFitSums circleSums;
    for (const Vec3f point : arc)
        circleSums.Add(plane.ToNormalFrame(point.As<double>()).XY());
    const MCircle2D circle = circleSums.Solve();
    EXPECT_NEAR(circle.radius, 7, 1e-4);
    EXPECT_LT(Distance3D(plane.FromNormalFrame({circle.centre.x, circle.centre.y, plane.d}), centre), 1e-4);
}

TEST(Geometry, RunningSumsCopeWithPlanesThroughTheOriginAndWithLines)
{
    MPlaneFitSums sums;
    // All three fits share one sums object, so points left over from an earlier fit would spoil
    // the next result.
    const auto fit = [&](std::vector<Vec3f> points) { return FitPlaneToPoints(sums, points); };
    EXPECT_EQ(fit({{1, 2, 0}, {5, 1, 0}, {2, 7, 0}}), (MPlaneCoeffs{0, 0, 1, 0}));
    EXPECT_EQ(fit({{3, 4, 1}, {6, 8, 7}, {-3, -4, 2}}), (MPlaneCoeffs{0.8, -0.6, 0, 0}));
    EXPECT_EQ(fit({{1, 0, 0}, {2, 0, 0}, {5, 0, 0}}), MPlaneCoeffs{});

    MCircleFitSums line;
    for (const double x : {1, 2, 6})
        line.Add({x, 2 * x});
    EXPECT_EQ(line.Solve().radius, kLargestDouble);
}

TEST(Geometry, HeadingsStartAtMinusYAndTurnTowardMinusX)
{
    EXPECT_EQ(SegmentAngleToY({5, 5, 0}, {3, 5, 0}), 90);
    // The half turn is reported as -180, not as 180.
    EXPECT_EQ(VectorAngleToY({0, 1, 0}), -180);
    for (const float angle : {-135.f, -20.f, 0.f, 60.f, 179.f}) {
        const Vec2f direction = AngleToDirection2D(angle);
        EXPECT_NEAR(VectorAngleToY({direction.x, direction.y, 0}), angle, 1e-3);
    }
}

TEST(Geometry, MatchingFindsWhereAShiftedOutlineBegins)
{
    for (const int count : {12, 31, 200, 1600}) {
        std::vector<Vec2i> outline;
        for (int i = 0; i < count; ++i)
            outline.push_back(Vec2d{9e4 * std::cos(2 * kPi * i / count), 5e4 * std::sin(2 * kPi * i / count)}
                                  .As<int32_t>());
        for (const int shift : {0, count / 3, count * 7 / 8, count - 1}) {
            std::vector<Vec2i> moved(count);
            for (int i = 0; i < count; ++i)
                moved[(i + shift) % count] = outline[i] + Vec2i{3000, 4000};
            const MSequenceMatch match = MatchPointSequences(outline, moved);
            // The shift may come back negative, so it is brought into 0 to count - 1 before the
            // comparison.
            EXPECT_EQ((match.shift + count) % count, shift) << count;
            EXPECT_FLOAT_EQ(match.cost, 0.25f);
        }
    }
    EXPECT_EQ(MatchPointSequences({}, {}).cost, kLargestFloat);
}

} // namespace
