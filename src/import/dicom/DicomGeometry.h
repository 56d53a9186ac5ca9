#pragma once

#include <string>

class MDicomDataSet;
struct MImageInfo;

/// Where an image lies and how it must be read to be stacked with its series.
struct DicomPlacement {
    /// Why the image cannot be stacked, as a phrase that follows "it"; empty when it can.
    std::string refusal;
    /// The image leans along its rows, as a tilted gantry gives when the images are stored turned by 90
    /// degrees: its stored rows are read as columns, so that the lean runs down the columns, where the tilt
    /// correction takes it out. `MImageInfo` gives the size as read.
    bool isTransposed = false;
};

/// Sets the orientation, the slice position and the gantry tilt.
[[nodiscard]] DicomPlacement ReadDicomPlacement(const MDicomDataSet& data, MImageInfo& info);
