#pragma once

#include "core/geometry/Vec.h"
#include "core/io/MPathName.h"

class MFileStream;

/// The output settings of a layer file. Lengths are in units of 0.0001 mm.
struct MLayerFileParams {
    static constexpr char kPart = 'p';
    static constexpr char kSupport = 's';

    /// Any mode but kPart gives the defaults of a support structure.
    explicit MLayerFileParams(char partOrSupport = kPart);

    /// The form in job files, which lacks `millimetreUnits`.
    [[nodiscard]] bool Write(MFileStream& stream) const;
    [[nodiscard]] bool Read(MFileStream& stream);

    /// Truncates.
    [[nodiscard]] int64_t ToFileUnits(int32_t length) const { return int64_t{length} * resolution / 10000; }
    /// The greatest length that fits 16 bits of file units.
    [[nodiscard]] int32_t GetLargestCoordinate() const { return 655350000 / std::max<int>(resolution, 1); }

    bool operator==(const MLayerFileParams&) const = default;

    char mode;
    MPathName layerFileName = "part.sli";
    MPathName hatchFileName = "hatch.par";
    int32_t layerThickness = 2500;
    /// File units per millimetre.
    uint16_t resolution = 200;
    /// In 10000ths.
    int32_t scaleFactor = 10000;
    /// x is that of the lines of constant x.
    Vec2i hatchSpacing{3000, 3000};
    Vec2i hatchOffset{1500, 1500};
    /// The hatch lines of each layer lie between those of the layer before.
    bool alternateStart = true;
    /// The order and direction of the two families of hatch lines change from layer to layer.
    bool alternateHatching = true;
    /// A layer gets only one of the two families.
    bool singleHatchDirection = false;
    bool mirrorY = false;
    /// For the header of an SLI file.
    bool millimetreUnits = true;

    // Carried in job files; no layer format looks at them.
    uint8_t optionByte3 = 1;
    uint8_t optionByte5 = 1;
    int32_t settingWord1 = 1400;
    int32_t settingWord2 = 3;
    int32_t settingWord3 = 80000;
    int32_t settingWord4 = 2000;
    int32_t settingWord5 = -2000;
    int32_t spareWord = 0;
};
