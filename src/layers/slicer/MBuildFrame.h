#pragma once

#include "contours/model/MSliceLayer.h"
#include "layers/jobs/MBatchJob.h"
#include "layers/jobs/MLyfJobParams.h"

#include <optional>

class M3ddFile;

/// Where the slices of a volume lie in a build. The build is right-handed whichever way it goes through the
/// slices, and the shear of a gantry tilt is undone. Whole lengths are in units of 0.0001 mm.
class MBuildFrame {
public:
    /// Warns when the ends of the range cannot be read.
    [[nodiscard]] static std::optional<MBuildFrame> Create(JobType format, const MLyfLayerJobParams& params,
                                                           M3ddFile& volume);

    [[nodiscard]] int GetSliceCount() const { return m_sliceCount; }
    /// The volume's index of the n-th slice of the range.
    [[nodiscard]] int GetSliceIndex(int n) const { return m_firstSlice + n * m_sliceStep; }
    /// Scaled, in millimetres.
    [[nodiscard]] float GetPixelSize() const { return m_pixelSize; }
    [[nodiscard]] bool IsMirrored() const { return m_mirrored; }
    /// The build goes towards lower slice positions.
    [[nodiscard]] bool IsDescending() const { return m_unitsPerPosition < 0; }

    [[nodiscard]] int32_t GetStartHeight() const { return m_startHeight; }
    /// That of the last slice, at which there is no layer.
    [[nodiscard]] int32_t GetEndHeight() const { return GetHeightAt(m_lastPosition); }
    [[nodiscard]] int32_t GetHeightAt(float slicePosition) const;
    [[nodiscard]] float GetPositionAt(int32_t height) const;
    /// How far the data can reach in y, shear included.
    [[nodiscard]] double GetDepth() const { return m_depth; }

    /// Takes a layer from the plane of the scaled pixels to its place on the platform.
    void Place(MSliceLayer& layer) const;

private:
    void SetRange(const MLyfLayerJobParams& params, const Box3i& dataBox);

    int m_firstSlice = 0;
    int m_sliceStep = 1;
    int m_sliceCount = 1;
    float m_firstPosition = 0;
    float m_lastPosition = 0;
    float m_pixelSize = 0;
    double m_unitsPerPosition = 0;
    /// In radians.
    double m_tilt = 0;
    int32_t m_startHeight = 0;
    double m_depth = 0;
    bool m_mirrored = false;
    int32_t m_mirrorAxis = 0;
    Vec2i m_offset;
};
