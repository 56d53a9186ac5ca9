#pragma once

#include "core/io/MPathName.h"
#include "imaging/volume/MImageVolume.h"

/// The image data set that a project is built on.
struct MPeloryProjectInfo {
    std::string patientName;
    std::string instituteName;
    MScanGeometryRef geometry;
    MImageVolumeRef volume;
    /// In millimetres, one for each logical slice.
    std::vector<float> slicePositions;
    /// Full paths, one for each physical slice.
    std::vector<MPathName> imageFiles;

    /// Reads the grey values of a physical slice from its file, with the rows in the order of an UNTILTED
    /// volume, and returns its table position in millimetres. Nothing when the file cannot be read.
    [[nodiscard]] std::optional<float> LoadSliceImage(int slice, MImageBuffer16& image) const;
};
