#pragma once

#include "scene/image/drags/MSliceDrag.h"

/// Moves the slice of another view by its line in this one. All views follow while the mouse moves.
class MIndicatorDrag : public MSliceDrag {
public:
    /// The slice lies across `axis`.
    MIndicatorDrag(IVImageSeg3D& image, const MMouseEvent& event, const IVParImageSeg3D& parameter, int axis);

    void Move(const MMouseEvent& event, IVParImageSeg3D& parameter) override;
    void End(const MMouseEvent&, IVParImageSeg3D&) override {}

private:
    int m_axis;
};
