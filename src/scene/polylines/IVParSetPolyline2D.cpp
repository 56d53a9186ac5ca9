/*
 * Registers the slice parameter and measures heights against its slice.
 */
#include "scene/polylines/IVParSetPolyline2D.h"

M_REGISTER_CLASS(IVParSetPolyline2D, IVParClip);

double IVParSetPolyline2D::GetDistanceBeyondSlice(int32_t z) const
{
    // At 10000 units per millimetre and a slice distance of 0.2, a height 700 units away gives 700
    // - 1000 = -300.
    return std::abs(static_cast<double>(z) - TruncateTo(clip.point.z))
           - sliceDistance * kUnitsPerMillimetre / 2;
}
