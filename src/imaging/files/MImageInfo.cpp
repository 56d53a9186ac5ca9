/*
 * Copies a file's header record whole, so that no field of an earlier file survives, and compares
 * two records field by field, leaving out slicePosition and tiltFromGeometry.
 */
#include "imaging/files/MImageInfo.h"

#include "core/io/MTypedValue.h"
#include "imaging/files/MImageFile.h"

bool MImageInfo::Differs(const MImageInfo& other) const
{
    return width != other.width || height != other.height || !SameToThreeDecimals(pixelSize, other.pixelSize)
           || !SameToThreeDecimals(gantryTilt, other.gantryTilt) || orientation != other.orientation
           || patientName != other.patientName;
}

void MImageInfo::ReadFromImageFile(const MImageFile& file)
{
    *this = file.GetInfo();
}
