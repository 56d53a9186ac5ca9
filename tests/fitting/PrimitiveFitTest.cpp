/*
 * Fits lines, planes, circles, spheres, cylinders and cones to points generated in a tilted frame,
 * whose origin and axes are the known answers. A fit starts from an estimate or continues from the
 * model's present parameters, returns its error and leaves the answer in the model. Other tests
 * cover the derivatives behind the search, inputs that must fail, the archive layout and a
 * separate plane solver that works on sums.
 */
#include "core/geometry/Segments.h"
#include "core/io/MMemoryStream.h"
#include "fitting/CPlaneFitSums.h"
#include "fitting/models/CCircle3.h"
#include "fitting/models/CFixedAxisCylinder.h"
#include "fitting/models/CLine3.h"
#include "fitting/models/CPlane.h"
#include "fitting/models/CSphere.h"
#include "fitting/models/MCone.h"
#include "fitting/support/ShapePoints.h"

#include <gtest/gtest.h>

namespace {

constexpr double kMicron = 0.001;

double SineToAxis(const Vec3d& direction)
{
    // Zero for parallel and for opposite directions alike, since a fitted axis may point either
    // way. It is a sine only if `direction` has unit length.
    return Length(Cross(direction, kTilted.z));
}

double DistanceToAxis(const Vec3d& point)
{
    // No division is needed because kTilted.z has unit length. Where the point lies along the axis
    // makes no difference.
    return Length(Cross(point - kTilted.origin, kTilted.z));
}

/// A cap of the sphere of radius 9 about the frame's origin, so that its centroid is far from the centre.
CPointList CapPoints(int count)
{
    // The heights stop at 8, short of the pole at 9, so the distance from the axis falls from 9 to
    // the root of 17, about 4.1. `count` must be at least 2, because WindPoints divides by count -
    // 1.
    return WindPoints(count, 8, [](double height) { return std::sqrt(81 - height * height); });
}

TEST(PrimitiveFit, FindsALineAndAPlaneAmidScatter)
{
    // Pairs on opposite sides: the best fit is the true one, but the first estimate is not.
    CPointList nearLine;
    CPointList nearPlane;
    for (int i = 0; i < 20; ++i) {
        // A radius of -0.5 puts the second point of a pair straight across the axis from the
        // first.
        for (const double offset : {0.5, -0.5}) {
            nearLine.Add(kTilted.AtPolar(offset, i, i));
            nearPlane.Add(kTilted.AtPolar(i, i, offset));
        }
    }

    CLine3 line;
    // All 40 points are 0.5 off, so the squares add up to 10. The error divides that by the count
    // less 2 for a line and less 3 for a plane before taking the root: the root of 10 / 38 is
    // about 0.513.
    EXPECT_NEAR(line.Fit(nearLine, kDefaultFitTolerance), 0.5 * std::sqrt(40.0 / 38), 1e-6);
    EXPECT_LT(DistanceToAxis(line.GetPoint()), kMicron);
    EXPECT_LT(SineToAxis(line.GetDirection()), 1e-5);

    CPlane plane;
    EXPECT_NEAR(plane.Fit(nearPlane, kDefaultFitTolerance), 0.5 * std::sqrt(40.0 / 37), 1e-6);
    EXPECT_NEAR(plane.Distance(kTilted.origin - 3 * kTilted.z), 3, kMicron);
    EXPECT_LT(SineToAxis(plane.GetNormal()), 1e-5);
}

TEST(PrimitiveFit, FindsACircleFromAnArc)
{
    CPointList points;
    for (int i = 0; i < 25; ++i)
        points.Add(kTilted.AtPolar(5, i * 0.1, 0));
    CCircle3 circle;
    EXPECT_LT(circle.Fit(points, kDefaultFitTolerance), kMicron);
    EXPECT_LT(Distance3D(circle.GetCentre(), kTilted.origin), kMicron);
    EXPECT_NEAR(circle.GetRadius(), 5, kMicron);
    // The point is 3 outside the circle and 4 above its plane, so it is 5 away. Its angle of 4
    // lies beyond the arc, which ends at 2.4, so the distance is to the full circle.
    EXPECT_NEAR(circle.PointDistance(kTilted.AtPolar(8, 4, 4)), 5, kMicron);
}

TEST(PrimitiveFit, FindsASphereFromFourPointsOrThousands)
{
    // Four points are the fewest that determine a sphere.
    for (const int count : {4, 60, 5001}) {
        CSphere sphere;
        EXPECT_LT(sphere.Fit(CapPoints(count), kDefaultFitTolerance), kMicron) << count;
        EXPECT_LT(Distance3D(sphere.GetCentre(), kTilted.origin), kMicron) << count;
        EXPECT_NEAR(sphere.GetRadius(), 9, kMicron) << count;
    }
}

TEST(PrimitiveFit, FindsACylinderFromALeaningAxis)
{
    const CPointList points = CylinderPoints(80, 4, 25);
    // The search starts 10 degrees off the true axis and has to turn it.
    CCylinder cylinder({}, kTilted.LeaningAxis(10));
    EXPECT_LT(cylinder.Fit(points, kDefaultFitTolerance), kMicron);
    EXPECT_LT(DistanceToAxis(cylinder.GetPoint()), kMicron);
    EXPECT_LT(SineToAxis(cylinder.GetAxis()), 1e-5);
    EXPECT_NEAR(cylinder.GetRadius(), 4, kMicron);

    // With the axis held, the same start cannot reach the points: the error stays large and the
    // axis comes back as given.
    CFixedAxisCylinder fixed({}, kTilted.LeaningAxis(10));
    EXPECT_GT(fixed.Fit(points, kDefaultFitTolerance), 0.5);
    EXPECT_LT(Distance3D(fixed.GetAxis(), kTilted.LeaningAxis(10)), 1e-12);
}

TEST(PrimitiveFit, FindsAConeThatOpensEitherWay)
{
    // The radius 2 + height / 4 reaches zero at height -8, which is the apex, and its slope gives
    // the half angle atan(0.25).
    const CPointList points = WindPoints(120, 20, [](double height) { return 2 + height / 4; });
    for (const double sign : {1, -1}) {
        MCone cone({}, sign * kTilted.LeaningAxis(10));
        // The error hardly changes as the apex slides, so it takes the tolerance of the mesh fits to pin it.
        EXPECT_LT(cone.Fit(points, 2.5e-06), kMicron);
        EXPECT_LT(Distance3D(cone.GetApex(), kTilted.AtPolar(0, 0, -8)), kMicron);
        EXPECT_LT(SineToAxis(cone.GetAxis()), 1e-5);
        EXPECT_NEAR(cone.GetHalfAngle(), std::atan(0.25), 1e-5);
        // This point lies 12 beyond the apex at radius 12 / 4 = 3, so it is on the opposite half
        // of the cone, which counts as surface too.
        EXPECT_LT(cone.Distance(kTilted.AtPolar(3, 1, -20)), kMicron);
    }
}

TEST(PrimitiveFit, GradientsMatchCentralDifferences)
{
    // The first point lies at every model's own point, where distances have a kink.
    const CPoint3 at = kTilted.AtPolar(1, 2, 3);
    const CPoint3 axis = kTilted.LeaningAxis(25);
    CPointList points{at};
    for (const CPoint3& point : CapPoints(30))
        points.Add(point);

    const auto check = [&](auto model, double sign = 1) {
        const CFitVector parameters = model.GetParameters();
        const CFitVector gradient = model.Gradient(points);
        for (int i = 0; i < CFitVector::kSize; ++i) {
            CFitVector unit;
            // Parameters that are zero are not varied.
            unit[i] = parameters[i] == 0 ? 0 : 1;
            // The slope is taken along the direction the model allows, not along the bare
            // parameter, because SetStep is given that direction.
            const CFitVector direction = model.ConstrainDirection(unit);
            const auto errorAt = [&](double t) {
                // Each step works on a copy, so that both sides of the difference start from the
                // same model.
                auto moved = model;
                moved.SetStep(parameters, direction, t);
                return moved.MeanSquaredError(points);
            };
            const double slope = (errorAt(1e-6) - errorAt(-1e-6)) / 2e-6;
            EXPECT_NEAR(sign * gradient.Dot(direction), slope, 1e-5) << typeid(model).name() << i;
        }
    };
    check(CLine3(at, axis));
    check(CPlane(at, axis));
    check(CCircle3(at, axis, 6));
    check(CSphere(at, 6));
    check(CCylinder(at, axis, 6));
    // The gradient of this model comes with the opposite sign, which the -1 allows for.
    check(CFixedAxisCylinder(at, axis, 6), -1);
    check(MCone(at, axis, 0.4));
}

TEST(PrimitiveFit, TheSpheresNewtonStepUndoesItsGradient)
{
    const CPointList points = CapPoints(30);
    const CSphere sphere(kTilted.AtPolar(1, 2, 1), 8);
    const CSphere::Derivatives derivatives = sphere.GradientAndHessian(points);
    CSphere moved;
    moved.SetStep(sphere.GetParameters(), sphere.SolveNewton(derivatives), 1e-6);
    // A full Newton step would cancel the gradient. A millionth of it therefore changes the
    // gradient by a millionth of its negative, and scaling back gives that negative.
    const CFitVector change = (moved.Gradient(points) - derivatives.gradient) * 1e6;
    // Without a clear gradient at the start, the next check would pass for a step of zero.
    EXPECT_GT(derivatives.gradient.Length(), 0.1);
    EXPECT_LT((change + derivatives.gradient).Length(), 1e-5);
}

TEST(PrimitiveFit, FailsOnPointsThatDefineNoShape)
{
    CPointList collinear;
    CPointList coincident;
    for (int i = 0; i < 8; ++i) {
        collinear.Add({3.0 * i, 1, 2});
        coincident.Add({3, 1, 2});
    }
    EXPECT_EQ(CPlane().Fit(collinear, kDefaultFitTolerance), kFitFailed);
    EXPECT_EQ(CCircle3().Fit(collinear, kDefaultFitTolerance), kFitFailed);
    EXPECT_EQ(CLine3().Fit(coincident, kDefaultFitTolerance), kFitFailed);
    // Eight points on a cylinder of radius 2: the sides are parallel, so a cone has no apex to
    // find.
    const CPointList tube{{2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, {0, -2, 0},
                          {2, 0, 9}, {0, 2, 9}, {-2, 0, 9}, {0, -2, 9}};
    EXPECT_EQ(MCone().Fit(tube, kDefaultFitTolerance), kFitFailed);

    const auto check = [](auto model) {
        // No points, a single one, one that is not a number, and one whose square of 1e400
        // overflows a double.
        std::vector<CPointList> inputs{{}, {{1, 2, 3}}, CapPoints(12), CapPoints(12)};
        inputs[2].Add({NAN, 0, 0});
        inputs[3].Add({1e200, 0, 0});
        for (const CPointList& points : inputs) {
            // Each fit gets a fresh copy, so that a failed one cannot influence the next.
            for (const FitStart start : {FitStart::Estimate, FitStart::Continue})
                EXPECT_EQ(decltype(model)(model).Fit(points, kDefaultFitTolerance, start), kFitFailed)
                    << typeid(model).name();
        }
    };
    check(CLine3());
    check(CPlane());
    check(CCircle3());
    check(CSphere());
    check(CCylinder());
    check(MCone());
}

TEST(PrimitiveFit, ContinuingFromTheAnswerMovesNothing)
{
    CSphere sphere(kTilted.origin, 9);
    EXPECT_LT(sphere.Fit(CapPoints(20), kDefaultFitTolerance, FitStart::Continue), 1e-12);
    EXPECT_EQ(sphere.GetCentre(), kTilted.origin);
}

TEST(FitValues, ArchivesHoldBareDoublesAndOmitACylindersAxis)
{
    MMemoryStream stream;
    // The cylinder stores its point and radius, four numbers, and the cone its apex, axis and half
    // angle, seven more.
    ASSERT_TRUE(CCylinder({1, 2, 3}, {1, 0, 0}, 4).Serialize(stream, ArchiveMode::Store));
    ASSERT_TRUE(MCone({5, 6, 7}, {0, 1, 0}, 0.5).Serialize(stream, ArchiveMode::Store));
    std::array<double, 11> stored{};
    ASSERT_TRUE(stream.Reopen(FileMode::Read) && stream.ReadArray(stored));
    EXPECT_EQ(stored, (std::array<double, 11>{1, 2, 3, 4, 5, 6, 7, 0, 1, 0, 0.5}));

    // Loading takes the first four numbers as centre and radius and leaves the axis as
    // constructed. (1, 2, 7) is 4 from the centre (1, 2, 3) in the plane across y, so it lies on
    // the circle.
    CCircle3 circle({}, {0, 1, 0});
    ASSERT_TRUE(stream.Seek(0) && circle.Serialize(stream, ArchiveMode::Load));
    EXPECT_EQ(circle.PointDistance({1, 2, 7}), 0);
    // Offset 36 falls in the middle of the stored 5.0, where no list begins.
    EXPECT_FALSE(stream.Seek(4 * 8 + 4) && CPointList().Serialize(stream, ArchiveMode::Load));
}

TEST(FitValues, LengthsSaturateAndEmptyListsSaySo)
{
    // 1e154 squared is 1e308, which still fits a double, so the limit takes hold before a real
    // overflow. The cross product then loses its direction as well: the true one is (0, 0,
    // -1e154).
    EXPECT_EQ(CPoint3(1e154, 0, 0).Length(), kLargestDouble);
    EXPECT_EQ(CPoint3::Cross({0, 1, 0}, {1e154, 0, 0}),
              CPoint3(kLargestDouble, kLargestDouble, kLargestDouble));
    EXPECT_EQ(CPointList().MeanDistance({}), -1);
    EXPECT_EQ(CPointList().DiameterFromFirst(), -2);
    // The farthest point from the first is 5 away, and the diameter is twice that.
    EXPECT_EQ((CPointList{{1, 1, 1}, {4, 5, 1}, {1, 1, 2}}).DiameterFromFirst(), 10);
}

TEST(CPlaneFitSums, TheNormalPointsAwayFromTheOriginAndOutlastsAReset)
{
    const auto solve = [](std::initializer_list<Vec3i> points) {
        CPlaneFitSums sums;
        for (const Vec3i point : points)
            sums.AddPoint(point);
        sums.Solve();
        return sums;
    };
    CPlaneFitSums below = solve({{1, 2, -10}, {7, 3, -10}, {2, 9, -10}});
    // The plane holds the points whose product with the normal equals the last coefficient: -1 *
    // -10 = 10. Reset clears the sums but keeps this plane, so z = -13 still measures 3 beyond it.
    EXPECT_EQ(below.GetPlane(), (MPlaneCoeffs{0, 0, -1, 10}));
    below.Reset();
    EXPECT_EQ(PlaneSignedDistance(below, {5, 5, -13}), 3);
    // Through the origin there is no side to point away from, and the normal comes out positive.
    EXPECT_EQ(solve({{0, 2, 1}, {0, 3, 7}, {0, 9, 2}}).GetPlane(), (MPlaneCoeffs{1, 0, 0, 0}));
    EXPECT_FALSE(solve({{2, 2, 1}, {3, 3, 7}, {9, 9, 2}}).Solve());
}

} // namespace
