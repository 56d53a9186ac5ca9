#pragma once

#include "scene/parameters/IVParClip.h"

/// Tells a layer of polylines which slice is shown: the point of the plane lies on it, in the layer's units.
class IVParSetPolyline2D : public IVParClip {
    M_DECLARE_CLASS(IVParSetPolyline2D)

    /// In millimetres.
    float sliceDistance = 0;

    /// How far a height is from the slice, less half the slice distance: negative within the slice.
    [[nodiscard]] double GetDistanceBeyondSlice(int32_t z) const;
};
