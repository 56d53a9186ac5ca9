/*
 * Converts the shared scan to a TestScan and that to an image volume, and keeps both in statics.
 */
#include "bench/imaging/BenchVolume.h"

#include "bench/BenchScan.h"

const TestScan& GetBenchTestScan()
{
    const BenchScan& scan = BenchScan::Get();
    // The lambda may hold scan by reference because BenchScan::Get() returns a static object.
    static const TestScan converted{
        .columns = scan.columns,
        .rows = scan.rows,
        .pixelSize = static_cast<float>(scan.pixelSize),
        .positions = TestScan::EvenPositions(static_cast<int>(scan.slices.size()),
                                             static_cast<float>(scan.sliceDistance)),
        .hounsfieldSlice = [&scan](int slice) { return scan.slices[slice]; },
    };
    return converted;
}

const MImageVolumeRef& GetBenchVolume()
{
    static const MImageVolumeRef volume = GetBenchTestScan().MakeVolume();
    return volume;
}
