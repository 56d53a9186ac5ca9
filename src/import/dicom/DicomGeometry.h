#pragma once

class MDicomDataSet;
struct MImageInfo;

/// Sets the orientation, the slice position and the gantry tilt. False when the data set does not say where
/// the image lies.
[[nodiscard]] bool ReadDicomPlacement(const MDicomDataSet& data, MImageInfo& info);
