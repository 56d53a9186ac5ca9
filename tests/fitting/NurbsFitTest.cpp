/*
 * Fits curves and surfaces to points taken from shapes with known formulas and compares values and
 * derivatives with the formula; then checks how impossible requests and degenerate points fail.
 * Surface points come as one flat list, section after section, with the section sizes beside it. v
 * runs along a section and u from one section to the next.
 */
#include "core/geometry/Segments.h"
#include "fitting/freeform/NurbsFits.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

using testing::DoubleNear;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr int kRingSize = 61;
constexpr Vec2d kCentre{4, -3};

/// Closed circles of radius 10, 2 mm above each other.
std::vector<Vec3d> Rings(int count)
{
    std::vector<Vec3d> points;
    for (int ring = 0; ring < count; ++ring) {
        for (int i = 0; i < kRingSize; ++i) {
            // Dividing by one less than the count makes the last point repeat the first: steps are
            // 6 degrees, and i = 60 completes the turn.
            const double angle = 2 * kPi * i / (kRingSize - 1);
            points.push_back(
                {kCentre.x + 10 * std::cos(angle), kCentre.y + 10 * std::sin(angle), 2.0 * ring});
        }
    }
    return points;
}

NurbsSurfaceData TubeRequest()
{
    // aux_a holds a recognisable number so that a test can see it survive the fit.
    return {.aux_a = 7,
            .close_status_u = CloseStatus::Open,
            .close_status_v = CloseStatus::Closed,
            .order_u = 3,
            .n_ctrl_u = 5,
            .order_v = 4,
            .n_ctrl_v = 23};
}

TEST(NurbsFit, ASurfaceThroughCirclesIsATube)
{
    NurbsSurfaceData surface = TubeRequest();
    // A request alone has no control points yet, so evaluating it gives no value.
    EXPECT_FALSE(surface.Evaluate({0, 0}));
    ASSERT_TRUE(FitSurfaceFromSections(std::vector(10, kRingSize), Rings(10), surface));
    EXPECT_EQ(surface.aux_a, 7);

    // Ten rings 2 mm apart span 18 mm, hence z = 18 u. The angle is 2 pi v, so each derivative by
    // v brings a factor of 2 pi, which is divided out before comparing. 23 control points only
    // approximate a circle, and the tolerance widens with each derivative.
    for (const double u : {0.0, 0.37, 1.0}) {
        for (const double v : {0.0, 0.11, 0.62, 1.0}) {
            const NurbsSurfacePoint at = surface.EvaluateD2({u, v}).value();
            const Vec2d radial{10 * std::cos(2 * kPi * v), 10 * std::sin(2 * kPi * v)};
            EXPECT_LT(Distance3D(at.point, {kCentre.x + radial.x, kCentre.y + radial.y, 18 * u}), 0.001);
            EXPECT_LT(Distance3D(at.du, {0, 0, 18}), 1e-9);
            EXPECT_LT(Distance3D(at.dv / (2 * kPi), {-radial.y, radial.x, 0}), 0.01);
            EXPECT_LT(Distance3D(at.dvv / (4 * kPi * kPi), {-radial.x, -radial.y, 0}), 0.1);
        }
    }
    // Parameters outside 0 to 1 are clamped to the nearer end.
    EXPECT_EQ(surface.Evaluate({5, -1}), surface.Evaluate({1, 0}));
}

TEST(NurbsFit, AsManyControlPointsAsPointsInterpolate)
{
    // Equal steps put the points at equal parameters.
    const std::vector<Vec3d> points{{1, 1, 1}, {4, 5, 1}, {4, 5, 6}, {4, 10, 6}, {9, 10, 6}};
    NurbsCurveData curve{.order = 3, .n_ctrl = 5};
    ASSERT_TRUE(FitCurveFromPoints(points, curve));
    // Each step is 5 long, the first as a 3-4-5 diagonal, so point i belongs to parameter i / 4.
    for (int i = 0; i < 5; ++i)
        EXPECT_LT(Distance3D(curve.Evaluate(i / 4.0).value(), points[i]), 1e-12);
    EXPECT_EQ(curve.Evaluate(-3), curve.Evaluate(0));

    // Order 3 with 5 control points takes 5 + 3 = 8 knots. With 7 the data no longer fit together,
    // and evaluation must refuse.
    curve.knots.pop_back();
    EXPECT_FALSE(curve.EvaluateD1(0.5));
}

