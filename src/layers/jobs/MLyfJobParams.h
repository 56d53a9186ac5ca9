#pragma once

#include "layers/formats/MLayerFileParams.h"
#include "layers/jobs/MLyfParams.h"
#include "layers/jobs/MLyfStlParams.h"

/// What a conversion job carries, and what its run fills in for each input. Whole numbers count 10000ths: of
/// a millimetre, of a degree or of the scale. Floats are millimetres.
struct MLyfJobParams {
    [[nodiscard]] bool Write(MFileStream& stream) const;
    [[nodiscard]] bool Read(MFileStream& stream);
    bool operator==(const MLyfJobParams&) const = default;

    /// Of the first layer in the build.
    int32_t startHeight = 0;
    int32_t layerThickness = 0;
    int32_t pixelSize = 0;
    int16_t cubic = 0;
    int32_t gantryTilt = 0;
    /// The side of the blocks of pixels that become one.
    int16_t downsampleFactor = 0;
    /// The slices that a surface passes over between two that it uses.
    int16_t sliceSkip = 0;
    int32_t scale = 0;
    /// Of all inputs together, scaled.
    Vec2i centre;
    /// Moves their lower corner to its place on the platform.
    Vec2i offset;
    MPathName inputVolume;
    /// The slices nearest to the two positions. The build starts at the first, which may be the higher one.
    uint16_t firstSliceIndex = 0;
    uint16_t lastSliceIndex = 0;
    float firstSlicePosition = 0;
    float lastSlicePosition = 0;
    MLayerFileParams output;
    /// Only carried.
    MLayerFileParams secondOutput;
};

struct MLyfLayerJobParams : MLyfJobParams {
    [[nodiscard]] bool Write(MFileStream& stream) const;
    [[nodiscard]] bool Read(MFileStream& stream);
    bool operator==(const MLyfLayerJobParams&) const = default;

    /// The input is hatched with the colour spacings.
    bool isColoured = false;
    LabelMode labelMode = LabelMode::None;
    /// The letters of a label start this far inside its plate, on the side that is built first.
    float labelMargin = 0;
    Vec2i colourHatchSpacing;
    /// The record stores only the switch and the two minimal lengths; the run takes all from the job.
    MContourFilterParams filter;

    // Only carried.
    bool rightHanded = false;
    uint8_t spareByte = 0;
    int16_t spareWord = 0;
};

struct MLyfStlJobParams : MLyfJobParams {
    [[nodiscard]] bool Write(MFileStream& stream) const;
    [[nodiscard]] bool Read(MFileStream& stream);
    bool operator==(const MLyfStlJobParams&) const = default;

    SurfaceFormat kind = SurfaceFormat::Stl;
    float xyResolution = 0;
    float zResolution = 0;
    /// The lower cap comes to lie at the start height.
    bool autoTranslate = false;
    bool reduction = false;
    /// 0 for no reduction.
    int32_t reductionTolerance = 0;
    int32_t reductionAngle = 0;
    /// In megabytes.
    int32_t reductionBuffer = 0;
    /// A plain count.
    int32_t reductionIterations = 0;
    MPathName stlOutput;
};
