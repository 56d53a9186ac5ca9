#pragma once

#include <string_view>

class MProfileFile;
struct MLyfStlParams;

enum class QualityPreset { Low = 0, Medium = 1, High = 2 };

/// One of the three presets of the 3D model calculation, kept in the configuration file.
struct MModelQuality {
    /// With the preset's built-in values.
    explicit MModelQuality(QualityPreset quality);

    /// Both fail for a value that is none of the presets. Keys that the file lacks keep their values.
    bool Load();
    [[nodiscard]] bool Save() const;
    void ReadSection(const MProfileFile& profile, std::string_view section);
    void WriteSection(MProfileFile& profile, std::string_view section) const;

    /// The settings for a scan, whose measures are in millimetres. The caller adds the output path.
    [[nodiscard]] MLyfStlParams MakeSettings(float pixelSize, float acquiredSliceDistance) const;

    QualityPreset preset;
    bool useReduction = false;
    /// In degrees.
    int reductionAngle = 45;
    /// In megabytes.
    int reductionBufferSize = 16;
    int reductionIterations = 15;
    /// In pixels.
    float reductionTolerance = 0.5F;
    /// In pixels.
    int xyResolution = 1;
    /// In slice distances.
    int zResolution = 1;
    int smoothingCount = 2;
    bool useMaximum = false;
};