TEST(NurbsFit, AsManySectionsAndControlPointsAsPointsGiveTheBilinearSurfaceBack)
{
    // Three straight sections of five evenly spaced points on S(u, v) = (4 v, 4 u, 4 u v). Interpolation
    // reproduces it in both passes, so the surface is that everywhere, not only at the points.
    std::vector<Vec3d> points;
    // Section j lies at u = j / 2 and point i at v = i / 4, so z = 0.5 j i is 4 u v.
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 5; ++i)
            points.push_back({double(i), 2.0 * j, 0.5 * j * i});
    }
    NurbsSurfaceData surface{.close_status_u = CloseStatus::Open,
                             .close_status_v = CloseStatus::Open,
                             .order_u = 3,
                             .n_ctrl_u = 3,
                             .order_v = 3,
                             .n_ctrl_v = 5};
    ASSERT_TRUE(FitSurfaceFromSections(std::vector(3, 5), points, surface));
    // Each control point takes four numbers in the flat array.
    EXPECT_EQ(surface.ctrl.size(), 3 * 5 * 4);
    EXPECT_THAT(surface.knots_u, ElementsAre(0, 0, 0, 1, 1, 1));
    // Three equal knots at either end hold the surface to its border. Along v, 5 - 3 = 2 inner
    // knots remain and split the range into thirds; along u there are none.
    EXPECT_THAT(surface.knots_v,
                ElementsAre(0, 0, 0, DoubleNear(1.0 / 3, 1e-15), DoubleNear(2.0 / 3, 1e-15), 1, 1, 1));
    for (const double u : {0.0, 0.3, 0.5, 1.0}) {
        for (const double v : {0.0, 0.25, 0.7, 1.0})
            EXPECT_LT(Distance3D(surface.Evaluate({u, v}).value(), {4 * v, 4 * u, 4 * u * v}), 1e-12)
                << u << v;
    }
}

TEST(NurbsFit, AClosedCurveOfOrderThreeNeedsFiveControlPoints)
{
    // Two of the five are repeats, which leaves three distinct ones. Four are refused in the next
    // test.
    NurbsCurveData curve{.close_status = CloseStatus::Closed, .order = 3, .n_ctrl = 5};
    ASSERT_TRUE(FitCurveFromPoints(Rings(1), curve));
    // The last two control points repeat the first two, which closes the curve.
    EXPECT_TRUE(std::equal(curve.ctrl.begin(), curve.ctrl.begin() + 8, curve.ctrl.end() - 8));
    EXPECT_LT(Distance3D(curve.Evaluate(0).value(), curve.Evaluate(1).value()), 1e-12);
}

TEST(NurbsFit, ImpossibleRequestsAreRefusedSilently)
{
    // In turn: a close status made from the number 3, fewer control points than the order, an
    // order of 1, 62 control points for 61 points, and a closed curve with too few.
    const NurbsCurveData requests[] = {
        {.close_status = CloseStatus{3}},
        {.order = 4, .n_ctrl = 3},
        {.order = 1, .n_ctrl = 8},
        {.n_ctrl = kRingSize + 1},
        {.close_status = CloseStatus::Closed, .order = 3, .n_ctrl = 4},
    };
    for (NurbsCurveData curve : requests)
        EXPECT_FALSE(FitCurveFromPoints(Rings(1), curve) || curve.IsComplete());

    // The five rings have 305 points. Four sections are fewer than the 5 control points along u,
    // six would need 366 points, a section of 22 is below the 23 control points along v, and the
    // last case has no sections.
    for (const std::vector<int>& sizes :
         {std::vector(4, kRingSize), std::vector(6, kRingSize), {61, 61, 22, 61, 61}, {}}) {
        NurbsSurfaceData surface = TubeRequest();
        EXPECT_FALSE(FitSurfaceFromSections(sizes, Rings(5), surface));
    }
    EXPECT_THAT(TakeMessages(), IsEmpty());
}

TEST(NurbsFit, AFailedSectionIsReportedOnceAndLeavesTheSurfaceAlone)
{
    std::vector<Vec3d> points = Rings(6);
    // Rings 2 and 3 collapse into one point, which leaves them no length to spread parameters
    // over. Two bad sections still give a single message.
    std::fill_n(points.begin() + 2 * kRingSize, 2 * kRingSize, Vec3d{1, 2, 3});
    NurbsSurfaceData surface = TubeRequest();
    EXPECT_FALSE(FitSurfaceFromSections(std::vector(6, kRingSize), points, surface));
    EXPECT_THAT(TakeMessages(), ElementsAre("Parametrisation Error"));
    EXPECT_EQ(surface, TubeRequest());
}

} // namespace
