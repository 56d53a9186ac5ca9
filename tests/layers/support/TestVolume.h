#pragma once

#include "layers/volume/M3ddFile.h"

#include <functional>

/// Writes a distance volume of a known shape.
struct TestVolume {
    static constexpr int kLevel = 1250;

    M3ddHeader header{.size = {64, 48, 3}, .pixelSize = 0.5F, .orientation = "RAB", .rightHanded = true};
    float firstPosition = 0;
    float sliceDistance = 1;
    /// The grey value at a point in millimetres; from kLevel up is inside.
    std::function<double(Vec3d point)> grey = [](Vec3d) { return 0; };
    std::vector<MLabelRecord> labels;

    [[nodiscard]] MImageBuffer16 MakeImage(int slice) const;
    [[nodiscard]] bool Write(const MPathName& path) const;
};
