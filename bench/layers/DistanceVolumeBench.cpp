/*
 * Times two steps on the way from a volume to layers: reading a slice of distances, and
 * interpolating between two such slices to trace contours. Both benchmarks first write the middle
 * slice of the scan to a scratch file and open it as an M3ddFile.
 */
#include "bench/BenchScan.h"
#include "contours/tracing/ImaContours.h"
#include "contours/tracing/ImaDistances.h"
#include "layers/support/TestVolume.h"

#include <benchmark/benchmark.h>

namespace {

/// The middle slice of the benchmark scan, as a volume of its own.
bool WriteMiddleSlice(const MPathName& path)
{
    const BenchScan& scan = BenchScan::Get();
    const std::vector<int16_t>& slice = scan.slices[scan.slices.size() / 2];
    const auto grey = [&](Vec3d pixel) {
        // The pixel size of 1 set below makes the coordinates equal to column and row, as this
        // index needs. In a slice 512 wide, column 3 of row 2 is value 1027.
        return slice[RoundTo(pixel.y * scan.columns + pixel.x)] + BenchScan::kGreyOffset;
    };
    return TestVolume{.header = {.size = {scan.columns, scan.rows, 1}, .pixelSize = 1}, .grey = grey}.Write(
        path);
}

void ReadDistanceSlice(benchmark::State& state)
{
    const MScratchFile scratch;
    M3ddFile file;
    MImageBuffer32 distances;
    const bool opened = WriteMiddleSlice(scratch.GetPath()) && file.Open(scratch.GetPath());
    for (auto _ : state) {
        if (!opened || !file.ReadSlice(distances, 0))
            state.SkipWithError("cannot read the slice");
    }
}

/// From two distance slices to the contours of a layer between them.
void TraceLayer(benchmark::State& state)
{
    const MScratchFile scratch;
    M3ddFile file;
    MImageBuffer32 lower;
    if (!WriteMiddleSlice(scratch.GetPath()) || !file.Open(scratch.GetPath()) || !file.ReadSlice(lower, 0))
        state.SkipWithError("cannot read the slice");
    MImageBuffer32 upper = lower;
    // The copy has the same distances as lower and is given a height of its own, so there is room
    // for a layer at 1250.
    upper.SetHeight(3000);
    MImageBuffer16 image;
    image.SetHeight(1250);
    MSliceLayer layer;
    for (auto _ : state) {
        ImaInterpolateLayers(lower, upper, image);
        state.counters["contours"] = ImaFindContours(layer, image, kLayerLevel, 1);
    }
}

} // namespace

BENCHMARK(ReadDistanceSlice)->Unit(benchmark::kMillisecond);
BENCHMARK(TraceLayer)->Unit(benchmark::kMillisecond);
