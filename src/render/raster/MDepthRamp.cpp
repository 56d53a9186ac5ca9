/*
 * Stores a ramp as its bound, then its flag; reading must keep that order.
 */
#include "render/raster/MDepthRamp.h"

#include "core/io/MFileStream.h"

bool MDepthRamp::WriteTo(MFileStream& stream) const
{
    return stream.WriteValues(upperBound, uint8_t{shaded});
}

bool MDepthRamp::ReadFrom(MFileStream& stream)
{
    return stream.ReadValues(upperBound) && stream.ReadFlag(shaded);
}
