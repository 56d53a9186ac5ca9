#pragma once

#include "scene/base/IVObject.h"
#include "scene/parameters/IVParBaseLine.h"
#include "scene/parameters/IVParTriangle.h"

#include <array>

class IVParSTLDump : public IVParTriangle, public IVParBaseLine {
    M_DECLARE_CLASS(IVParSTLDump)
};

/// A plain list of triangles, drawn in the 3D view only and never stored.
class IVSTLDump : public IVObject {
    M_DECLARE_CLASS(IVSTLDump)

    struct Facet {
        std::array<Vec3f, 3> corners;
        Vec3f normal;
    };

    IVSTLDump() { SetKindMask(DrawPass::Raster); }

    /// The bounds stay as they are given, also under a transform.
    void SetFacets(std::vector<Facet> facets, const Box3i& bounds);

    [[nodiscard]] Box3f GetBox3D() const override;
    void ApplyTransform(const MTransform& transform) override;
    [[nodiscard]] MRefHandle<IVPar> CreateDefaultPar() const override { return MakeRef<IVParSTLDump>(); }
    bool Draw(IVEngine& engine, IVPar* par) override;

private:
    std::vector<Facet> m_facets;
    Box3i m_bounds;
};
