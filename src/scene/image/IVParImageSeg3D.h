#pragma once

#include "imaging/pixels/MImageBuffer.h"
#include "imaging/volume/MSlicePlane.h"
#include "scene/image/IVParImageSeg2D.h"
#include "scene/image/MHotSpot.h"
#include "segmentation/editing/MMaskBrush.h"

enum class SliceKind { Axial = 1, Sagittal = 2, Coronal = 3, Resampled = 4, None = 5 };

/// What a stroke of the brush does to the current mask.
enum class MaskDrawMode { Draw = 0, Erase = 1, Threshold = 2 };

/// Which slice a view shows of the image object, what is written on it, and the brush that paints on it.
class IVParImageSeg3D : public IVParImageSeg2D {
    M_DECLARE_CLASS(IVParImageSeg3D)

    // The display flags.
    static constexpr uint32_t kShowPosition = 1;
    static constexpr uint32_t kShowOrientation = 2;
    /// Lines where the slices of the other views cross this one.
    static constexpr uint32_t kShowIndicators = 4;

    /// Sets the plane across one axis of the volume. Any other kind gives SliceKind::None and false, and
    /// leaves the plane.
    bool SetOrientation(SliceKind newKind, float position);
    /// Takes the slice and the colours, and shares the palette. Flags, hot spots and brush stay.
    void CopyFrom(const MDynBase& source) override;

    SliceKind kind = SliceKind::None;
    /// `direction` and `size` are the two edges of the picture: unit vectors in a plane across an axis, and
    /// of full length in a resampled one.
    MSlicePlane plane{.normal = {}};
    uint32_t displayFlags = kShowPosition | kShowOrientation | kShowIndicators;
    /// 0 is at the left edge and 2 at the right.
    std::array<MHotSpot, 4> hotSpots;
    /// That for which the image object last chose the cursor.
    int lastHitCode = 0;

    MaskDrawMode drawMode = MaskDrawMode::Draw;
    /// Which of the current mask's pairs limits painting in the threshold mode.
    int thresholdPair = 0;
    MMaskBrush brush;
    /// One slice of the mask while it is being painted.
    MMaskImage8 brushImage;
};
