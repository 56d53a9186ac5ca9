/*
 * Stores, checks and runs a job that slices distance volumes into layer files. Run makes two
 * passes: the first reads each volume and finds the slices its range covers, the second fills one
 * parameter record per planned input and hands it to the slicer. Both are needed because a start
 * height depends on the earliest start among all the inputs. An input that fails in either pass is
 * noted, and the rest go on.
 */
#include "layers/jobs/MLyfJob.h"

#include "core/feedback/MProgressMonitor.h"
#include "layers/jobs/ConversionFormats.h"
#include "layers/jobs/MVolumeFacts.h"
#include "layers/slicer/VolumeSlicer.h"

namespace {

// In millimetres. Run puts it into the records, so a margin carried by the job has no effect
// there.
constexpr float kLabelMargin = 1;

// An input whose volume could be read. The index is its place in the job's inputs, which differs
// from its place in the plan once an earlier input has failed.
struct PlannedInput {
    size_t index;
    uint16_t firstSlice;
    uint16_t lastSlice;
    /// The position of the first slice, counted in the direction of the build.
    double start;
};

// When no input spans two slices, or the plan is empty, this stays at kLargestDouble. The lower
// bound of 0 in Run then leaves the start height unshifted.
double FindEarliestStart(std::span<const PlannedInput> plan)
{
    // An input that lies outside the range has only its nearest slice in it, and gives no layers.
    double earliest = kLargestDouble;
    for (const PlannedInput& input : plan) {
        if (input.firstSlice != input.lastSlice)
            earliest = std::min(earliest, input.start);
    }
    return earliest;
}

} // namespace

bool MLyfJob::Write(MFileStream& stream) const
{
    // The parameter record keeps only part of the filter, so the whole of it follows here. The
    // number of flags precedes them because Read needs it to know how many to take.
    return MBatchJob::Write(stream) && params.Write(stream)
           && stream.WriteValues(filter.contractionLength, filter.outOfLineDistance,
                                 filter.minimalInnerLength, filter.minimalGlobalLength,
                                 uint8_t{filter.enabled}, static_cast<int32_t>(colourFlags.size()))
           && stream.WriteRecordArray(colourFlags);
}

bool MLyfJob::Read(MFileStream& stream)
{
    int32_t flagCount = 0;
    return MBatchJob::Read(stream) && params.Read(stream)
           && stream.ReadValues(filter.contractionLength, filter.outOfLineDistance, filter.minimalInnerLength,
                                filter.minimalGlobalLength)
           && stream.ReadFlag(filter.enabled) && stream.ReadValues(flagCount)
           && stream.ReadRecordArray(colourFlags, flagCount);
}

std::string MLyfJob::FindFault() const
{
    const Vec2i spacing = params.output.hatchSpacing;
    if (params.layerThickness < 1)
        return "the layer thickness is under 0.0001 mm";
    if (params.scale < 1)
        return "the scale is not above 0";
    if (params.output.resolution == 0)
        return "the resolution is 0";
    if (params.downsampleFactor < 1)
        return "the downsample factor is under 1";
    if (std::min({spacing.x, spacing.y, params.colourHatchSpacing.x, params.colourHatchSpacing.y}) < 0)
        return "a hatch spacing is negative";
    // The base class has its say only when the values above pass.
    return MBatchJob::FindFault();
}

bool MLyfJob::Run()
{
    const MConversionFormat& format = GetConversionFormat(m_format);
    const MProgressTask task("%s", format.progressText);

    // Makes positions grow along the build whichever way it runs: from 50 down to 10, they become
    // -50 and -10, so the smallest start is the earliest.
    const double direction = params.firstSlicePosition < params.lastSlicePosition ? 1 : -1;
    std::vector<PlannedInput> plan;
    for (size_t index = 0; index < inputs.size(); ++index) {
        if (const std::optional<MVolumeFacts> volume = MVolumeFacts::Read(inputs[index])) {
            const uint16_t first = FindNearestSlice(volume->positions, params.firstSlicePosition);
            const uint16_t last = FindNearestSlice(volume->positions, params.lastSlicePosition);
            plan.push_back({index, first, last, direction * volume->positions[first]});
        } else {
            NoteFailure();
        }
    }

    const double earliestStart = FindEarliestStart(plan);
    // The scale already counts 10000ths, so this turns millimetres straight into height units:
    // with scale 10000 and no tilt, 2.5 mm gives 25000. A tilt shortens the distance by its
    // cosine.
    const double unitsPerPosition =
        params.scale * std::cos(params.gantryTilt / kUnitsPerMillimetre * kRadiansPerDegree);
    MLyfLayerJobParams record = params;
    record.output.layerThickness = params.layerThickness;
    record.labelMargin = kLabelMargin;
    record.filter = filter;
    MHatchPattern hatchPattern;
    for (const PlannedInput& input : plan) {
        record.inputVolume = inputs[input.index];
        record.output.layerFileName = outputs[input.index].WithExtension(format.extension);
        // The flags may be fewer than the inputs; an input without one gets the normal spacings.
        record.isColoured = input.index < colourFlags.size() && colourFlags[input.index] == 1;
        record.firstSliceIndex = input.firstSlice;
        record.lastSliceIndex = input.lastSlice;
        // With starts at 10 and 12, scale 10000 and no tilt, the second input begins 20000 units
        // above the first. Inputs left out of the earliest start can lie before it, and the bound
        // keeps them from going below the build's start height.
        record.startHeight = TruncateTo(
            params.startHeight + std::trunc(std::max(input.start - earliestStart, 0.0) * unitsPerPosition));
        if (!SliceVolumeFile(m_format, record, hatchPattern))
            NoteFailure();
    }
    return true;
}
