#include "nurbs/KvtNurbs.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

using testing::Each;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

const char* const kLibrary = "libKvtNurbs10.so";

class AgreesWithScipy : public testing::TestWithParam<const char*> {};

TEST_P(AgreesWithScipy, ThroughTheCInterface)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "Python cannot load an instrumented library.";
#endif
    const ToolResult result = RunPython("tests/nurbs/check_library.py", {BinPath(kLibrary), GetParam()});
    EXPECT_EQ(result.status, 0) << result.output;
}

INSTANTIATE_TEST_SUITE_P(NurbsLibrary, AgreesWithScipy,
                         testing::Values("quarter_circle", "editing", "curve_derivatives",
                                         "surface_derivatives", "fits"),
                         [](const auto& info) { return std::string(info.param); });

TEST(NurbsLibrary, ExportsItsTenNamesAndNoOthers)
{
    EXPECT_EQ(
        RunTool("env", {"LC_ALL=C", "nm", "--dynamic", "--defined-only", "--just-symbols", BinPath(kLibrary)})
            .output,
        "KVTLIB_GET_VERSION_KvtNurbs\nKVTLIB_KvtNurbs01\nNURBS_ERROR_HANDLING\nload_knots_unif\n"
        "nurbs_curv_elevate\nnurbs_curv_eval\nnurbs_curv_insert_knot\nnurbs_curv_split\nnurbs_surf_eval\n"
        "spd_create_curve\n");
}

TEST(NurbsLibrary, TheHighestWarningGivesTheTextButOnlyErrorsCount)
{
    const struct {
        unsigned code;
        bool isError;
        const char* text;
    } cases[] = {
        {0, false, "untouched"},
        {5, true, "Measurment Point Error"},
        {17, true, "Unknown Error"},
        {0x840, false, "Number of Control Points in u-direction Warning"},
        {16 + 0x80, true, "Close status in u-direction Warning"},
    };
    for (const auto& [code, isError, text] : cases) {
        const char* message = "untouched";
        EXPECT_EQ(NURBS_ERROR_HANDLING(&message, code), isError) << code;
        EXPECT_STREQ(message, text);
    }
}

TEST(NurbsLibrary, EvaluationReportsWhatItCannotDivideBy)
{
    const double knots[] = {0, 0, 1, 1};
    const double emptySpan[] = {0, 0, 0, 0};
    const double ctrl[] = {1, 2, 3, 1, 4, 5, 6, -1};
    std::vector<double> out(9, 77);
    EXPECT_EQ(nurbs_curv_eval(1, 2, 2, knots, ctrl, 0.5, out.data()), 16);
    EXPECT_EQ(nurbs_curv_eval(3, 2, 2, knots, ctrl, 0, out.data()), 16);
    EXPECT_EQ(nurbs_curv_eval(0, 3, 2, knots, ctrl, 0, out.data()), 16);
    EXPECT_THAT(out, Each(77));
    EXPECT_EQ(nurbs_curv_eval(0, 2, 2, emptySpan, ctrl, 0, out.data()), 16);

    const NURBS_SURFACE surface{1, 2, 1, 2, knots + 1, emptySpan, {}, ctrl};
    EXPECT_EQ(nurbs_surf_eval(0, &surface, 0, 0, out.data()), 16);
}

TEST(NurbsLibrary, UniformKnotsAreSpacedByOneStep)
{
    std::vector<double> knots(10, -9);
    double start = -9;
    double end = -9;
    int status = 0;
    load_knots_unif(knots.data(), 4, 6, &start, &end, NURBS_OPEN, &status);
    EXPECT_THAT(knots, ElementsAre(0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1));
    EXPECT_THAT((std::array{start, end, double(status)}), ElementsAre(0, 1, 0));

    knots.assign(7, -9);
    load_knots_unif(knots.data(), 3, 4, &start, &end, NURBS_CLOSED, &status);
    EXPECT_THAT(knots, ElementsAre(-1, -0.5, 0, 0.5, 1, 1.5, 2));
    EXPECT_THAT((std::array{start, end}), ElementsAre(0, 1));

    // An earlier failure leaves everything as it was.
    status = NURBS_PARAMETER_ERROR;
    start = end = -9;
    knots.assign(7, -9);
    load_knots_unif(knots.data(), 3, 4, &start, &end, NURBS_OPEN, &status);
    EXPECT_THAT(knots, Each(-9));
    EXPECT_THAT((std::array{start, end, double(status)}), ElementsAre(-9, -9, 6));
}

