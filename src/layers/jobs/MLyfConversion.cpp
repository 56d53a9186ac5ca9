/*
 * Takes the volumes and the format chosen in the wizard and makes a batch job of them.
 * LoadFormatParameters reads the stored settings of the format and then fills in the range and
 * other values found in the volumes. CreateJob reads the volumes again and copies the settings
 * into the job's record, turning most lengths from millimetres into units of 0.0001 mm. It doesn't
 * check the settings itself; the two Validate functions do that, and they warn the user of the
 * first fault they find.
 */
#include "layers/jobs/MLyfConversion.h"

#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "core/system/Directories.h"
#include "layers/jobs/ConversionFormats.h"
#include "layers/jobs/JobRecords.h"
#include "layers/jobs/MLyfJob.h"
#include "layers/jobs/MLyfStlJob.h"
#include "layers/jobs/MVolumeFacts.h"
#include "platform/FileFailures.h"

namespace {

constexpr char kWizardSection[] = "LYF";
constexpr char kFormatKey[] = "OutputType";
/// The lower corner of a build lies this far from that of the platform, in units of 0.0001 mm.
constexpr double kPlatformMargin = 50000;
/// Positions are shown with four decimals.
constexpr float kTypingTolerance = 0.001F;

// WriteJobPath fails silently at the same limit. Testing it here lets the user learn which path is
// too long.
bool FitsJobFile(const MPathName& path)
{
    const std::string text = path.GetFullPath();
    if (text.size() > kLongestJobPath)
        Warnf("A path may be at most %zu bytes long. This one is longer:\n%s", kLongestJobPath, text.c_str());
    return text.size() <= kLongestJobPath;
}

/// The shear of a tilted scan must not push the layers over the platform's edge.
void MakeRoomForTilt(MLyfJob& job, float tilt, float scale)
{
    // Needs the slice positions, the handedness and the offset in the record, and the job's lowest
    // and highest positions, so it must run after all of them are set.
    MLyfLayerJobParams& record = job.params;
    const double angle = record.firstSlicePosition > record.lastSlicePosition ? tilt : -tilt;
    // The sideways shift over the whole height. A tilt of 30 degrees over 100 mm at scale 1 gives
    // about 50 mm, negative when the positions rise.
    const double shear =
        std::trunc(scale * std::sin(angle * kRadiansPerDegree)
                   * std::abs(job.highestLastPosition - job.lowestFirstPosition) * kUnitsPerMillimetre);
    record.output.mirrorY = (record.lastSlicePosition > record.firstSlicePosition) != record.rightHanded;
    // The offset only ever grows. For rising positions and a right-handed volume mirrorY is false,
    // so a shear of about -50 mm adds 50 mm. For a left-handed one the same shear would count as
    // negative, and nothing is added.
    record.offset.y = TruncateTo(record.offset.y + std::max(record.output.mirrorY ? shear : -shear, 0.0));
}

void PlaceOnPlatform(MLyfJob& job, std::span<const MVolumeFacts> volumes, float scale)
{
    MExtents extents;
    // Starts the wrong way round, so that the first volume replaces both values.
    job.lowestFirstPosition = kLargestFloat;
    job.highestLastPosition = -kLargestFloat;
    for (const MVolumeFacts& volume : volumes) {
        // Positions may rise or fall through a volume, so both ends are compared. All slices count
        // here, where CheckVolumeFiles looks only at those within the data box.
        job.lowestFirstPosition =
            std::min({job.lowestFirstPosition, volume.positions.front(), volume.positions.back()});
        job.highestLastPosition =
            std::max({job.highestLastPosition, volume.positions.front(), volume.positions.back()});
        const auto corner = [&](Vec3i voxel) {
            // A voxel's index times the pixel size: index 100 at 0.5 mm becomes 500000 units.
            const Vec2f millimetres = voxel.XY().As<float>() * volume.header.pixelSize;
            return Vec2i{ToTenThousandths(millimetres.x), ToTenThousandths(millimetres.y)};
        };
        extents.Add({corner(volume.dataBox.min), corner(volume.dataBox.max)});
    }
    // Centre and offset are in scaled units. With data from 200000 to 600000 and a scale of 2, the
    // centre is 800000 and the offset 50000 - 400000 = -350000, which brings the scaled lower
    // corner to 50000.
    for (const int axis : {0, 1}) {
        const double low = extents.min[axis];
        job.params.centre[axis] = TruncateTo(scale * (low + extents.max[axis]) / 2);
        job.params.offset[axis] = TruncateTo(kPlatformMargin - std::trunc(scale * low));
    }
    // The tilt of the first volume stands for all, so there must be at least one volume. CreateJob
    // turns an empty selection away beforehand.
    if (const float tilt = volumes.front().header.gantryTilt; tilt != 0)
        MakeRoomForTilt(job, tilt, scale);
}

std::unique_ptr<MBatchJob> CreateLayerJob(const MLyfSelection& selection, const MLyfParams& params)
{
    const auto volumes = ReadMatchingVolumes(selection.GetInputs());
    if (!volumes)
        return nullptr;
    auto job = std::make_unique<MLyfJob>(selection.format);
    MLyfLayerJobParams& record = job->params;
    record.startHeight = ToTenThousandths(params.layerHeight);
    record.layerThickness = ToTenThousandths(params.layerThickness);
    record.cubic = params.cubic;
    record.gantryTilt = ToTenThousandths(volumes->front().header.gantryTilt);
    record.downsampleFactor = 1;
    record.scale = ToTenThousandths(params.scale);
    // A reversed build swaps the ends: a range from 10 to 50 is stored as 50 to 10.
    // MakeRoomForTilt reads the direction from this order.
    record.firstSlicePosition = params.reverseBuild ? params.lastSlice : params.firstSlice;
    record.lastSlicePosition = params.reverseBuild ? params.firstSlice : params.lastSlice;
    // The field has 16 bits, which is why ValidateBuildParameters accepts nothing above 65535.
    record.output.resolution = TruncateTo<uint16_t>(params.sliceResolution);
    record.output.hatchSpacing = params.hatchSpacing;
    // A mode that comes before None in the enumeration is stored as None.
    record.labelMode = std::max(params.labelMode, LabelMode::None);
    record.rightHanded = volumes->front().header.rightHanded;
    record.colourHatchSpacing = params.colourHatchSpacing;
    job->filter = params.filter;
    job->colourFlags = params.colourFlags;
    // Last, because it uses the positions and the handedness stored above.
    PlaceOnPlatform(*job, *volumes, params.scale);
    return job;
}

std::unique_ptr<MBatchJob> CreateSurfaceJob(const MLyfSelection& selection, const MLyfStlParams& params)
{
    // Read only to check that the volumes can be used together; the facts themselves aren't needed
    // for the record.
    if (!ReadMatchingVolumes(selection.GetInputs(), "Not all objects have the same pixel size."))
        return nullptr;
    auto job = std::make_unique<MLyfStlJob>();
    MLyfStlJobParams& record = job->params;
    // Both surface formats use the same class of job, so the record has to tell them apart.
    record.kind = selection.format == JobType::Vrml ? SurfaceFormat::Vrml : SurfaceFormat::Stl;
    record.firstSlicePosition = params.firstSlice;
    record.lastSlicePosition = params.lastSlice;
    record.downsampleFactor = 1;
    // Holds for a single volume only. With two or more the record gets false, whatever the user
    // chose.
    record.autoTranslate = params.autoTranslate && selection.entries.size() == 1;
    record.reduction = params.reduction;
    record.reductionAngle = ToTenThousandths(params.reductionAngle);
    record.reductionTolerance = ToTenThousandths(params.reductionTolerance);
    record.reductionBuffer = params.reductionBuffer;
    record.reductionIterations = params.reductionIterations;
    record.xyResolution = params.xyResolution;
    record.zResolution = params.zResolution;
    return job;
}

// The member pointer chooses between the inputs and the outputs. Both lists follow the order of
// the entries, so equal indices belong together.
std::vector<MPathName> GetPaths(const MLyfSelection& selection, MPathName MLyfSelection::Entry::*path)
{
    std::vector<MPathName> paths;
    for (const MLyfSelection::Entry& entry : selection.entries)
        paths.push_back(entry.*path);
    return paths;
}

} // namespace

