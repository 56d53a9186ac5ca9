#include "import/readers/PlaneLean.h"

#include "core/text/Format.h"
#include "imaging/pixels/MImageBuffer.h"
#include "import/readers/MImageReader.h"
#include "import/readers/ReaderLines.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

/// A shear that moves the last slice by less than this many pixels against the first is rounding in the
/// directions or the positions, not a lean.
constexpr double kLeastShearPixels = 0.1;
/// Tags are often rounded to whole degrees; a larger difference is worth a line.
constexpr double kTiltTagTolerance = 0.5;
/// A step direction this close to the slice axis runs along the table, whose coordinate is the position.
constexpr double kAlongTheAxis = 1e-9;
/// No gantry tilts further, and slices that are sheared further move more within their planes than from
/// one plane to the next. The slice axis is the one along which the normal runs most, so a plane alone
/// never leans further either.
constexpr double kSteepestTilt = 45;

double Degrees(double sine, double cosine)
{
    return std::atan2(sine, cosine) * 180 / std::numbers::pi;
}

/// Which way a stack is sheared, from how far its last slice lies from its first along the rows and
/// along the columns, in millimetres. The tilt is left to the caller.
PlaneLean DirectionOfShear(double alongRows, double alongColumns, double pixelSize, const char* refusal)
{
    const double least = kLeastShearPixels * pixelSize;
    const bool rowsShear = std::abs(alongRows) >= least;
    if (rowsShear && std::abs(alongColumns) >= least)
        return {.refusal = refusal};
    return {.isTransposed = rowsShear};
}

bool IsSheared(const PlaneLean& lean, double alongRows, double alongColumns, double pixelSize)
{
    return std::abs(lean.isTransposed ? alongRows : alongColumns) >= kLeastShearPixels * pixelSize;
}

/// The corners differ: the whole step from the first slice to the last decides, turned so that it runs up
/// the slice axis (or, for slices that their location sorts, up the location).
PlaneLean LeanOfSteps(std::span<const ImagePlane> planes, double pixelSize)
{
    const ImagePlane& plane = planes.front();
    const Vec3d right = Normalized(plane.right);
    const Vec3d down = Normalized(plane.down);
    const Vec3d normal = Normalized(Cross(plane.right, plane.down));
    const auto [first, last] = std::ranges::minmax(planes, {}, [&](const ImagePlane& image) {
        return image.isPlacedByCorner ? Dot(*image.corner, normal) : image.location;
    });
    Vec3d step = *last.corner - *first.corner;
    if (plane.isPlacedByCorner && step[plane.sliceAxis] < 0)
        step = -step;
    const double alongRows = Dot(step, right);
    const double alongColumns = Dot(step, down);
    const double alongNormal = Dot(step, normal);
    PlaneLean lean = DirectionOfShear(alongRows, alongColumns, pixelSize,
                                      "its slices step along their rows and their columns at once, which no "
                                      "gantry tilt gives");
    if (!lean.refusal.empty())
        return lean;
    if (!IsSheared(lean, alongRows, alongColumns, pixelSize)) {
        lean.along = alongNormal < 0 ? -normal : normal;
        return lean;
    }
    // The step's share across the shear is rounding; the rest runs along the normal and the shear.
    const Vec3d sheared = lean.isTransposed ? right : down;
    const double shear = lean.isTransposed ? alongRows : alongColumns;
    lean.tilt = Degrees(shear, std::abs(alongNormal));
    if (std::abs(lean.tilt) > kSteepestTilt)
        return {.refusal = Sprintf("its slices step further within their planes than from one plane to the "
                                   "next, by %.2f degrees, which no gantry tilt gives",
                                   lean.tilt)};
    lean.along = Normalized(sheared * shear + normal * alongNormal);
    return lean;
}

/// How far apart the corners lie along the normal of the first plane, in millimetres.
double DepthOfCorners(std::span<const ImagePlane> planes)
{
    const Vec3d normal = Normalized(Cross(planes.front().right, planes.front().down));
    std::vector<double> along;
    for (const ImagePlane& plane : planes)
        along.push_back(Dot(*plane.corner, normal));
    const auto [lowest, highest] = std::ranges::minmax(along);
    return highest - lowest;
}

} // namespace

PlaneLean LeanOfPlane(Vec3d right, Vec3d down, int sliceAxis, double depth, double pixelSize)
{
    const double rowSine = std::clamp(Normalized(right)[sliceAxis], -1.0, 1.0);
    const double columnSine = std::clamp(Normalized(down)[sliceAxis], -1.0, 1.0);
    // As the slices of a gantry step along the table, by `depth` from the first to the last.
    const double alongRows = rowSine * depth;
    const double alongColumns = columnSine * depth;
    PlaneLean lean =
        DirectionOfShear(alongRows, alongColumns, pixelSize,
                         "its image plane leans along its rows and its columns at once, which no "
                         "gantry tilt gives");
    if (lean.refusal.empty() && IsSheared(lean, alongRows, alongColumns, pixelSize))
        lean.tilt = std::asin(lean.isTransposed ? rowSine : columnSine) * 180 / std::numbers::pi;
    return lean;
}

