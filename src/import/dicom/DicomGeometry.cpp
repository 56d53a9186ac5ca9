#include "import/dicom/DicomGeometry.h"

#include "core/geometry/Vec.h"
#include "imaging/Orientation.h"
#include "imaging/files/MImageInfo.h"
#include "import/dicom/MDicomDataSet.h"
#include "import/readers/PlaneLean.h"

#include <cmath>

namespace {

/// The sides from which the patient's x, y and z axes start.
constexpr char kStartSides[] = "RAB";

int MainAxis(Vec3d direction)
{
    int main = 0;
    for (const int axis : {1, 2}) {
        if (std::abs(direction[axis]) >= std::abs(direction[main]))
            main = axis;
    }
    return main;
}

char StartSideOf(Vec3d direction)
{
    const int axis = MainAxis(direction);
    return direction[axis] > 0 ? kStartSides[axis] : OppositeOrientationLetter(kStartSides[axis]);
}

/// Patient Orientation names the sides to which the axes point.
char StartSideOf(std::string_view value)
{
    constexpr std::string_view kTowards = "AFHLPR";
    constexpr std::string_view kFrom = "PTBRAL";
    value = Trimmed(value);
    const size_t index = value.empty() ? std::string_view::npos : kTowards.find(value.front());
    return index == std::string_view::npos ? MOrientationCode::kUnknown : kFrom[index];
}

std::string CodeFromPatientOrientation(std::string_view text)
{
    const size_t separator = text.find_first_of("\\/");
    const std::string_view second = separator == std::string_view::npos ? "" : text.substr(separator + 1);
    return {StartSideOf(text), StartSideOf(second), MOrientationCode::kUnknown};
}

/// With the corner of each image known, slices are sorted from the start side of the slice axis, so all three
/// letters are fixed. Without it they are sorted by a location whose direction no rule fixes, so the slice
/// letter stays open for the user.
std::string CodeFromDirections(Vec3d right, Vec3d down, int sliceAxis, bool isPlaced)
{
    return {StartSideOf(right), StartSideOf(down),
            isPlaced ? kStartSides[sliceAxis] : MOrientationCode::kUnknown};
}

} // namespace

DicomPlacement ReadDicomPlacement(const MDicomDataSet& data, MImageInfo& info)
{
    const DicomPlacement unplaced{.refusal = "it has no valid position"};
    const std::vector<double> corner = data.GetNumbers(DicomTag::ImagePosition);
    const std::vector<double> cosines = data.GetNumbers(DicomTag::ImageOrientation);
    const bool hasCorner = corner.size() == 3;
    const bool hasCosines = cosines.size() == 6;
    const bool isMalformed = (data.Has(DicomTag::ImagePosition) && !hasCorner)
                             || (data.Has(DicomTag::ImageOrientation) && !hasCosines);
    if (isMalformed && !data.IsImplicit())
        return unplaced;

    const std::optional<double> location = data.GetNumber(DicomTag::SliceLocation);
    const std::optional<double> tiltTag = data.GetNumber(DicomTag::GantryTilt);
    info.slicePosition = static_cast<float>(location.value_or(0));
    info.gantryTilt = static_cast<float>(tiltTag.value_or(0));
    info.tiltFromGeometry = false;
    info.orientation = CodeFromPatientOrientation(data.GetText(DicomTag::PatientOrientation));
    DicomPlacement placement;
    if (!location)
        placement = unplaced;
    if (!hasCosines)
        return placement;

    const Vec3d right{cosines[0], cosines[1], cosines[2]};
    const Vec3d down{cosines[3], cosines[4], cosines[5]};
    const Vec3d normal = Cross(right, down);
    const int axis = MainAxis(normal);
    if (normal[axis] == 0)
        return placement;

    info.orientation = CodeFromDirections(right, down, axis, hasCorner);
    // Without the corners, slices are sorted by a location that may run against the slice axis, and with it
    // the sign of the tilt: the user confirms it, as for a tag.
    info.tiltFromGeometry = hasCorner;
    // The planes and the corners say how far and which way the gantry leant; the optional tag and its sign,
    // on which scanners disagree, only confirm them. A magnet has no gantry: its oblique slices follow
    // their normal.
    const bool hasGantry = !data.GetText(DicomTag::Modality).starts_with("MR");
    ImagePlane plane{.right = right,
                     .down = down,
                     .sliceAxis = axis,
                     .location = info.slicePosition,
                     .isPlacedByCorner = hasCorner,
                     .tiltTag = tiltTag,
                     .hasGantry = hasGantry};
    if (hasCorner)
        plane.corner = Vec3d{corner[0], corner[1], corner[2]};
    info.gantryTilt = 0;
    info.slicePosition = static_cast<float>(PositionInSeries(plane, PlaneLean{}));
    placement.plane = plane;
    if (hasCorner)
        placement.refusal.clear();
    return placement;
}

MImageInfo StackDicomImage(const ImagePlane& plane, const PlaneLean& lean, MImageInfo stored)
{
    if (lean.isTransposed) {
        std::swap(stored.width, stored.height);
        std::swap(stored.orientation[0], stored.orientation[1]);
    }
    stored.gantryTilt = static_cast<float>(lean.tilt);
    stored.slicePosition = static_cast<float>(PositionInSeries(plane, lean));
    return stored;
}
