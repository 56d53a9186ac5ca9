#pragma once

#include "layers/volume/M3ddFile.h"

/// What the wizard and the jobs need to know of a distance volume before it is converted.
struct MVolumeFacts {
    /// Warns when the file cannot be read.
    [[nodiscard]] static std::optional<MVolumeFacts> Read(const MPathName& path);

    M3ddHeader header;
    /// Takes in the labels, and lies within the slices.
    Box3i dataBox;
    /// Of all slices, in millimetres; never empty.
    std::vector<float> positions;
    bool hasLabels = false;

    /// When the positions fall from the first slice to the last.
    [[nodiscard]] bool IsFalling() const { return positions.back() < positions.front(); }
};

/// The index of the slice nearest to a position; of two, that with the higher position. The smallest positive
/// normal float and the largest float stand for the lowest and the highest end.
[[nodiscard]] uint16_t FindNearestSlice(std::span<const float> positions, float wanted);

/// Reads volumes that are to go into one build. They must agree in tilt and orientation, and when a warning
/// is given for it, in pixel size; sizes and tilts agree as far as older files could tell them apart
/// (SameToThreeDecimals). Otherwise this warns and gives nothing.
[[nodiscard]] std::optional<std::vector<MVolumeFacts>>
ReadMatchingVolumes(std::span<const MPathName> paths, const char* pixelSizeWarning = nullptr);
