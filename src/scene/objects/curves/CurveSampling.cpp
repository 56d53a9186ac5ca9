/*
 * Chooses the parameters at which a curve is sampled and cuts the resulting polyline with an
 * axis-aligned plane. Refinement adds midpoints in passes until a pass adds none, and the removal
 * of coincident points then thins out the result. Both evaluate the curve through the function
 * they are given and keep the first and the last parameter.
 */
#include "scene/objects/curves/CurveSampling.h"

#include "scene/objects/GuardedMath.h"

namespace {

// Takes the distance by Pythagoras; the absolute value keeps a tiny negative rounding error out of
// the root. A chord without length gives 0, so an interval whose ends coincide is never halved and
// the caller has to break it first.
double DistanceFromChord(Vec3d from, Vec3d to, Vec3d point)
{
    const Vec3d chord = Subtract3D(to, from);
    const double length = Length3D(chord);
    if (length <= kTinyDouble)
        return 0;
    const Vec3d offset = Subtract3D(point, from);
    const double along = DotProduct3D(offset, chord) / length;
    return std::sqrt(std::abs(DotProduct3D(offset, offset) - along * along));
}

std::vector<double> HalveCoarseIntervals(const std::vector<double>& parameters, const CurveFunction& curve,
                                         double tolerance)
{
    std::vector<double> finer{parameters.front()};
    Vec3d from = curve(parameters.front());
    for (size_t i = 1; i < parameters.size(); ++i) {
        const Vec3d to = curve(parameters[i]);
        const double middle = (parameters[i - 1] + parameters[i]) / 2;
        if (DistanceFromChord(from, to, curve(middle)) > tolerance)
            finer.push_back(middle);
        finer.push_back(parameters[i]);
        from = to;
    }
    return finer;
}

// Magnitudes above the limit count as apart, before their squares could overflow.
bool Coincide(Vec3f a, Vec3f b)
{
    const float magnitude = LargestMagnitude(a, b);
    return magnitude < kTinyFloat
           || (magnitude <= kHugeFloat && std::sqrt(DistanceSquared3D(a, b)) < kTinyFloat);
}

} // namespace

void RefineParameters(std::vector<double>& parameters, const CurveFunction& curve, double tolerance)
{
    // The limit is tested before a pass, which can nearly double the count: 99,999 parameters may
    // still become 199,997.
    while (parameters.size() > 1 && std::ssize(parameters) < kMostCurveSamples) {
        std::vector<double> finer = HalveCoarseIntervals(parameters, curve, tolerance);
        if (finer.size() == parameters.size())
            return;
        parameters = std::move(finer);
    }
}

void RemoveCoincidentParameters(std::vector<double>& parameters, const CurveFunction& curve)
{
    if (parameters.size() <= 2)
        return;
    const auto pointAt = [&](double parameter) { return curve(parameter).As<float>(); };

    std::vector<double> kept{parameters.front()};
    Vec3f previous = pointAt(parameters.front());
    for (size_t i = 1; i + 1 < parameters.size(); ++i) {
        const Vec3f point = pointAt(parameters[i]);
        if (!Coincide(previous, point))
            kept.push_back(parameters[i]);
        // Moves on even past a dropped point, so each point is compared with its direct neighbour.
        previous = point;
    }
    // The end has to stay, so the inner parameter before it gives way. The size test protects the
    // start.
    if (kept.size() > 1 && Coincide(previous, pointAt(parameters.back())))
        kept.pop_back();
    kept.push_back(parameters.back());
    parameters = std::move(kept);
}

MPolylineCut CutPolyline(std::span<const Vec3f> points, int axis, float value, float tolerance)
{
    const auto inPlane = [&](Vec3f point) { return std::abs(point[axis] - value) < tolerance; };
    MPolylineCut cut;
    for (size_t i = 1; i < points.size(); ++i) {
        const Vec3f from = points[i - 1];
        const Vec3f to = points[i];
        if (inPlane(from) && inPlane(to)) {
            cut.segments.emplace_back(from, to);
        } else if (!inPlane(from) && !inPlane(to) && (from[axis] >= value) != (to[axis] >= value)) {
            // Going from 2 to 6 with the plane at 3, the share is 1 / 4. The ends lie on different
            // sides, so the divisor is not zero.
            const float share = (value - from[axis]) / (to[axis] - from[axis]);
            Vec3f crossing = from * (1 - share) + to * share;
            // Removes the rounding of the interpolation, so the crossing lies exactly in the
            // plane.
            crossing[axis] = value;
            cut.crossings.push_back(crossing);
        }
    }
    return cut;
}
