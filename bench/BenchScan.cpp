/*
 * Supplies the scan that benchmarks share, either rendered from the phantom or read from a given
 * DICOM series. An environment variable decides which. The pixel data and the folder of DICOM
 * files are made separately, each on first request, and then kept in function statics until the
 * process ends.
 */
#include "bench/BenchScan.h"

#include "phantom/PhantomScan.h"
#include "support/Sandbox.h"

#include <cstdlib>

namespace {

const char* GivenSeries()
{
    return std::getenv("VELONMARK_BENCH_SERIES");
}

int WantedSlices(int available)
{
    const char* wanted = std::getenv("VELONMARK_BENCH_SLICES");
    // A number below 2 is raised to 2 and one above available is lowered to it. std::clamp needs
    // its bounds in order, so available must be 2 or more.
    return wanted ? std::clamp(LeadingInt(wanted), 2, available) : available;
}

PhantomScan MakePhantom()
{
    PhantomOptions options;
    options.slices = WantedSlices(options.slices);
    return PhantomScan(options);
}

BenchScan RenderPhantom()
{
    const PhantomScan phantom = MakePhantom();
    const PhantomOptions& options = phantom.GetOptions();
    BenchScan scan{options.columns, options.rows, options.pixelSize, options.sliceDistance};
    for (int slice = 0; slice < options.slices; ++slice)
        scan.slices.push_back(phantom.RenderSlice(slice));
    return scan;
}

/// Through pydicom, so that what is measured does not depend on the reader that is measured too.
BenchScan ReadGivenSeries()
{
    const MScratchFile volume;
    const ToolResult result =
        RunPython("bench/read_series.py", {GivenSeries(), volume.GetPath().GetFullPath()});
    BenchScan scan;
    MFileStream file;
    int count = 0;
    bool read = result.status == 0 && file.OpenRead(volume.GetPath())
                && file.ReadValues(scan.columns, scan.rows, count, scan.pixelSize, scan.sliceDistance);

    const int64_t pixels = int64_t{scan.columns} * scan.rows;
    const int wanted = read ? WantedSlices(count) : 0;
    // Passes over half of the surplus slices so that the middle ones are read: with 400 in the
    // file and 100 wanted, 150 are skipped. The 64-bit pixels keeps the byte offset from
    // overflowing an int.
    file.Seek((count - wanted) / 2 * pixels * int64_t{sizeof(int16_t)}, SeekOrigin::Current);
    for (int slice = 0; slice < wanted && read; ++slice)
        read = file.ReadArray(scan.slices.emplace_back(pixels));
    if (!read)
        FatalErrorf("Cannot read the series %s\n%s", GivenSeries(), result.output.c_str());
    return scan;
}

} // namespace

const BenchScan& BenchScan::Get()
{
    static const BenchScan scan = GivenSeries() ? ReadGivenSeries() : RenderPhantom();
    return scan;
}

const std::string& BenchScan::GetDicomFolder()
{
    static const std::string folder = GivenSeries() ? GivenSeries() : TempPath("phantom-series");
    // For a given series the short circuit leaves the folder untouched.
    static const bool written = GivenSeries() || WriteDicomSeries(MakePhantom(), folder);
    if (!written)
        FatalErrorf("Cannot write %s", folder.c_str());
    return folder;
}
