/*
 * Times making a 3D model from a thresholded mask, from the voxels to the STL file on disk. The
 * project data, the mask and the settings for high quality are prepared once, and each run writes
 * to a scratch file of its own.
 */
#include "bench/imaging/BenchVolume.h"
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
    const TestScan& scan = GetBenchTestScan();
    // Needs at least two slices; the first gap stands for all.
    const float sliceDistance = scan.positions[1] - scan.positions[0];
    const MPeloryProjectInfo project = scan.MakeProjectInfo(TempPath());
    const MMaskVolumeRef masks = MakeThresholdedMasks(*project.volume);
    MLyfStlParams settings = MModelQuality(QualityPreset::High).MakeSettings(scan.pixelSize, sliceDistance);
    for (auto _ : state) {
        const MScratchFile model(".stl");
        settings.outputs = {model.GetPath()};
        if (!CalculateMaskSurface(*masks, 0, project, settings))
            state.SkipWithError("cannot calculate the model");
        // Binary STL facets have a fixed size, so the file's length gives their count without
        // reading it.
        state.counters["triangles"] = (model.GetPath().GetFileSize() - kStlHeaderSize) / kStlFacetSize;
    }
}

} // namespace

BENCHMARK(Calculate3D)->Unit(benchmark::kMillisecond);
