/*
 * Holds the array work shared by the free-form curve and surface. The point functions walk a flat
 * span in groups of kControlPointSize and ignore an incomplete last group.
 */
#include "scene/objects/freeform/ControlPoints.h"

#include "core/io/MFileStream.h"
#include "fitting/freeform/NurbsCurveData.h"

std::vector<double> GetKnotBreaks(std::span<const double> knots, double start, double end, double tolerance)
{
    std::vector<double> breaks{start};
    for (const double knot : knots) {
        // Knots 0, 0, 1, 1, 3 with start 0, end 2 and tolerance 0 give 0, 1, 2: repeats are
        // dropped, and 3 is cut back to the end, after which nothing is added.
        if (breaks.back() < end && knot > breaks.back() + tolerance)
            breaks.push_back(std::min(knot, end));
    }
    return breaks;
}

Box3f GetControlBox(std::span<const double> points)
{
    Box3f box;
    for (; points.size() >= kControlPointSize; points = points.subspan(kControlPointSize)) {
        // A point of zero weight has no finite position to add.
        if (points[3] != 0)
            box.Add((Vec3d{points[0], points[1], points[2]} / points[3]).As<float>());
    }
    return box;
}

void TransformControlPoints(std::span<double> points, const MTransform& transform)
{
    for (; points.size() >= kControlPointSize; points = points.subspan(kControlPointSize)) {
        const Vec3d weighted{points[0], points[1], points[2]};
        // The translation is scaled by the weight to survive the later division: x = 3 with w = 2
        // is stored as 6, and a move by 1 gives 8, which is 4.
        for (const int axis : {0, 1, 2})
            points[axis] = Dot(transform.GetLinear()[axis].As<double>(), weighted)
                           + transform.GetTranslation()[axis] * points[3];
    }
}

bool ReadFiniteDoubles(MFileStream& stream, std::vector<double>& values, int64_t count)
{
    // NaN fails this comparison too.
    return stream.ReadRecordArray(values, count)
           && std::all_of(values.begin(), values.end(),
                          [](double value) { return std::abs(value) <= kLargestFloat; });
}