std::vector<MPathName> MLyfSelection::GetInputs() const
{
    return GetPaths(*this, &Entry::input);
}

std::vector<MPathName> MLyfSelection::GetOutputs() const
{
    return GetPaths(*this, &Entry::output);
}

void MLyfConversion::LoadLastFormat()
{
    // A missing key gives -1. That, or a number beyond the table, leaves the format as it was;
    // GetConversionFormat would otherwise index past the end.
    const int index = OpenConfiguration().GetInt(kWizardSection, kFormatKey, -1);
    if (index >= 0 && index < std::ssize(kConversionFormats))
        selection.format = static_cast<JobType>(index);
}

bool MLyfConversion::LoadFormatParameters()
{
    const MConversionFormat& format = GetConversionFormat(selection.format);
    // Generic because the layer and surface settings are different types with the same field
    // names. The extension is changed in the copies for the settings, not in the selection.
    const auto load = [&](auto& params) {
        params.ReadProfile(OpenConfiguration(), format.section);
        params.description = format.description;
        params.outputs = selection.GetOutputs();
        for (MPathName& output : params.outputs)
            output.SetExtension(format.extension);
    };
    if (IsLayerConversion(selection.format))
        load(layerParams);
    else
        load(surfaceParams);
    surfaceParams.kind = selection.format == JobType::Vrml ? SurfaceFormat::Vrml : SurfaceFormat::Stl;
    // Comes after the profile is read, so that the range and the other values taken from the
    // volumes are the ones that stay.
    return CheckVolumeFiles();
}

