#pragma once

#include <string>

class MImageFile;

/// What decides whether images can be stacked into one volume, and where one of them lies. Two slice
/// positions are one place when SameToThreeDecimals says so.
struct MImageInfo {
    int width = 0;
    int height = 0;
    /// In millimetres.
    float pixelSize = 0;
    std::string orientation;
    std::string patientName;
    /// In degrees.
    float gantryTilt = 0;
    /// Along the table, in millimetres.
    float slicePosition = 0;
    /// The image plane gives the tilt with its sign, so that there is nothing to reverse.
    bool tiltFromGeometry = false;

    /// Compares everything but the slice position: the texts exactly, the pixel size and the tilt as far as
    /// older files could tell them apart (SameToThreeDecimals).
    [[nodiscard]] bool Differs(const MImageInfo& other) const;
    /// From a file whose header has been read. Missing fields are 0 or empty.
    void ReadFromImageFile(const MImageFile& file);
};
