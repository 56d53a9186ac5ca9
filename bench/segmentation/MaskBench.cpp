/*
 * Times thresholding, flooding, saving and loading of masks made from the benchmark volume. The
 * bone is thresholded once, on first use, and kept const, and the benchmarks work on copies of it.
 * Both floods go through TimeFlood, which is told which member function to call.
 */
#include "bench/BenchScan.h"
#include "bench/imaging/BenchVolume.h"
#include "segmentation/masks/Thresholding.h"
#include "segmentation/support/TestMasks.h"

#include <benchmark/benchmark.h>

namespace {

// The offset moves the bone threshold onto the scale of grey values that kMaxGreyValue ends.
constexpr MThresholds kBone{BenchScan::kBoneThreshold + BenchScan::kGreyOffset, kMaxGreyValue};

const MMaskVolume& GetBone()
{
    static const MMaskVolumeRef bone = MakeThresholdedMasks(*GetBenchVolume(), kBone);
    return *bone;
}

/// The longest run surely belongs to the jaw.
Vec3i FindJawVoxel()
{
    Vec3i voxel;
    // Starts below zero so that even a run with x1 equal to x0 is taken. Of equally long runs the
    // first one stays: differences of 4, 9 and 9 choose the second run.
    int longest = -1;
    MMaskCursor cursor;
    while (const auto run = GetBone().NextRun(cursor, 1)) {
        if (run->x1 - run->x0 > longest) {
            longest = run->x1 - run->x0;
            voxel = {run->x0, cursor.row, cursor.slice};
        }
    }
    return voxel;
}

/// Times a flood from mask 0 into mask 1 on a fresh copy of the bone.
void TimeFlood(benchmark::State& state, decltype(&MMaskVolume::RegionGrow) flood, Vec3i seed)
{
    MMaskVolume masks;
    for (auto _ : state) {
        state.PauseTiming();
        // Freeing the last result and copying the bone both stay out of the time.
        masks.FreeRows();
        masks = GetBone();
        state.ResumeTiming();
        // Masks are passed as bits here: 1 stands for mask 0 and 2 for mask 1, as in CountVoxels
        // below.
        if ((masks.*flood)(seed, 1, 2, masks.GetWholeBox()) != FloodResult::Done)
            state.SkipWithError("the flood did not run");
    }
    state.counters["voxels"] = static_cast<double>(masks.CountVoxels(2));
}

void Threshold(benchmark::State& state)
{
    MMaskVolume masks = GetBone();
    for (auto _ : state)
        ApplyThresholds(*GetBenchVolume(), {}, masks, 0, kBone);
}

void RegionGrow(benchmark::State& state)
{
    TimeFlood(state, &MMaskVolume::RegionGrow, FindJawVoxel());
}

/// The worst case: all the space around the bone.
void CavityFill(benchmark::State& state)
{
    TimeFlood(state, &MMaskVolume::FillCavity, {});
}

void SaveMasks(benchmark::State& state)
{
    MMaskVolume masks = GetBone();
    const MScratchFile file(".sgd");
    for (auto _ : state) {
        // The file of the run before is removed first, so each write makes a new one; the removal
        // is part of the time.
        if (!file.GetPath().Remove() || !masks.WriteFile(file.GetPath()))
            state.SkipWithError("cannot write");
    }
}

void LoadMasks(benchmark::State& state)
{
    const MScratchFile file(".sgd");
    // Saved once, outside the time; a failure is reported from within the loop.
    const bool isSaved = file.GetPath().Remove() && MMaskVolume(GetBone()).WriteFile(file.GetPath());
    for (auto _ : state) {
        if (!isSaved || !MMaskVolume().ReadFile(file.GetPath()))
            state.SkipWithError("cannot read");
    }
}

} // namespace

BENCHMARK(Threshold)->Unit(benchmark::kMillisecond);
BENCHMARK(RegionGrow)->Unit(benchmark::kMillisecond);
BENCHMARK(CavityFill)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveMasks)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadMasks)->Unit(benchmark::kMillisecond);
