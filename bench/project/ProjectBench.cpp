/*
 * Makes the benchmark project and times opening it, saving it and taking its read lock. The
 * project is written on the first call of GetBenchProjectPath, so the benchmarks call it before
 * their loops to keep the writing out of the time.
 */
#include "bench/imaging/BenchVolume.h"
#include "bench/project/BenchProject.h"
#include "project/files/MProjectSaveLock.h"
#include "project/support/TestProject.h"
#include "support/Sandbox.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

const MPathName& GetBenchProjectPath()
{
    // The default threshold of a mask is that of bone.
    static const MPathName path = WriteSavedTestProject(GetBenchTestScan(), TempPath("bench-project"));
    return path;
}

namespace {

double AllocatedMegabytes()
{
    // The blocks that malloc maps on their own are counted in hblkhd and not in uordblks, so large
    // buffers would be missed without the sum.
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd) / 1e6;
}

void OpenProject(benchmark::State& state)
{
    const MPathName& path = GetBenchProjectPath();
    // Taken after the project is written, so that memory left over from the writing is not counted
    // as the document's.
    const double before = AllocatedMegabytes();
    for ([[maybe_unused]] auto iteration : state) {
        auto document = OpenTestProject(path);
        state.PauseTiming();
        if (!document)
            return state.SkipWithError("The project did not open.");
        // Read while the document is still alive; its destruction follows with the clock stopped.
        state.counters["megabytes"] = AllocatedMegabytes() - before;
        document.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenProject)->Unit(benchmark::kMillisecond);

void SaveProject(benchmark::State& state)
{
    const auto document = OpenTestProject(GetBenchProjectPath());
    for ([[maybe_unused]] auto iteration : state) {
        if (!document || !document->DoFileSave())
            return state.SkipWithError("The project was not saved.");
    }
}
BENCHMARK(SaveProject)->Unit(benchmark::kMillisecond);

/// What an open adds for the folder's lock: settling the folder under it, and sharing it.
void TakeProjectReadLock(benchmark::State& state)
{
    const MPathName& path = GetBenchProjectPath();
    for ([[maybe_unused]] auto iteration : state) {
        MProjectReadLock lock(path);
        if (!lock.MayRead())
            return state.SkipWithError("The project may not be read.");
    }
}
BENCHMARK(TakeProjectReadLock)->Unit(benchmark::kMicrosecond);

} // namespace
