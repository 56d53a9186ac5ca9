#include "import/readers/PlaneLean.h"

#include "imaging/pixels/MImageBuffer.h"
#include "import/readers/ReaderLines.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

/// Sines below this are rounding in the cosines, not a tilt: 0.006 degrees.
constexpr double kLeastTiltSine = 1e-4;
/// Tags are often rounded to whole degrees; a larger difference is worth a line.
constexpr double kTiltTagTolerance = 0.5;

bool Leans(Vec3d direction, int sliceAxis)
{
    return std::abs(Normalized(direction)[sliceAxis]) >= kLeastTiltSine;
}

} // namespace

PlaneLean LeanOfPlane(Vec3d right, Vec3d down, int sliceAxis)
{
    PlaneLean lean;
    if (Leans(right, sliceAxis)) {
        if (Leans(down, sliceAxis))
            return {.refusal = "its image plane leans along its rows and its columns at once, which no "
                               "gantry tilt gives"};
        lean.isTransposed = true;
        std::swap(right, down);
    }
    if (Leans(down, sliceAxis)) {
        const double sine = std::clamp(Normalized(down)[sliceAxis], -1.0, 1.0);
        lean.tilt = std::asin(sine) * 180 / std::numbers::pi;
    }
    return lean;
}

void ReportTiltTag(const std::optional<double>& tag, double planeTilt)
{
    if (tag && std::abs(*tag - planeTilt) > kTiltTagTolerance)
        ReaderStatusPrintf(
            "The gantry tilt tag gives %.2f degrees, but the image plane is tilted by %.2f degrees: the "
            "image plane is used.",
            *tag, planeTilt);
}

bool ReadTransposed(MImageBuffer16& image, const std::function<bool(MImageBuffer16& stored)>& readStored)
{
    MImageBuffer16 stored(image.GetColumns(), image.GetRows());
    if (!readStored(stored))
        return false;
    for (int row = 0; row < image.GetRows(); ++row) {
        for (int column = 0; column < image.GetColumns(); ++column)
            image.At(column, row) = stored.At(row, column);
    }
    return true;
}
