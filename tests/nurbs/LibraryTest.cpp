#include "nurbs/KvtNurbs.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <cmath>

using testing::Each;
using testing::ElementsAre;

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
    EXPECT_THAT((std::array{clamped.count, unclamped.count, empty.count, unclamped.order}),
                ElementsAre(5, 5, 5, 3));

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
