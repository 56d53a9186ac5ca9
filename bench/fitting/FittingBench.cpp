/*
 * Times evaluating a fitted NURBS curve and fitting a cylinder to scattered points. Both prepare
 * their input before the timed loop.
 */
#include "fitting/freeform/NurbsFits.h"
#include "fitting/models/CCylinder.h"
#include "fitting/support/ShapePoints.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

/// A million points of a cubic curve. Budget: 0.15 s.
void NurbsEval(benchmark::State& state)
{
    constexpr int kPointCount = 1'000'000;
    std::vector<Vec3d> helix;
    for (int i = 0; i < 500; ++i)
        helix.push_back(kTilted.AtPolar(10, i * 0.05, i * 0.1));
    // Order 4 means degree 3. With 50 control points for 500 samples the curve approximates the
    // helix.
    NurbsCurveData curve{.order = 4, .n_ctrl = 50};
    if (!FitCurveFromPoints(helix, curve))
        return state.SkipWithError("The curve could not be fitted.");

    for ([[maybe_unused]] auto _ : state) {
        // The parameter runs from 0 to 0.999999, so the very end at 1 is left out.
        for (int i = 0; i < kPointCount; ++i)
            benchmark::DoNotOptimize(curve.Evaluate(static_cast<double>(i) / kPointCount));
    }
}
BENCHMARK(NurbsEval)->Unit(benchmark::kMillisecond);

/// 100,000 points with the scatter of a scan, from an axis 10 degrees off. Budget: 0.5 s.
void FitCylinder(benchmark::State& state)
{
    // The fixed seed repeats the same scatter on every run.
    std::mt19937 random(1);
    std::normal_distribution radius(4.0, 0.05);
    const CPointList points = WindPoints(100'000, 25, [&](double) { return radius(random); });
    for ([[maybe_unused]] auto _ : state) {
        // A new cylinder on each pass makes every fit start from the leaning axis, not from the
        // previous result.
        CCylinder cylinder({}, kTilted.LeaningAxis(10));
        state.counters["rms_mm"] = cylinder.Fit(points, kDefaultFitTolerance);
    }
}
BENCHMARK(FitCylinder)->Unit(benchmark::kMillisecond);

} // namespace
