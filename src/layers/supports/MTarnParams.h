#pragma once

#include "layers/formats/MLayerFileParams.h"

#include <vector>

class MProfileFile;

/// The settings of the support generator. Lengths are in units of 0.0001 mm and angles in degrees.
struct MTarnParams : MLayerFileParams {
    MTarnParams()
        : MLayerFileParams(kSupport)
    {
    }

    /// The form in job files. The two path lists must be equally long.
    [[nodiscard]] bool Write(MFileStream& stream) const;
    [[nodiscard]] bool Read(MFileStream& stream);
    /// A missing key leaves its field.
    void ReadProfile(const MProfileFile& profile, std::string_view section);
    void WriteProfile(MProfileFile& profile, std::string_view section) const;
    bool operator==(const MTarnParams&) const = default;

    /// In the wizard an index into its list of formats; in a job a LayerFormat.
    uint8_t outputFormat = 0;
    /// An index into the wizard's list.
    int32_t inputFormat = 0;
    std::vector<MPathName> inputs;
    std::vector<MPathName> outputs;

    /// An overhang that is flatter than this gets supports.
    float supportAngle = 30;
    int32_t supportHeight = 60000;
    /// Layers above it get none.
    int32_t endingHeight = INT32_MAX;
    int32_t minimumRunWidth = 2500;
    int32_t minimumGap = 2500;
    /// A contour that lies between two lines of the grid gets a line of its own.
    bool islandLines = false;
    /// Walls are joined where they cross.
    bool crossingStubs = true;
    int32_t perforationLength = 12000;
    uint16_t straightLayers = 5;
    float perforationAngle = 60;
    bool perforateBorders = false;
    /// The clearance between supports and the side of the part.
    int32_t xyOffset = 5000;
    /// The longest connection between the support paths of an SSL file.
    int32_t connectionLength = 50000;
    /// Only carried.
    Vec2i spareWords;
};