bool MLyfConversion::CheckVolumeFiles()
{
    const bool isSurface = IsSurfaceConversion(selection.format);
    const auto volumes = ReadMatchingVolumes(selection.GetInputs(),
                                             isSurface ? "Not al objects have the same pixel size" : nullptr);
    if (!volumes || volumes->empty())
        return false;
    // Positions fall from slice to slice in some scans. The range takes in every volume, and runs the way
    // those of the first volume do.
    float lowest = kLargestFloat;
    float highest = -kLargestFloat;
    float sliceDistance = 0;
    bool hasLabels = false;
    for (const MVolumeFacts& volume : *volumes) {
        // The data box limits the range to the slices that hold data.
        const float first = volume.positions[volume.dataBox.min.z];
        const float last = volume.positions[volume.dataBox.max.z];
        lowest = std::min({lowest, first, last});
        highest = std::max({highest, first, last});
        sliceDistance =
            std::max(sliceDistance, std::abs(last - first) / static_cast<float>(volume.header.size.z));
        hasLabels |= volume.hasLabels;
    }
    // For falling positions the range starts at the top: 10 and 50 become a first slice of 50 and
    // a last of 10. ValidateSliceRange recognises such limits by their order.
    if (volumes->front().IsFalling())
        std::swap(lowest, highest);
    const auto setRange = [&](auto& params) {
        // The reset values keep the limits while the user edits the range.
        params.firstSlice = params.resetFirstSlice = lowest;
        params.lastSlice = params.resetLastSlice = highest;
    };
    if (isSurface) {
        setRange(surfaceParams);
        surfaceParams.xyResolution = volumes->front().header.pixelSize;
        surfaceParams.zResolution = sliceDistance;
    } else {
        setRange(layerParams);
        layerParams.labelMode = hasLabels ? LabelMode::None : LabelMode::Absent;
    }
    return true;
}

void MLyfConversion::SaveFormatParameters() const
{
    // Forgets earlier failures, so that the note in the warning is about this save.
    FileFailures::Forget();
    MProfileFile profile = OpenConfiguration();
    // Stored as the number of the type, which LoadLastFormat turns back. Changing the order of
    // JobType would make stored settings name another format.
    profile.SetInt(kWizardSection, kFormatKey, static_cast<int>(selection.format));
    const char* section = GetConversionFormat(selection.format).section;
    if (IsLayerConversion(selection.format))
        layerParams.WriteProfile(profile, section);
    else
        surfaceParams.WriteProfile(profile, section);
    if (!profile.Save())
        Warnf("The settings could not be saved in %s.%s", kConfigurationFileName, SaveFailureNote().c_str());
}

