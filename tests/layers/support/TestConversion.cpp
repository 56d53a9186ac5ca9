/*
 * Builds distance volumes of known shapes and the conversion jobs that read them. Failures surface
 * in the results: a volume that cannot be written gets no entry, missing format parameters leave
 * no entries, and a job that cannot be written gives an empty string.
 */
#include "layers/support/TestConversion.h"

#include "layers/jobs/JobFiles.h"
#include "support/Sandbox.h"

TestVolume VolumeOfShape(int sliceCount, const std::function<double(Vec3d)>& depth)
{
    return {.header = {.size = {80, 72, sliceCount},
                       .pixelSize = 0.5F,
                       .orientation = "RAB",
                       .rightHanded = true},
            .grey = [depth](Vec3d point) {
                // Grey rises by 400 per millimetre of depth and levels off 2 mm from the surface,
                // so it runs from 450 to 2050.
                return TestVolume::kLevel + 400 * std::clamp(depth(point), -2.0, 2.0);
            }};
}

TestVolume TubeVolume(int sliceCount)
{
    return VolumeOfShape(sliceCount, [](Vec3d point) {
        // The nearer wall decides: at radius 14 the depths are 1 and 6, so 1.
        const double radius = Length(point.XY() - Vec2d{21.1, 17.3});
        return std::min(15 - radius, radius - 8);
    });
}

MLyfConversion PrepareConversion(JobType format, const std::vector<TestVolume>& volumes)
{
    MLyfConversion conversion{.selection = {.format = format}};
    for (size_t i = 0; i < volumes.size(); ++i) {
        const MPathName input = TempPath(Sprintf("in%zu.3dd", i));
        if (volumes[i].Write(input))
            conversion.selection.entries.push_back({input, TempPath(Sprintf("out%zu", i))});
    }
    if (!conversion.LoadFormatParameters())
        conversion.selection.entries.clear();
    conversion.layerParams.layerThickness = 0.5F;
    return conversion;
}

std::string JobFileOf(const MBatchJob& job)
{
    MMemoryStream stream;
    return WriteJob(stream, job) ? std::string(stream.GetBuffer().begin(), stream.GetBuffer().end()) : "";
}