/// Point, first and second derivative, as the library writes them.
std::array<double, 9> EvalCurve(int order, const std::vector<double>& knots, const std::vector<double>& ctrl,
                                double u)
{
    std::array<double, 9> out{};
    EXPECT_EQ(nurbs_curv_eval(2, order, static_cast<int>(ctrl.size() / 4), knots.data(), ctrl.data(), u,
                              out.data()),
              0);
    return out;
}

TEST(NurbsLibrary, ARationalQuadraticIsAQuarterCircle)
{
    // C(u) = (B0 + w B1, w B1 + B2) / (B0 + w B1 + B2) with the Bernstein polynomials B of degree 2.
    const double w = std::sqrt(0.5);
    const std::vector<double> knots{0, 0, 0, 1, 1, 1};
    const std::vector<double> ctrl{1, 0, 0, 1, w, w, 0, w, 0, 1, 0, 1};
    using testing::DoubleNear;
    const auto near = [](std::array<double, 9> expected) {
        std::vector<testing::Matcher<double>> matchers;
        for (const double value : expected)
            matchers.push_back(DoubleNear(value, 1e-14));
        return ElementsAreArray(matchers);
    };
    // At the start: C' = 2 w (P1 - P0) and C'' = (N'' - 2 W' C' - W'' C) / W with W' = -2 (1 - w) and
    // W'' = 4 (1 - w), which gives a curvature of exactly 1.
    EXPECT_THAT(EvalCurve(3, knots, ctrl, 0), near({1, 0, 0, 0, 2 * w, 0, -2, 2 + 4 * w - 4, 0}));
    // In the middle W' vanishes: C' = N' / W with N' = (-1, 1) and W = (1 + w) / 2.
    const std::array<double, 9> middle = EvalCurve(3, knots, ctrl, 0.5);
    EXPECT_THAT(std::vector(middle.begin(), middle.begin() + 6),
                ElementsAreArray(std::vector<testing::Matcher<double>>{
                    DoubleNear(w, 1e-15), DoubleNear(w, 1e-15), DoubleNear(0, 1e-15),
                    DoubleNear(-2 / (1 + w), 1e-14), DoubleNear(2 / (1 + w), 1e-14), DoubleNear(0, 1e-15)}));
    // The second derivative points to the centre with |C'|^2 over the radius.
    const double speed = 2 / (1 + w) * std::sqrt(2.0);
    EXPECT_NEAR(middle[6], -speed * speed * w, 1e-13);
    EXPECT_NEAR(middle[7], -speed * speed * w, 1e-13);
    // The end point is the last control point.
    EXPECT_THAT(EvalCurve(3, knots, ctrl, 1), near({0, 1, 0, -2 * w, 0, 0, 2 + 4 * w - 4, -2, 0}));
}