void MLyfConversion::RestoreDefaults()
{
    // The limits of the range come from the volumes, and must outlast the reading.
    const Vec2f limits{layerParams.resetFirstSlice, layerParams.resetLastSlice};
    // For the CLI format this is "LYF-CLI Defaults".
    const std::string section = std::string(GetConversionFormat(selection.format).section) + " Defaults";
    layerParams.ReadProfile(OpenConfiguration(), section, MLyfParams::Keys::WithoutThoseOfOneJob);
    layerParams.resetFirstSlice = limits.x;
    layerParams.resetLastSlice = limits.y;
}

std::unique_ptr<MBatchJob> MLyfConversion::CreateJob() const
{
    const auto fits = [](const MLyfSelection::Entry& entry) {
        return FitsJobFile(entry.input) && FitsJobFile(entry.output);
    };
    // The builders below use the first volume, so an empty selection must stop here. The test ends
    // at the first path that is too long, and the user gets one warning at a time.
    if (selection.entries.empty() || !std::all_of(selection.entries.begin(), selection.entries.end(), fits))
        return nullptr;
    std::unique_ptr<MBatchJob> job = IsLayerConversion(selection.format)
                                         ? CreateLayerJob(selection, layerParams)
                                         : CreateSurfaceJob(selection, surfaceParams);
    if (job) {
        // Taken from the same entries, the two lists are equally long, as MBatchJob::FindFault
        // demands.
        job->inputs = selection.GetInputs();
        job->outputs = selection.GetOutputs();
    }
    return job;
}

bool ValidateSliceRange(float& first, float& last, float lowerLimit, float upperLimit)
{
    // The user sees rounded positions. A limit of 12.34567 is shown as 12.3457, and typing that
    // would lie just outside; within the tolerance the caller's value is set to the exact limit.
    if (std::abs(first - lowerLimit) <= kTypingTolerance)
        first = lowerLimit;
    if (std::abs(last - upperLimit) <= kTypingTolerance)
        last = upperLimit;
    // The limits of volumes whose positions fall are the other way round.
    const bool falling = lowerLimit > upperLimit;
    // With falling limits of 50 and 10, a first position of 60 is refused for being too high; with
    // rising limits of 10 and 50, a first position of 5 is refused for being too low.
    if (falling ? first > lowerLimit : first < lowerLimit)
        Warnf(falling ? "The first slice position must be equal or lower than %.4f."
                      : "The first slice position must be equal or higher than %.4f.",
              lowerLimit);
    else if (falling ? last < upperLimit : last > upperLimit)
        Warnf(falling ? "The last slice position must be equal or higher than %.4f."
                      : "The last slice position must be equal or lower than %.4f.",
              upperLimit);
    else if (first == last)
        Warnf("The first and last slice positions must be different.");
    else
        return true;
    return false;
}

bool ValidateBuildParameters(const MLyfParams& params)
{
    // Thickness and scale are tested after conversion, since the job stores whole units: 0.00001
    // mm is above zero but would be stored as 0. The order of the rows decides which message
    // appears when several fail.
    const std::pair<bool, const char*> checks[] = {
        {params.hatchSpacing.x > 0, "The x hatching space should be greater than zero."},
        {params.hatchSpacing.y > 0, "The y hatching space should be greater than zero."},
        {params.colourHatchSpacing.x > 0, "The x color hatching space should be greater than zero."},
        {params.colourHatchSpacing.y > 0, "The y color hatching space should be greater than zero."},
        {ToTenThousandths(params.layerThickness) > 0, "The layer thickness should be at least 0.0001 mm."},
        {ToTenThousandths(params.scale) > 0, "The scale factor should be greater than zero."},
        {params.sliceResolution >= 1 && params.sliceResolution <= UINT16_MAX,
         "The slice resolution should be from 1 to 65535."},
    };
    const auto* failed =
        std::find_if(std::begin(checks), std::end(checks), [](const auto& check) { return !check.first; });
    if (failed != std::end(checks))
        Warnf("%s", failed->second);
    return failed == std::end(checks);
}
