#pragma once

#include <string>

class MDicomDataSet;
struct MImageInfo;

/// Where an image lies and how it must be read to be stacked with its series.
struct DicomPlacement {
    /// Why the image cannot be stacked, as a phrase about it ('it has ...'); empty when it can.
    std::string refusal;
    /// Its stored rows are read as columns (`PlaneLean`); `MImageInfo` gives the size as read.
    bool isTransposed = false;
};

/// Sets the orientation, the slice position and the gantry tilt.
[[nodiscard]] DicomPlacement ReadDicomPlacement(const MDicomDataSet& data, MImageInfo& info);
