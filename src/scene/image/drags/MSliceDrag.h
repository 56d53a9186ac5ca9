#pragma once

#include "core/geometry/MRect.h"

class IVEngine;
class IVImageSeg3D;
class IVParImageSeg3D;
struct MMouseEvent;

/// One use of the mouse on a slice, from the press that constructs it to the release. The image object owns
/// it; the parameter is that of the scene entry that was hit.
class MSliceDrag {
public:
    MSliceDrag(const MSliceDrag&) = delete;
    MSliceDrag& operator=(const MSliceDrag&) = delete;
    virtual ~MSliceDrag() = default;

    virtual void Move(const MMouseEvent& event, IVParImageSeg3D& parameter) = 0;
    virtual void End(const MMouseEvent& event, IVParImageSeg3D& parameter) = 0;

protected:
    explicit MSliceDrag(IVImageSeg3D& image)
        : m_image(image)
    {
    }

    IVImageSeg3D& m_image;
};

// Where the pointer is.

[[nodiscard]] MPoint GetPanePixel(const MMouseEvent& event);
/// Column and row of the slice's picture, and the depth.
[[nodiscard]] Vec3f GetSlicePixel(const MMouseEvent& event);
/// In voxels, on the slice that the engine shows, also beyond its edges.
[[nodiscard]] Vec3f GetVolumePoint(const MMouseEvent& event);

/// Asks the engine's view to show the slice.
void LookAt(IVParImageSeg3D& parameter, const IVEngine& engine);
