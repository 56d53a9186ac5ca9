#pragma once

#include "core/io/MPathName.h"

class MProfileFile;

enum class SurfaceFormat : uint8_t { Stl = 0, Vrml = 1 };

/// How a mask or a distance volume becomes a triangulated surface. Lengths are in millimetres.
struct MLyfStlParams {
    /// The settings that outlast a conversion. A missing key leaves its field.
    void ReadProfile(const MProfileFile& profile, std::string_view section);
    void WriteProfile(MProfileFile& profile, std::string_view section) const;

    SurfaceFormat kind = SurfaceFormat::Stl;
    std::string description;
    /// Moves the surface so that its lower cap lies at height 0.
    bool autoTranslate = false;

    bool reduction = false;
    /// In degrees.
    float reductionAngle = 30;
    /// The megabytes of facets that are reduced at a time.
    int32_t reductionBuffer = 16;
    int32_t reductionIterations = 15;
    float reductionTolerance = 0.1F;

    /// The range of slice positions to convert, and the one that Reset brings back.
    float firstSlice = 0;
    float lastSlice = 0;
    float resetFirstSlice = 0;
    float resetLastSlice = 0;

    /// The wanted distances between samples, within a slice and across slices.
    float xyResolution = 0;
    float zResolution = 0;
    int32_t smoothingCount = 2;
    bool useMaximum = false;

    /// One surface file for each input.
    std::vector<MPathName> outputs;
};

/// How many samples of the given spacing (mm) make up a wanted distance between samples (mm): at least one,
/// and one when the spacing is unknown.
[[nodiscard]] int SamplesPerStep(double wanted, double spacing);
