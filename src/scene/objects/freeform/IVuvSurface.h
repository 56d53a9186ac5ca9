#pragma once

#include "fitting/freeform/NurbsSurfaceData.h"
#include "scene/objects/curves/MUvSurface.h"
#include "scene/objects/meshes/IVSTLBased.h"

/// A surface that maps a rectangle of parameters (u, v) into space. It is drawn as a mesh that is refined
/// where the surface bends, and that is never stored.
class IVuvSurface : public IVSTLBased, public MUvSurface {
    M_DECLARE_CLASS(IVuvSurface)

    struct Domain {
        Vec2d min;
        Vec2d max{1, 1};
        /// By axis: the parameter goes round instead of ending.
        std::array<bool, 2> closed{};
    };
    /// Where the pieces of the surface meet, ascending and with both ends; for u and for v.
    using Breaks = std::array<std::vector<double>, 2>;

    [[nodiscard]] virtual Domain GetDomain() const = 0;
    [[nodiscard]] virtual Breaks GetParameterBreaks() const = 0;
    [[nodiscard]] virtual std::optional<NurbsSurfacePoint> EvaluateD1(Vec2d uv) const = 0;
    [[nodiscard]] virtual std::optional<NurbsSurfacePoint> EvaluateD2(Vec2d uv) const = 0;
    /// Not of unit length.
    [[nodiscard]] std::optional<Vec3d> Normal(Vec2d uv) const;

    [[nodiscard]] Vec2d ClampParameters(Vec2d uv, bool wrap) const override;
    [[nodiscard]] Vec2d SnapParameters(Vec2d uv) const override;

    /// The nearest of a grid of samples.
    [[nodiscard]] virtual Vec2d InitialGuess(Vec3d target) const;
    /// The parameters of the nearest point. The tolerance bounds both a distance and the cosine between the
    /// surface and the line to the target. A guess that leads nowhere is replaced by InitialGuess().
    [[nodiscard]] Vec2d ClosestPointNewton(Vec3d target, double tolerance,
                                           std::optional<Vec2d> guess = {}) const;

    void Rebuild(float accuracy) override;
    [[nodiscard]] MRefHandle<IVPar> CreateDefaultPar() const override { return {}; }

protected:
    /// Parameters that differ by less are the same.
    static constexpr double kParameterTolerance = 100 * std::numeric_limits<double>::epsilon();

    /// The first of the nearest among all pairs of these parameters.
    [[nodiscard]] Vec2d FindNearestSample(Vec3d target, const Breaks& samples) const;

private:
    /// True when it has converged or can go no further.
    bool IterateNewton(Vec3d target, double tolerance, Vec2d& uv) const;
};
