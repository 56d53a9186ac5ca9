/*
 * Times drawing slices in three directions and tracing the contours of a mask, all with one pane
 * that is made on first use. The drawing benchmarks leave the pane at the view and slice that they
 * showed last; the contour benchmark takes only the masks from it.
 */
#include "bench/imaging/BenchVolume.h"
#include "scene/polylines/MPolylineSet.h"
#include "scene/polylines/MaskContours.h"
#include "scene/support/SlicePane.h"

#include <benchmark/benchmark.h>

namespace {

SlicePane& GetPane()
{
    static SlicePane pane(GetBenchVolume(), {1000, 800});
    return pane;
}

/// Scrolls through the volume, so that no frame finds its voxels in the cache.
void RenderSlice(benchmark::State& state, MRefHandle<IVParImageSeg3D> SlicePane::*orientation)
{
    SlicePane& pane = GetPane();
    IVParImageSeg3D& parameter = *(pane.*orientation);
    pane.Show(&parameter);
    const int count = pane.image->GetSliceRange(parameter).last + 1;
    int index = 0;
    for (auto _ : state) {
        // With 500 slices the indices run 67, 134 and on to 469, then 36. As 67 is prime, each
        // slice comes up once before one repeats, unless the count is a multiple of 67.
        index = (index + 67) % count;
        pane.image->SetSliceIndex(parameter, index);
        pane.Draw();
    }
}

void ExtractContours(benchmark::State& state)
{
    const MMaskVolume& bone = GetPane().GetMasks();
    MPolylineSet set;
    for (auto _ : state)
        ExtractMaskContours(set, *GetBenchVolume(), bone, 0, {});
    state.counters["points"] = static_cast<double>(set.GetFloatPoints().points.size());
}

} // namespace

BENCHMARK_CAPTURE(RenderSlice, axial, &SlicePane::axial)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderSlice, coronal, &SlicePane::coronal)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderSlice, sagittal, &SlicePane::sagittal)->Unit(benchmark::kMillisecond);
BENCHMARK(ExtractContours)->Unit(benchmark::kMillisecond);
