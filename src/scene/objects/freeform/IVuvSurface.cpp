/*
 * Finds the parameters of the surface point nearest to a target, and triangulates the surface,
 * from the domain and the evaluation that a derived class supplies. ClosestPointNewton() starts
 * from the caller's guess or from the best of a grid of samples, IterateNewton() improves that in
 * place, and ClampParameters() brings each new position back into the domain.
 */
#include "scene/objects/freeform/IVuvSurface.h"

#include "core/geometry/Algebra.h"
#include "scene/objects/GuardedMath.h"
#include "scene/objects/freeform/Tessellation.h"

M_REGISTER_CLASS(IVuvSurface, IVSTLBased);

namespace {

/// The step that takes the gradient of the squared distance to zero; nothing when there is none.
std::optional<Vec2d> NewtonStep(const NurbsSurfacePoint& at, Vec3d offset, Vec2d descent)
{
    // These are half the second derivatives of the squared distance, with the offset running from
    // target to surface. The offset terms carry the curvature and vanish when the target lies on
    // the surface.
    const double uu = DotProduct3D(at.du, at.du) + DotProduct3D(offset, at.duu);
    const double uv = DotProduct3D(at.du, at.dv) + DotProduct3D(offset, at.duv);
    const double vv = DotProduct3D(at.dv, at.dv) + DotProduct3D(offset, at.dvv);
    return Solve2x2(uu, uv, vv, descent);
}

} // namespace

std::optional<Vec3d> IVuvSurface::Normal(Vec2d uv) const
{
    const auto at = EvaluateD1(uv);
    // Not of unit length, and zero where the two derivatives are parallel.
    return at ? std::optional(Cross(at->du, at->dv)) : std::nullopt;
}

Vec2d IVuvSurface::ClampParameters(Vec2d uv, bool wrap) const
{
    const Domain domain = GetDomain();
    for (const int axis : {0, 1}) {
        const double length = domain.max[axis] - domain.min[axis];
        // In a closed domain from 0 to 2, 5 becomes 5 - 2 * 2 = 1 and -0.5 becomes 1.5. A value
        // exactly at the maximum stays there instead of jumping to the minimum.
        if (wrap && domain.closed[axis] && length > 0
            && (uv[axis] < domain.min[axis] || uv[axis] > domain.max[axis]))
            uv[axis] -= length * std::floor((uv[axis] - domain.min[axis]) / length);
        uv[axis] = std::min(std::max(uv[axis], domain.min[axis]), domain.max[axis]);
    }
    return uv;
}

Vec2d IVuvSurface::SnapParameters(Vec2d uv) const
{
    const Domain domain = GetDomain();
    for (const int axis : {0, 1}) {
        for (const double bound : {domain.min[axis], domain.max[axis]}) {
            if (std::abs(uv[axis] - bound) < kParameterTolerance)
                uv[axis] = bound;
        }
    }
    return uv;
}

Vec2d IVuvSurface::FindNearestSample(Vec3d target, const Breaks& samples) const
{
    // This corner is the answer when no sample can be evaluated.
    Vec2d nearest = GetDomain().min;
    double least = kLargestDouble;
    for (const double u : samples[0]) {
        for (const double v : samples[1]) {
            const auto point = EvaluatePoint({u, v});
            if (point && Length(*point - target) < least) {
                least = Length(*point - target);
                nearest = {u, v};
            }
        }
    }
    return nearest;
}

Vec2d IVuvSurface::InitialGuess(Vec3d target) const
{
    constexpr int kCells = 20;
    const Domain domain = GetDomain();
    Breaks centres;
    for (const int axis : {0, 1}) {
        // The lerp runs from max to min, so for a domain from 0 to 1 the centres go from 0.975
        // down to 0.025. FindNearestSample() keeps the first of equally near samples.
        for (int cell = 0; cell < kCells; ++cell)
            centres[axis].push_back(std::lerp(domain.max[axis], domain.min[axis], (cell + 0.5) / kCells));
    }
    return FindNearestSample(target, centres);
}

Vec2d IVuvSurface::ClosestPointNewton(Vec3d target, double tolerance, std::optional<Vec2d> guess) const
{
    Vec2d uv = guess ? *guess : InitialGuess(target);
    // A guess that fails is dropped for one fresh search from InitialGuess(). If that fails too,
    // its last position is still returned, so a result does not prove convergence.
    if (!IterateNewton(target, tolerance, uv) && guess)
        return ClosestPointNewton(target, tolerance);
    return ClampParameters(uv, true);
}

bool IVuvSurface::IterateNewton(Vec3d target, double tolerance, Vec2d& uv) const
{
    constexpr int kMostIterations = 30;
    constexpr double kSmallStep = 0.6;

    Vec2d previous = uv;
    Vec2d descent;
    double retreat = 1;
    // Only points that evaluate count as iterations; the retreats between them are bounded by the
    // halving of `retreat`.
    for (int iteration = 0; iteration < kMostIterations;) {
        const auto at = EvaluateD2(uv);
        const Vec3d offset = at ? at->point - target : Vec3d{};
        const double distance = at && IsFinite(offset) ? Length3D(offset) : kLargestDouble;
        if (distance < tolerance)
            return true;
        if (distance == kLargestDouble) {
            // The step has run away: go downhill from the point before it instead, ever less far.
            if (retreat <= std::numeric_limits<double>::epsilon())
                return false;
            // Tries the whole descent, then a half, a quarter and so on, from the last point that
            // could be evaluated.
            uv = ClampParameters(previous + descent * std::exchange(retreat, retreat / 2), true);
            continue;
        }

        ++iteration;
        previous = uv;
        retreat = 1;
        descent = {-DotProduct3D(offset, at->du), -DotProduct3D(offset, at->dv)};
        // Compares the cosine between the offset and each derivative with the tolerance, which is
        // used as a length elsewhere in this loop. Being strict, the test does not take a zero
        // derivative for square.
        const bool square = std::abs(descent.x) < tolerance * distance * Length3D(at->du)
                            && std::abs(descent.y) < tolerance * distance * Length3D(at->dv);
        const std::optional<Vec2d> step = NewtonStep(*at, offset, descent);
        // Having no step to take also counts as finished, so the caller does not start over.
        if (square || !step)
            return true;
        uv = ClampParameters(uv + *step, true);
        // Measures the move left after clamping, so a point held at a border of the domain ends
        // the search here. A tolerance of 0.01 gives a limit of 0.006.
        if (Length3D(at->du * (uv.x - previous.x) + at->dv * (uv.y - previous.y)) < kSmallStep * tolerance)
            return true;
    }
    return false;
}

void IVuvSurface::Rebuild(float accuracy)
{
    SyncMemberAxes();
    // The breaks are fetched anew each time, so the triangles follow the current definition.
    Tessellate(*this, GetParameterBreaks(), accuracy, GetMesh());
}
