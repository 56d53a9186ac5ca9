#include "import/dicom/DicomGeometry.h"

#include "core/geometry/Vec.h"
#include "imaging/Orientation.h"
#include "imaging/files/MImageInfo.h"
#include "import/dicom/MDicomDataSet.h"
#include "import/readers/ReaderLines.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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

/// Sines below this are rounding in the cosines, not a tilt: 0.006 degrees.
constexpr double kLeastTiltSine = 1e-4;
/// Tags are often rounded to whole degrees; a larger difference is worth a line.
constexpr double kTiltTagTolerance = 0.5;

bool Leans(Vec3d direction, int sliceAxis)
{
    return std::abs(Normalized(direction)[sliceAxis]) >= kLeastTiltSine;
}

/// The angle between the image plane and the plane across the table, in degrees, positive when the lower rows
/// lie further along the slice axis.
double TiltOfPlane(Vec3d down, int sliceAxis)
{
    const double sine = Normalized(down)[sliceAxis];
    return Leans(down, sliceAxis) ? std::asin(std::clamp(sine, -1.0, 1.0)) * 180 / std::numbers::pi : 0;
}

/// The tag and the plane use one sign: the tag's sign is what a series without a plane is corrected by.
void ReportTiltTag(const std::optional<double>& tag, double tilt)
{
    if (tag && std::abs(*tag - tilt) > kTiltTagTolerance)
        ReaderStatusPrintf(
            "The gantry tilt tag gives %.2f degrees, but the image plane is tilted by %.2f degrees: the "
            "image plane is used.",
            *tag, tilt);
}

} // namespace

DicomPlacement ReadDicomPlacement(const MDicomDataSet& data, MImageInfo& info)
{
    const DicomPlacement unplaced{.refusal = "has no valid position"};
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

    Vec3d right{cosines[0], cosines[1], cosines[2]};
    Vec3d down{cosines[3], cosines[4], cosines[5]};
    const Vec3d normal = Cross(right, down);
    const int axis = MainAxis(normal);
    if (normal[axis] == 0)
        return placement;

    // The plane itself says how far and which way the gantry leant; the optional tag and its sign, on which
    // scanners disagree, only confirm it. A magnet has no gantry: its oblique slices follow their normal.
    const bool hasGantry = !data.GetText(DicomTag::Modality).starts_with("MR");
    if (hasGantry && Leans(right, axis)) {
        // The tilt correction moves rows, so a lean must run down the columns.
        if (Leans(down, axis))
            return {.refusal = "leans along its rows and its columns at once, which no gantry tilt gives"};
        std::swap(right, down);
        std::swap(info.width, info.height);
        placement.isTransposed = true;
    }
    info.orientation = CodeFromDirections(right, down, axis, hasCorner);
    const double tilt = hasGantry ? TiltOfPlane(down, axis) : 0;
    ReportTiltTag(tiltTag, tilt);
    info.gantryTilt = static_cast<float>(tilt);
    info.tiltFromGeometry = true;
    if (!hasCorner)
        return placement;

    // Tilted slices are placed along the table; any others along their own normal.
    const double alongNormal = Dot(Vec3d{corner[0], corner[1], corner[2]}, Normalized(normal));
    const double rising = normal[axis] > 0 ? alongNormal : -alongNormal;
    info.slicePosition = static_cast<float>(info.gantryTilt != 0 ? corner[axis] : rising);
    return {.isTransposed = placement.isTransposed};
}
