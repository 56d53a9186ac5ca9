/*
 * Registers the display parameters under their chunk names and moves their fields to and from a
 * stream. Each class handles only the fields it declares itself, so the forced flag is left to
 * IVPar. A writer and its reader name the same fields in the same order, and a change to one needs
 * the same change in the other.
 */
#include "core/io/MFileStream.h"
#include "scene/parameters/IVParBaseLine.h"
#include "scene/parameters/IVParBasePoint.h"
#include "scene/parameters/IVParClip.h"
#include "scene/parameters/IVParDepth.h"
#include "scene/parameters/IVParTriangle.h"

M_REGISTER_PERSISTENT(IVPar, "PAR", 2, 0, MUID);
M_REGISTER_PERSISTENT(IVParBasePoint, "PBPNT", 2, 0, IVPar);
M_REGISTER_PERSISTENT(IVParBaseLine, "PBLINE", 2, 0, IVPar);
M_REGISTER_PERSISTENT(IVParTriangle, "PTRIAN", 2, 0, IVPar);
M_REGISTER_PERSISTENT(IVParClip, "PCLIP", 2, 0, IVPar);
// The subversion is 1 here, because ReadData() has to tell two layouts of the ramps apart.
M_REGISTER_PERSISTENT(IVParDepth, "PDEPTH", 2, 1, IVPar);

bool MStroke::WriteTo(MFileStream& stream) const
{
    return stream.WriteValues(colour, penStyle, rasterOp, size);
}

bool MStroke::ReadFrom(MFileStream& stream)
{
    return stream.ReadValues(colour, penStyle, rasterOp, size);
}

bool IVPar::WriteData(MFileStream& stream) const
{
    // The flag is written as a uint8_t, and ReadData() fetches it with ReadFlag() instead of
    // ReadValues().
    return stream.WriteValues(uint8_t{forced});
}

bool IVPar::ReadData(MFileStream& stream, MChunkVersion)
{
    return stream.ReadFlag(forced);
}

bool IVParBasePoint::WriteData(MFileStream& stream) const
{
    return stream.WriteValues(marker);
}

bool IVParBasePoint::ReadData(MFileStream& stream, MChunkVersion)
{
    return stream.ReadValues(marker);
}

bool IVParBaseLine::WriteData(MFileStream& stream) const
{
    return stream.WriteValues(line);
}

bool IVParBaseLine::ReadData(MFileStream& stream, MChunkVersion)
{
    return stream.ReadValues(line);
}

bool IVParTriangle::WriteData(MFileStream& stream) const
{
    return stream.WriteValues(faces.edge, faces.frontDark, faces.frontBright, faces.backDark,
                              faces.backBright, faces.flags);
}

bool IVParTriangle::ReadData(MFileStream& stream, MChunkVersion)
{
    return stream.ReadValues(faces.edge, faces.frontDark, faces.frontBright, faces.backDark, faces.backBright,
                             faces.flags);
}

bool IVParClip::WriteData(MFileStream& stream) const
{
    return stream.WriteValues(clip.normal, clip.point, uint8_t{clip.enabled});
}

bool IVParClip::ReadData(MFileStream& stream, MChunkVersion)
{
    return stream.ReadValues(clip.normal, clip.point) && stream.ReadFlag(clip.enabled);
}

bool IVParDepth::WriteData(MFileStream& stream) const
{
    // The count goes first, since the reader needs it before it can ask for the array.
    return stream.WriteValues(static_cast<uint32_t>(ramps.size())) && stream.WriteRecordArray(ramps)
           && stream.WriteValues(minimumBrightness);
}

bool IVParDepth::ReadData(MFileStream& stream, MChunkVersion stored)
{
    uint32_t count = 0;
    if (!stream.ReadValues(count))
        return false;
    // Both layouts begin with the count and end with the minimum brightness; only the array
    // between them differs.
    if (stored.subversion != 0)
        return stream.ReadRecordArray(ramps, count) && stream.ReadValues(minimumBrightness);

    // The older layout keeps each bound as a palette colour, and shades every ramp.
    std::vector<IVColor> bounds;
    if (!stream.ReadRecordArray(bounds, count))
        return false;
    ramps.clear();
    // Only the red channel counts: bounds with red 40 and 90 become the ramps {40, true} and {90,
    // true}.
    for (const IVColor bound : bounds)
        ramps.push_back({bound.red, true});
    return stream.ReadValues(minimumBrightness);
}
