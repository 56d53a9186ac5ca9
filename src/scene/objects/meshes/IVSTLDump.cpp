/*
 * Keeps triangles with the normals and bounds that the caller gives for them, and hands them one
 * after another to the engine's rasteriser without working anything out anew.
 */
#include "scene/objects/meshes/IVSTLDump.h"

#include "scene/engine/IVEngine.h"

M_REGISTER_CLASS(IVParSTLDump, IVParTriangle, IVParBaseLine);
M_REGISTER_CLASS(IVSTLDump, IVObject);

void IVSTLDump::SetFacets(std::vector<Facet> facets, const Box3i& bounds)
{
    m_facets = std::move(facets);
    m_bounds = bounds;
}

Box3f IVSTLDump::GetBox3D() const
{
    return {m_bounds.min.As<float>(), m_bounds.max.As<float>()};
}

void IVSTLDump::ApplyTransform(const MTransform& transform)
{
    // Normals turn with the corners but leave out the scale, so that enlarging the model does not
    // lengthen them.
    const MTransform rotation = transform.CopyWithoutScale();
    for (Facet& facet : m_facets) {
        for (Vec3f& corner : facet.corners)
            corner = transform.Apply(corner);
        facet.normal = rotation.ApplyToDirection(facet.normal);
    }
}

bool IVSTLDump::Draw(IVEngine& engine, IVPar* par)
{
    if (par)
        engine.SetParameter(*par);
    for (const auto& [corners, normal] : m_facets)
        engine.RasterTriangle(corners[0], corners[1], corners[2], normal);
    return true;
}
