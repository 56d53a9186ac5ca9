#pragma once

#include "imaging/files/MImageInfo.h"
#include "import/readers/PlaneLean.h"

#include <optional>
#include <string>

class MDicomDataSet;

/// Where an image lies, before its series says how it is stacked.
struct DicomPlacement {
    /// Why the image cannot be stacked, as a phrase about it ('it has ...'); empty when it can.
    std::string refusal;
    /// The plane of an image whose orientation the file gives; its series decides its lean.
    std::optional<ImagePlane> plane;
};

/// Sets the orientation, the slice position and the gantry tilt of the image as it is stored: not turned,
/// and with the tilt of its tag where it has no plane.
[[nodiscard]] DicomPlacement ReadDicomPlacement(const MDicomDataSet& data, MImageInfo& info);

/// The image as its series stacks it, turned, tilted and placed by `lean`, from the image as stored
/// (`ReadDicomPlacement`).
[[nodiscard]] MImageInfo StackDicomImage(const ImagePlane& plane, const PlaneLean& lean, MImageInfo stored);
