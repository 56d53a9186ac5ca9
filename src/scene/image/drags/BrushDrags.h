#pragma once

#include "imaging/pixels/MImageBuffer.h"
#include "scene/image/drags/MSliceDrag.h"
#include "segmentation/editing/MMaskBrush.h"

/// The pixel of the slice under the pointer.
[[nodiscard]] MPoint GetBrushCentre(const MMouseEvent& event);
/// Moves the outline of the brush on the engine's target, and leaves a patch of the fill colour under it.
void ShowBrush(IVEngine& engine, MMaskBrush& brush, MPoint centre, std::optional<IVColor> fill = {});

/// Paints on a copy of one plane of the current mask. Nothing reaches the mask before the release.
class MBrushStrokeDrag : public MSliceDrag {
public:
    MBrushStrokeDrag(IVImageSeg3D& image, const MMouseEvent& event, IVParImageSeg3D& parameter,
                     MaskPlane plane);

    void Move(const MMouseEvent& event, IVParImageSeg3D& parameter) final;
    void End(const MMouseEvent& event, IVParImageSeg3D& parameter) override;

private:
    // As of the press: the keyboard can change the slice and the current mask while the button is down.
    MaskPlane m_plane;
    int m_index;
    int m_mask;
    /// The display levels under the stroke.
    MMaskImage8 m_levels;
};

/// Changes the size of the brush, which stays where the drag began.
class MBrushResizeDrag : public MSliceDrag {
public:
    MBrushResizeDrag(IVImageSeg3D& image, const MMouseEvent& event, IVParImageSeg3D& parameter);

    void Move(const MMouseEvent& event, IVParImageSeg3D& parameter) override;
    void End(const MMouseEvent& event, IVParImageSeg3D& parameter) override;

private:
    MPoint m_centre;
    MSize m_sizeAtPress;
};
