#pragma once

#include "scene/objects/freeform/IVuvSurface.h"

class IVParNurbsSurface : public IVParSTLBased {
    M_DECLARE_CLASS(IVParNurbsSurface)

    IVParNurbsSurface() { faces.flags |= MFaceStyle::kTwoSided; }
};

/// A free-form surface. Its file holds the definition only, without name or colour.
class IVNurbsSurface : public IVuvSurface {
    M_DECLARE_PERSISTENT(IVNurbsSurface)

    IVNurbsSurface();

    /// There are no triangles until the next Rebuild().
    void SetSurface(NurbsSurfaceData surface) { m_surface = std::move(surface); }
    [[nodiscard]] const NurbsSurfaceData& GetSurface() const { return m_surface; }

    [[nodiscard]] Domain GetDomain() const override;
    [[nodiscard]] Breaks GetParameterBreaks() const override;
    [[nodiscard]] std::optional<Vec3d> EvaluatePoint(Vec2d uv) const override
    {
        return m_surface.Evaluate(uv);
    }
    [[nodiscard]] std::optional<NurbsSurfacePoint> EvaluateD1(Vec2d uv) const override
    {
        return m_surface.EvaluateD1(uv);
    }
    [[nodiscard]] std::optional<NurbsSurfacePoint> EvaluateD2(Vec2d uv) const override
    {
        return m_surface.EvaluateD2(uv);
    }
    /// Samples every piece of the surface.
    [[nodiscard]] Vec2d InitialGuess(Vec3d target) const override;

    /// Only shows the definition, and so is always false.
    bool EditProperties() override;
    void CopyFrom(const MDynBase& source) override;
    [[nodiscard]] Box3f GetBox3D() const override;
    /// A surface that has suppliers stays where it is.
    void ApplyTransform(const MTransform& transform) override;
    [[nodiscard]] MRefHandle<IVPar> CreateDefaultPar() const override { return MakeRef<IVParNurbsSurface>(); }

private:
    NurbsSurfaceData m_surface;
};
