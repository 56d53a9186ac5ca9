/*
 * Gathers count, range, mean and standard deviation of the grey values under a mask, with one
 * image buffer reused for every slice. The mask's bounds choose the slices, the runs of each row
 * pick the values, and the running sums become the result after the last slice.
 */
#include "project/document/MaskStatistics.h"

#include "core/feedback/MProgressMonitor.h"
#include "imaging/files/MPeloryProjectInfo.h"
#include "imaging/pixels/MImageBuffer.h"
#include "project/ProjectMessages.h"

namespace {

struct GreySums {
    int64_t count = 0;
    uint64_t sum = 0;
    uint64_t squares = 0;
    uint16_t minimum = UINT16_MAX;
    uint16_t maximum = 0;

    void Add(uint16_t value)
    {
        ++count;
        sum += value;
        // Widened before multiplying, as 65535 squared is 4294836225, more than a 32-bit int
        // holds.
        squares += uint64_t{value} * value;
        minimum = std::min(minimum, value);
        maximum = std::max(maximum, value);
    }

    [[nodiscard]] MMaskStatistics Finish() const
    {
        if (count == 0)
            return {};
        const double mean = static_cast<double>(sum) / static_cast<double>(count);
        // Mean of the squares less the square of the mean: 2 and 4 give 10 - 9 = 1. Rounding can
        // take equal values just below zero, hence the clamp before the root.
        const double variance = static_cast<double>(squares) / static_cast<double>(count) - mean * mean;
        return {count, minimum, maximum, mean, std::sqrt(std::max(variance, 0.0))};
    }
};

// Columns past the end of the values count as grey 0: with 510 values, a run from 508 to 511 adds
// two zeros.
void AddRow(GreySums& sums, const MMaskRow& row, MaskBits bits, std::span<const uint16_t> values)
{
    for (const MMaskRun& run : row.GetRuns()) {
        // The volume may be a few columns wider than its files.
        for (int x = run.x0; run.HasAny(bits) && x <= run.x1; ++x)
            sums.Add(x < std::ssize(values) ? values[x] : 0);
    }
}

} // namespace

std::optional<MMaskStatistics> MeasureMask(const MMaskVolume& masks, MaskBits bits,
                                           const MPeloryProjectInfo& project)
{
    // An empty mask gives default statistics; nullopt is kept for an unreadable slice.
    const auto box = masks.GetMaskBounds(bits);
    if (!box)
        return MMaskStatistics{};

    GreySums sums;
    MImageBuffer16 image;
    const MProgressPass pass(box->min.z, box->max.z + 1);
    for (int slice = box->min.z; slice <= box->max.z; ++slice) {
        if (!project.LoadSliceImage(slice, image)) {
            ReportUnreadableFile(project.imageFiles[slice]);
            return std::nullopt;
        }
        for (int y = 0; y < image.GetRows(); ++y)
            AddRow(sums, masks.GetUntiltedRow(y, slice), bits, image.GetRow(y).first(image.GetColumns()));
        pass.Step();
    }
    return sums.Finish();
}
