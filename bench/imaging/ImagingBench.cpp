#include "bench/imaging/BenchVolume.h"
#include "imaging/pixels/MByteTable.h"
#include "imaging/pixels/MStridedView.h"

#include <benchmark/benchmark.h>

namespace {

/// A plane of 512 x 512 pixels that crosses a new volume row with every one. It moves on each time, so that
/// it is not in the cache.
void ObliqueSlice(benchmark::State& state)
{
    const MImageVolume& volume = *GetBenchVolume();
    const Vec3f extent = volume.GetLogicalExtent().As<float>();
    MByteTable ramp;
    ramp.SetOutputRange(26, 135);
    ramp.SetRamp(0, 255);
    MImageBuffer8 image(512, 512);
    int step = 0;
    for (auto _ : state) {
        const float x = static_cast<float>(step++ * 67 % (volume.GetWidth() / 2));
        const Vec3f direction{extent.x / 2, extent.y, 0};
        const Vec3f normal = Normalized(Vec3f{direction.y, -direction.x, 0});
        volume.GetSliceImage(image, ramp, {{x, 0, 0}, normal, direction, {0, 0, 512}});
        benchmark::DoNotOptimize(image.GetData().data());
    }
}

} // namespace

BENCHMARK(ObliqueSlice)->Unit(benchmark::kMillisecond);
