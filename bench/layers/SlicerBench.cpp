#include "bench/BenchScan.h"
#include "layers/support/TestConversion.h"
#include "layers/supports/MTarnJob.h"

#include <benchmark/benchmark.h>

namespace {

/// The bone of the benchmark scan.
TestVolume MakeBoneVolume()
{
    const BenchScan& scan = BenchScan::Get();
    const auto pixelSize = static_cast<float>(scan.pixelSize);
    const auto sliceDistance = static_cast<float>(scan.sliceDistance);
    return {.header = {.size = {scan.columns, scan.rows, static_cast<int>(scan.slices.size())},
                       .pixelSize = pixelSize},
            .sliceDistance = sliceDistance,
            .grey = [&scan, pixelSize, sliceDistance](Vec3d point) {
                const int pixel = RoundTo(point.y / pixelSize) * scan.columns + RoundTo(point.x / pixelSize);
                return scan.slices[RoundTo(point.z / sliceDistance)][pixel] + BenchScan::kGreyOffset;
            }};
}

/// With one layer for each slice, so that every layer pays for reading one. CLI has no hatches; SLI has.
void SliceLayers(benchmark::State& state, JobType format)
{
    MLyfConversion conversion = PrepareConversion(format, {MakeBoneVolume()});
    conversion.layerParams.layerThickness = static_cast<float>(BenchScan::Get().sliceDistance);
    const std::unique_ptr<MBatchJob> job = conversion.CreateJob();
    for (auto _ : state) {
        if (!job || !job->Run() || job->HasFailed())
            state.SkipWithError("the conversion failed");
    }
    state.counters["layers"] = static_cast<double>(BenchScan::Get().slices.size() - 1);
}

void BuildSupports(benchmark::State& state)
{
    MLyfConversion conversion = PrepareConversion(JobType::Cli, {MakeBoneVolume()});
    conversion.layerParams.layerThickness = static_cast<float>(BenchScan::Get().sliceDistance);
    const std::unique_ptr<MBatchJob> slicing = conversion.CreateJob();
    if (!slicing || !slicing->Run())
        return state.SkipWithError("the conversion failed");

    MTarnParams params;
    params.inputs = {slicing->outputs[0].WithExtension(".cli")};
    params.outputs = {params.inputs[0].WithFileName("supports")};
    for (auto _ : state) {
        if (!CreateTarnJob(params)->Run())
            state.SkipWithError("the supports failed");
    }
    state.counters["layers"] = static_cast<double>(BenchScan::Get().slices.size() - 1);
}

} // namespace

BENCHMARK_CAPTURE(SliceLayers, cli, JobType::Cli)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SliceLayers, sli, JobType::Sli)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildSupports)->Unit(benchmark::kMillisecond);