PlaneLean LeanOfSeries(std::span<const ImagePlane> planes, const MImageInfo& image)
{
    if (planes.empty())
        return {};
    const double pixelSize = image.pixelSize;
    const double least = kLeastShearPixels * pixelSize;
    const ImagePlane& plane = planes.front();
    const auto [lowest, highest] = std::ranges::minmax(planes, {}, &ImagePlane::location);
    const double locationDepth = highest.location - lowest.location;
    const bool hasCorners =
        std::ranges::all_of(planes, [](const ImagePlane& each) { return each.corner.has_value(); });
    // Corners that differ only within the plane, as those of one slice reconstructed with its field of view
    // moved, place the images at one place: a step that does not cross the planes shears nothing.
    const bool isStepped = hasCorners && DepthOfCorners(planes) >= least;
    if (hasCorners && !isStepped && plane.isPlacedByCorner && locationDepth >= least)
        return {.refusal = Sprintf("the Image Positions of its slices put them all at one place, while their "
                                   "Slice Locations lie %.2f mm apart, so that they cannot be told apart",
                                   locationDepth)};
    // A magnet has no gantry: its slices lie along their normal, however their plane leans.
    if (!plane.hasGantry)
        return {};
    if (isStepped)
        return LeanOfSteps(planes, pixelSize);
    const bool hasDepth = highest.location > lowest.location;
    const double depth = hasDepth ? locationDepth : std::max(image.width, image.height) * pixelSize;
    PlaneLean lean = LeanOfPlane(plane.right, plane.down, plane.sliceAxis, depth, pixelSize);
    if (!lean.refusal.empty() && !hasDepth) {
        // Only a reformat gives such a plane, and a stack of reformatted slices steps along its normal: so
        // do these, as stored and untilted.
        const Vec3d normal = Normalized(Cross(plane.right, plane.down));
        lean = {.along = normal[plane.sliceAxis] < 0 ? -normal : normal, .isReformat = true};
    }
    if (hasCorners)
        lean.oneCorner = plane.corner;
    return lean;
}

double PositionInSeries(const ImagePlane& plane, const PlaneLean& lean)
{
    if (!plane.corner || !plane.isPlacedByCorner)
        return plane.location;
    const Vec3d corner = lean.oneCorner.value_or(*plane.corner);
    const int axis = plane.sliceAxis;
    // Without steps to follow, tilted slices lie along the table and others along their own normal.
    const Vec3d normal = Normalized(Cross(plane.right, plane.down));
    Vec3d along = normal[axis] > 0 ? normal : -normal;
    if (lean.along)
        along = *lean.along;
    else if (lean.tilt != 0)
        return corner[axis];
    // The steps of a table keep the corner's coordinate as it stands.
    if (lean.tilt != 0 && std::abs(std::abs(along[axis]) - 1) < kAlongTheAxis)
        return along[axis] > 0 ? corner[axis] : -corner[axis];
    return Dot(corner, along);
}

std::string StackSeries(std::span<MImageReader* const> readers)
{
    std::vector<ImagePlane> planes;
    std::vector<MImageReader*> placed;
    for (MImageReader* reader : readers) {
        if (const ImagePlane* plane = reader ? reader->GetImagePlane() : nullptr) {
            planes.push_back(*plane);
            placed.push_back(reader);
        }
    }
    if (planes.empty())
        return {};
    const PlaneLean lean = LeanOfSeries(planes, placed.front()->GetImageInfo());
    if (!lean.refusal.empty())
        return lean.refusal;
    for (MImageReader* reader : placed)
        reader->TakeSeriesLean(lean);
    if (lean.isReformat)
        ReaderStatusPrintf("The image plane leans along its rows and its columns at once, which only a "
                           "reformat gives: %s read as stored, without a gantry tilt.",
                           placed.size() == 1 ? "the image is" : "the images are");
    // A plane that its reader leaves to the tag, as the ACR-NEMA reader leaves one across the table,
    // disagrees with nothing; nor does an image without a gantry.
    const ImagePlane& plane = planes.front();
    if (plane.hasGantry && (lean.tilt != 0 || lean.along || !plane.isTagKeptAcross))
        ReportTiltTag(plane.tiltTag, lean.tilt);
    return {};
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
