/*
 * Builds a wavy closed contour once and times how long it takes to offset it.
 */
#include "contours/offset/OffsetContours.h"

#include <benchmark/benchmark.h>

namespace {

/// A ring of 40 mm with 200 waves of 3 mm, grown by 0.5 mm.
void OffsetContour(benchmark::State& state)
{
    constexpr int kPointCount = 20000;
    MContourLoop ring;
    for (int i = 0; i < kPointCount; ++i) {
        const double angle = 2 * kPi * i / kPointCount;
        // The radius swings between 37 and 43 mm, and 20,000 points over 200 waves leave 100
        // points for each wave.
        const double radius = (40 + 3 * std::sin(200 * angle)) * kUnitsPerMillimetre;
        ring.points.push_back({RoundTo(radius * std::cos(angle)), RoundTo(radius * std::sin(angle))});
    }
    MContourSet contours;
    contours.Append(std::move(ring));
    for (auto _ : state)
        state.counters["contours"] = OffsetContours(contours, 5000).GetCount();
}

} // namespace

BENCHMARK(OffsetContour)->Unit(benchmark::kMillisecond);
