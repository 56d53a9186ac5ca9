/*
 * Times importing the benchmark series into a project, from the DICOM files as they are and from
 * JPEG copies made with dcmcjpeg.
 */
#include "bench/BenchScan.h"
#include "import/ImportFolder.h"
#include "platform/FileSystem.h"
#include "support/Sandbox.h"

#include <benchmark/benchmark.h>

namespace {

std::string MakeJpegSeries()
{
    const std::string folder = TempPath("jpeg-series");
    if (!CreateFolders(folder))
        return {};
    for (const std::string& name : ListFolder(BenchScan::GetDicomFolder()))
        RunTool("dcmcjpeg", {BenchScan::GetDicomFolder() + '/' + name, folder + '/' + name});
    return folder;
}

void ImportSeries(benchmark::State& state, bool asJpeg)
{
    // Made before the loop, so that neither writing the phantom series nor compressing it is
    // timed.
    const std::string series = asJpeg ? MakeJpegSeries() : BenchScan::GetDicomFolder();
    for ([[maybe_unused]] auto iteration : state) {
        if (ImportFolder(series, TempPath("imported")).empty())
            return state.SkipWithError("No project was written.");
    }
}
// With one iteration the reported time is that of a single import.
BENCHMARK_CAPTURE(ImportSeries, uncompressed, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(ImportSeries, lossless_jpeg, true)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