TEST(NurbsLibrary, ABilinearPatchWithOneHeavyCornerFollowsTheQuotientRule)
{
    // Corners (0, 0, 0), (0, 3, 0), (2, 0, 0) and (2, 3, 5), the last with weight 2:
    // S = (2 u (1 + v), 3 v (1 + u), 10 u v) / (1 + u v).
    const double knots[] = {0, 0, 1, 1};
    const double ctrl[] = {0, 0, 0, 1, 0, 3, 0, 1, 2, 0, 0, 1, 4, 6, 10, 2};
    const NURBS_SURFACE surface{2, 2, 2, 2, knots, knots, {}, ctrl};
    for (const auto& [u, v] : {std::pair{0.5, 0.25}, {0.0, 1.0}, {0.8, 0.6}}) {
        const double q = 1 + u * v;
        const auto x = [](double a, double b, double q) {
            return std::array{2 * a * (1 + b) / q,
                              2 * (1 + b) / (q * q),
                              2 * a * (1 - a) / (q * q),
                              -4 * b * (1 + b) / (q * q * q),
                              -4 * a * a * (1 - a) / (q * q * q),
                              (2 * q - 4 * a * (1 + b)) / (q * q * q)};
        };
        // y is x with u and v exchanged, times 3/2.
        const std::array<double, 6> sx = x(u, v, q);
        const std::array<double, 6> sy = x(v, u, q);
        const std::array<double, 6> sz = {10 * u * v / q,
                                          10 * v / (q * q),
                                          10 * u / (q * q),
                                          -20 * v * v / (q * q * q),
                                          -20 * u * u / (q * q * q),
                                          10 * (1 - u * v) / (q * q * q)};
        const int swapped[] = {0, 2, 1, 4, 3, 5};
        std::array<double, 18> out{};
        ASSERT_EQ(nurbs_surf_eval(2, &surface, u, v, out.data()), 0);
        for (int i = 0; i < 6; ++i) {
            EXPECT_NEAR(out[3 * i], sx[i], 1e-13) << u << " " << v << " " << i;
            EXPECT_NEAR(out[3 * i + 1], 1.5 * sy[swapped[i]], 1e-13) << u << " " << v << " " << i;
            EXPECT_NEAR(out[3 * i + 2], sz[i], 1e-13) << u << " " << v << " " << i;
        }
    }
}

/// A quadratic curve with five control points, in arrays that the library may replace.
struct OwnedCurve {
    explicit OwnedCurve(std::array<double, 8> values) { std::ranges::copy(values, knots); }
    OwnedCurve(const OwnedCurve&) = delete;
    ~OwnedCurve()
    {
        std::free(knots);
        std::free(ctrl);
    }

    int Insert(double u, int times) { return nurbs_curv_insert_knot(order, &count, &knots, &ctrl, u, times); }
    int Split(double u, OwnedCurve& rest)
    {
        return nurbs_curv_split(u, order, &count, &knots, &ctrl, &rest.count, &rest.knots, &rest.ctrl);
    }

    int order = 3;
    int count = 5;
    double* knots = static_cast<double*>(std::calloc(8, sizeof(double)));
    double* ctrl = static_cast<double*>(std::calloc(20, sizeof(double)));
};

TEST(NurbsLibrary, RefusedEditsChangeNothing)
{
    OwnedCurve clamped({0, 0, 0, 0.5, 0.5, 1, 1, 1});
    OwnedCurve unclamped({0, 1, 2, 3, 4, 5, 6, 7});
    OwnedCurve empty({});
    EXPECT_EQ(clamped.Insert(1.1, 1), 6);
    EXPECT_EQ(clamped.Insert(NAN, 1), 6);
    EXPECT_EQ(clamped.Insert(0.5, 1), 9);
    EXPECT_EQ(clamped.Insert(0.2, 3), 9);
    EXPECT_EQ(clamped.Split(0, empty), 6);
    EXPECT_EQ(clamped.Split(1, empty), 6);
    EXPECT_EQ(empty.Insert(0, 1), 16);
    // Among the knots but before the range: inserting there would put the knots out of order.
    EXPECT_EQ(unclamped.Insert(0.5, 1), 6);
    EXPECT_EQ(nurbs_curv_elevate(&unclamped.order, &unclamped.count, &unclamped.knots, &unclamped.ctrl, 1),
              6);
    // Binomial coefficients of degree 1030 and beyond are not finite doubles; an order near the largest int
    // would also overflow.
    for (const int times : {1028, 100'000'000, std::numeric_limits<int>::max()})
        EXPECT_EQ(nurbs_curv_elevate(&clamped.order, &clamped.count, &clamped.knots, &clamped.ctrl, times),
                  16);
    EXPECT_THAT((std::array{clamped.count, unclamped.count, empty.count, unclamped.order, clamped.order}),
                ElementsAre(5, 5, 5, 3, 3));

    EXPECT_EQ(clamped.Insert(1, 1), 0);
    EXPECT_EQ(unclamped.Split(3.5, empty), 0);
    EXPECT_THAT((std::array{clamped.count, unclamped.count, empty.count}), ElementsAre(6, 4, 4));
}

