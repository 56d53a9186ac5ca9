#pragma once

#include "core/geometry/Vec.h"
#include "core/io/MPathName.h"

class MProfileFile;

/// What becomes of a volume's labels.
enum class LabelMode : int8_t {
    /// The volumes have none.
    Absent = -1,
    None = 0,
    /// The letters go into a file of their own.
    Colour = 1,
    /// The letters are cut out of the part.
    Punched = 2,
    Both = 3,
};

/// Multiplies by 10000 and truncates. The product is a float, so that 0.7 gives 7000 and not 6999.
[[nodiscard]] inline int32_t ToTenThousandths(float value)
{
    return TruncateTo(value * 10000.0F);
}

/// How contours are cleaned, in millimetres.
struct MContourFilterParams {
    float contractionLength = 0.01F;
    float outOfLineDistance = 0.02F;
    /// Shorter holes go.
    float minimalInnerLength = 10;
    /// Shorter contours of any kind go.
    float minimalGlobalLength = 3;
    bool enabled = false;

    bool operator==(const MContourFilterParams&) const = default;
};

/// How distance volumes become layer files, as the wizard edits it. Floats are millimetres.
struct MLyfParams {
    enum class Keys { All, WithoutThoseOfOneJob };

    /// A missing key leaves its field. Afterwards the reset range is the slice range.
    void ReadProfile(const MProfileFile& profile, std::string_view section, Keys keys = Keys::All);
    void WriteProfile(MProfileFile& profile, std::string_view section, Keys keys = Keys::All) const;

    std::string description;
    /// One layer file for each input, and whether it is hatched with the colour spacings.
    std::vector<MPathName> outputs;
    std::vector<uint8_t> colourFlags;

    /// The range of slice positions to convert, and the one that Reset brings back.
    float firstSlice = 0;
    float lastSlice = 0;
    float resetFirstSlice = 0;
    float resetLastSlice = 0;
    bool cubic = false;
    bool reverseBuild = false;
    LabelMode labelMode = LabelMode::None;

    /// In units of 0.0001 mm.
    Vec2i hatchSpacing{3000, 3000};
    Vec2i colourHatchSpacing{1500, 1500};
    /// Of the lowest layer above the platform.
    float layerHeight = 10;
    float layerThickness = 0.125F;
    float scale = 1;
    /// File units per millimetre.
    int32_t sliceResolution = 200;

    MContourFilterParams filter;
    /// Only stored.
    bool onlyInnerContours = true;
};
