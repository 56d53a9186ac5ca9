/*
 * Writes and reads the parameter records of the conversion jobs as a plain sequence of values. The
 * layer and surface records put the common part first and append their own fields. Fields are
 * found by their place in the stream alone, so a Read must take them in the order and with the
 * types of its Write. The chains stop at the first failure.
 */
#include "layers/jobs/MLyfJobParams.h"

#include "layers/jobs/JobRecords.h"

bool MLyfJobParams::Write(MFileStream& stream) const
{
    return stream.WriteValues(startHeight, layerThickness, pixelSize, cubic, gantryTilt, downsampleFactor,
                              sliceSkip, scale, centre, offset)
           && WriteJobPath(stream, inputVolume)
           && stream.WriteValues(firstSliceIndex, lastSliceIndex, firstSlicePosition, lastSlicePosition)
           && output.Write(stream) && secondOutput.Write(stream);
}

// After a failure the record may be partly filled, so its values count only when this gives true.
bool MLyfJobParams::Read(MFileStream& stream)
{
    return stream.ReadValues(startHeight, layerThickness, pixelSize, cubic, gantryTilt, downsampleFactor,
                             sliceSkip, scale, centre, offset)
           && ReadJobPath(stream, inputVolume)
           && stream.ReadValues(firstSliceIndex, lastSliceIndex, firstSlicePosition, lastSlicePosition)
           && output.Read(stream) && secondOutput.Read(stream);
}

bool MLyfLayerJobParams::Write(MFileStream& stream) const
{
    // Flags go out as single bytes and come back through ReadFlag, which is why the calls in Read
    // are split around them. The two filter lengths missing here are stored by MLyfJob::Write.
    return MLyfJobParams::Write(stream)
           && stream.WriteValues(uint8_t{isColoured}, labelMode, spareByte, labelMargin, spareWord,
                                 uint8_t{rightHanded}, colourHatchSpacing, filter.minimalInnerLength,
                                 filter.minimalGlobalLength, uint8_t{filter.enabled});
}

bool MLyfLayerJobParams::Read(MFileStream& stream)
{
    return MLyfJobParams::Read(stream) && stream.ReadFlag(isColoured)
           && stream.ReadValues(labelMode, spareByte, labelMargin, spareWord) && stream.ReadFlag(rightHanded)
           && stream.ReadValues(colourHatchSpacing, filter.minimalInnerLength, filter.minimalGlobalLength)
           && stream.ReadFlag(filter.enabled);
}

bool MLyfStlJobParams::Write(MFileStream& stream) const
{
    return MLyfJobParams::Write(stream)
           && stream.WriteValues(kind, xyResolution, zResolution, uint8_t{autoTranslate}, uint8_t{reduction},
                                 reductionTolerance, reductionAngle, reductionBuffer, reductionIterations)
           && WriteJobPath(stream, stlOutput);
}

bool MLyfStlJobParams::Read(MFileStream& stream)
{
    // The kind read here also settles whether MLyfStlJob::GetType reports an STL or a VRML job.
    return MLyfJobParams::Read(stream) && stream.ReadValues(kind, xyResolution, zResolution)
           && stream.ReadFlag(autoTranslate) && stream.ReadFlag(reduction)
           && stream.ReadValues(reductionTolerance, reductionAngle, reductionBuffer, reductionIterations)
           && ReadJobPath(stream, stlOutput);
}
