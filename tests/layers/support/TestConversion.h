#pragma once

#include "layers/jobs/MLyfConversion.h"
#include "layers/support/TestVolume.h"

/// A volume of 40 mm by 36 mm in pixels of 0.5 mm, with slices 1 mm apart. `depth` is how far a point lies
/// inside the shape, in millimetres.
[[nodiscard]] TestVolume VolumeOfShape(int sliceCount, const std::function<double(Vec3d)>& depth);
/// Radii of 15 and 8 mm about the same upright axis.
[[nodiscard]] TestVolume TubeVolume(int sliceCount);

/// Writes the volumes to "in0.3dd" and so on in the work folder, and sets up their conversion to "out0" and
/// so on as the wizard proposes it, but with layers of 0.5 mm.
[[nodiscard]] MLyfConversion PrepareConversion(JobType format, const std::vector<TestVolume>& volumes);
/// The bytes of the job's file.
[[nodiscard]] std::string JobFileOf(const MBatchJob& job);
