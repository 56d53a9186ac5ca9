#include "import/dicom/DicomGeometry.h"

#include "core/geometry/Vec.h"
#include "imaging/Orientation.h"
#include "imaging/files/MImageInfo.h"
#include "import/dicom/MDicomDataSet.h"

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

/// The third letter stays open unless a right-handed completion would mirror the patient.
std::string CodeFromDirections(Vec3d right, Vec3d down, int sliceAxis)
{
    std::string code{StartSideOf(right), StartSideOf(down), MOrientationCode::kUnknown};
    MOrientationCode completed(code);
    CompleteOrientation(completed);
    if (completed[2] != kStartSides[sliceAxis])
        code[2] = kStartSides[sliceAxis];
    return code;
}

} // namespace

bool ReadDicomPlacement(const MDicomDataSet& data, MImageInfo& info)
{
    const std::vector<double> corner = data.GetNumbers(DicomTag::ImagePosition);
    const std::vector<double> cosines = data.GetNumbers(DicomTag::ImageOrientation);
    const bool hasCorner = corner.size() == 3;
    const bool hasCosines = cosines.size() == 6;
    const bool isMalformed = (data.Has(DicomTag::ImagePosition) && !hasCorner)
                             || (data.Has(DicomTag::ImageOrientation) && !hasCosines);
    if (isMalformed && !data.IsImplicit())
        return false;

    const std::optional<double> location = data.GetNumber(DicomTag::SliceLocation);
    info.slicePosition = static_cast<float>(location.value_or(0));
    info.gantryTilt = static_cast<float>(data.GetNumber(DicomTag::GantryTilt).value_or(0));
    info.orientation = CodeFromPatientOrientation(data.GetText(DicomTag::PatientOrientation));
    if (!hasCosines)
        return location.has_value();

    const Vec3d right{cosines[0], cosines[1], cosines[2]};
    const Vec3d down{cosines[3], cosines[4], cosines[5]};
    const Vec3d normal = Cross(right, down);
    const int axis = MainAxis(normal);
    if (normal[axis] == 0)
        return location.has_value();
    info.orientation = CodeFromDirections(right, down, axis);

    // Scanners disagree on the sign. Ours is positive when the lower rows lie further along the slice axis.
    if (info.gantryTilt != 0 && down[axis] != 0)
        info.gantryTilt = std::copysign(info.gantryTilt, static_cast<float>(down[axis]));
    if (!hasCorner)
        return location.has_value();

    // Tilted slices are placed along the table; any others along their own normal.
    const double alongNormal = Dot(Vec3d{corner[0], corner[1], corner[2]}, Normalized(normal));
    const double rising = normal[axis] > 0 ? alongNormal : -alongNormal;
    info.slicePosition = static_cast<float>(info.gantryTilt != 0 ? corner[axis] : rising);
    return true;
}
