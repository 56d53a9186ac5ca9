/*
 * Derives the slice distance from the one along the table by the cosine of the tilt: 5 mm at 60
 * degrees gives 2.5 mm.
 */
#include "imaging/MScanGeometry.h"

#include "core/geometry/Vec.h"

void MScanGeometry::SetOriginalSliceDistance(float distance)
{
    originalSliceDistance = distance;
    sliceDistance = static_cast<float>(distance * std::cos(gantryTilt * kRadiansPerDegree));
}