struct FitCase {
    int pointCount = 12;
    int order = 4;
    int count = 6;
    int exponent = 50;
    int closeStatus = 0;
    int workLimit = 0x200000;
};

/// The status, and the order and count that were used.
std::array<int, 3> Fit(FitCase request, std::vector<double> points = {})
{
    for (int i = static_cast<int>(points.size()) / 3; i <= request.pointCount; ++i)
        points.insert(points.end(), {5 * std::cos(i * 0.2), 5 * std::sin(i * 0.2), i * 0.3});
    std::vector<double> knots(100);
    std::vector<double> ctrl(400);
    NURBS_FIT_PARAMS params{.param_exponent = request.exponent, .close_status = request.closeStatus};
    NURBS_CURVE curve{request.order, request.count, knots.data(), 0, 0, ctrl.data()};
    NURBS_FIT_LIMITS limits{0, request.workLimit};
    return {spd_create_curve(request.pointCount, points.data(), &params, &curve, &limits), curve.order,
            curve.n_ctrl};
}

TEST(NurbsLibrary, TheFitReplacesUnusableSettingsAndSaysSo)
{
    EXPECT_THAT(Fit({.workLimit = 120}), ElementsAre(0, 4, 6));
    // The first point twice in a row: both share a parameter.
    EXPECT_THAT(Fit({}, {5, 0, 0, 5, 0, 0}), ElementsAre(0, 4, 6));
    EXPECT_THAT(Fit({.exponent = 150, .closeStatus = 3}), ElementsAre(0x40 + 0x80, 4, 6));
    EXPECT_THAT(Fit({.order = 21}), ElementsAre(0x200, 4, 6));
    EXPECT_THAT(Fit({.pointCount = 3}), ElementsAre(0x800, 3, 3));
    EXPECT_THAT(Fit({.pointCount = 14, .order = 2, .count = 0}), ElementsAre(0x800, 4, 7));
    EXPECT_THAT(Fit({.pointCount = 20, .count = 15, .workLimit = 200}), ElementsAre(0x800, 4, 10));
}

TEST(NurbsLibrary, TheFitReportsAnErrorAlone)
{
    EXPECT_EQ(Fit({.pointCount = 0})[0], 5);
    EXPECT_EQ(Fit({.workLimit = 119})[0], 5);
    EXPECT_EQ(Fit({.pointCount = 1})[0], 6);
    EXPECT_EQ(Fit({.exponent = -1}, std::vector(36, 2.5))[0], 6);
    EXPECT_EQ(Fit({}, {NAN, 0, 0})[0], 6);
    EXPECT_EQ(Fit({.exponent = 0}, {NAN, 0, 0})[0], 16);
    // A far first point leaves the middle control points without any point to hold them.
    EXPECT_EQ(Fit({.order = 2, .exponent = 100}, {1e4, 0, 0})[0], 16);
    // Only three different points for four unknowns.
    EXPECT_EQ(Fit({.pointCount = 4, .count = 4}, {0, 0, 0, 1, 2, 0, 1, 2, 0})[0], 16);
}

TEST(NurbsLibrary, TwoPointsFailWithoutLapackEndingTheProcess)
{
    // LAPACK would exit with status 0, which looks like a pass from outside.
    EXPECT_EXIT(std::_Exit(Fit({.pointCount = 2, .order = 2, .count = 2})[0]), testing::ExitedWithCode(16),
                "");
}

} // namespace
