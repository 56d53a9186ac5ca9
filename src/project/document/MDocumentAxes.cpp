/*
 * Builds four axes that place voxels, object millimetres, view millimetres and polyline units in
 * one document frame. The constructor derives the orientations from the scan, works out the
 * volume's centre in each unit, and has MakeAxis pin each of these centres to the same document
 * point.
 */
#include "project/document/MDocumentAxes.h"

#include "imaging/volume/MImageVolume.h"

namespace {

/// An axis cannot be scaled by nothing, which is what an image without a pixel size would ask for.
float UsableScale(float millimetres)
{
    // Zero, negative, subnormal, infinite and NaN sizes all become 1.
    return std::isnormal(millimetres) && millimetres > 0 ? millimetres : 1;
}

IVAxisOrient MakeAxis(MOrientationCode code, Vec3f scale, Vec3f localCentre, Vec3f documentCentre)
{
    IVAxisOrient axis;
    axis.Set(code, scale, {});
    axis.PlacePoint(localCentre, documentCentre);
    return axis;
}

} // namespace

MDocumentAxes::MDocumentAxes(const MImageVolume& volume)
{
    const MScanGeometry& scan = *volume.GetScanGeometry();
    const MOrientationCode fileCode = CompletedOrientation(scan.orientation);
    MOrientationCode volumeCode;
    CopyOrientation(volumeCode, fileCode, true);
    MOrientationCode objectCode = fileCode;
    if (!MakeOrientationRightHanded(objectCode))
        objectCode = kReferenceOrientation;

    const Vec3f voxelSize{UsableScale(scan.pixelSize), UsableScale(scan.pixelSize),
                          UsableScale(scan.sliceDistance)};
    const Vec3f voxelCentre = volume.GetLogicalExtent().As<float>() * 0.5F;
    const Vec3f halfSize{voxelCentre.x * voxelSize.x, voxelCentre.y * voxelSize.y,
                         voxelCentre.z * voxelSize.z};
    // Only z depends on where the slices start: 100 slices of 1 mm from position 40 have their
    // centre at 90, while halfSize keeps 50.
    const Vec3f centre = halfSize + Vec3f{0, 0, volume.GetSlicePosition(0)};

    Vec3f documentCentre;
    // Each orientation letter names the document axis that receives this component of the centre.
    for (int axis = 0; axis < MOrientationCode::kSize; ++axis)
        documentCentre[AxisOfOrientationLetter(volumeCode[axis])] = centre[axis];

    constexpr Vec3f kUnscaled{1, 1, 1};
    constexpr auto kUnits = static_cast<float>(kUnitsPerMillimetre);
    image = MakeAxis(volumeCode, voxelSize, voxelCentre, documentCentre);
    object = MakeAxis(objectCode, kUnscaled, centre, documentCentre);
    view = MakeAxis(volumeCode, kUnscaled, halfSize, documentCentre);
    polyline = MakeAxis(volumeCode, kUnscaled / kUnits, centre * kUnits, documentCentre);
}
