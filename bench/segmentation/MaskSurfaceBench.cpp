#include "bench/BenchScan.h"
#include "layers/jobs/MLyfStlParams.h"
#include "meshes/files/StlFormat.h"
#include "segmentation/model/MModelQuality.h"
#include "segmentation/model/MaskSurface.h"
#include "segmentation/support/TestMasks.h"
#include "support/Sandbox.h"

#include <benchmark/benchmark.h>

namespace {

void Calculate3D(benchmark::State& state)
{
    const BenchScan& bench = BenchScan::Get();
    const auto sliceDistance = static_cast<float>(bench.sliceDistance);
    const TestScan scan{.columns = bench.columns,
                        .rows = bench.rows,
                        .pixelSize = static_cast<float>(bench.pixelSize),
                        .positions =
                            TestScan::EvenPositions(static_cast<int>(bench.slices.size()), sliceDistance),
                        .hounsfieldSlice = [&](int slice) { return bench.slices[slice]; }};
    const MPeloryProjectInfo project = scan.MakeProjectInfo(TempPath());
    const MMaskVolumeRef masks = MakeThresholdedMasks(*project.volume);
    MLyfStlParams settings = MModelQuality(QualityPreset::High).MakeSettings(scan.pixelSize, sliceDistance);
    for (auto _ : state) {
        const MScratchFile model(".stl");
        settings.outputs = {model.GetPath()};
        if (!CalculateMaskSurface(*masks, 0, project, settings))
            state.SkipWithError("cannot calculate the model");
        state.counters["triangles"] = (model.GetPath().GetFileSize() - kStlHeaderSize) / kStlFacetSize;
    }
}

} // namespace

BENCHMARK(Calculate3D)->Unit(benchmark::kMillisecond);
