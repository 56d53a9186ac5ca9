/*
 * Keeps a sphere as a centre and a radius, from which the mesh, the box, the hit test and the
 * stored data follow. The mesh does not follow a change of the pair by itself: EditProperties()
 * gets there through EditAndRebuild(), which first sets the pair and then calls Rebuild().
 */
#include "scene/objects/solids/IVSphere.h"

#include "core/io/MFileStream.h"
#include "core/object/NameCounters.h"
#include "meshes/solids/MeshSolids.h"

M_REGISTER_PERSISTENT(IVParSphere, "PSPHER", 2, 0, IVParSTLBased);
M_REGISTER_PERSISTENT(IVSphere, "SPHERE", 1, 0, IVSTLBased);

bool IVParSphere::WriteData(MFileStream&) const
{
    return true;
}

bool IVParSphere::ReadData(MFileStream&, MChunkVersion)
{
    return true;
}

IVSphere::IVSphere()
{
    ProposeName({"Sphere %lu", NameCounter::Sphere});
    SetKindMask(DrawPass::Raster | DrawPass::Overlay);
}

void IVSphere::SetGeometry(Vec3f centre, float radius)
{
    m_centre = centre;
    m_radius = radius;
}

void IVSphere::Rebuild(float accuracy)
{
    MeshMakeSphere(BeginMesh(), ToMeshUnits(m_radius), ToMeshUnits(accuracy));
    PlaceMesh({0, 0, 1}, m_centre);
}

bool IVSphere::EditProperties()
{
    return EditAndRebuild(MSphereValues{m_centre, m_radius},
                          [&](const MSphereValues& edited) { SetGeometry(edited.centre, edited.radius); });
}

void IVSphere::CopyFrom(const MDynBase& source)
{
    IVSolid::CopyFrom(source);
    // A source of another class leaves the centre and the radius as they are.
    if (const auto* other = source.DynCast<IVSphere>())
        SetGeometry(other->m_centre, other->m_radius);
}

Box3f IVSphere::GetBox3D() const
{
    const Vec3f reach{m_radius, m_radius, m_radius};
    return {m_centre - reach, m_centre + reach};
}

void IVSphere::ApplyTransform(const MTransform& transform)
{
    // The scale is the length of the first matrix column, so scaling by 2 turns radius 3 into 6.
    SetGeometry(transform.Apply(m_centre), m_radius * GetScale(transform));
    IVSolid::ApplyTransform(transform);
}

int IVSphere::HitTest(const MMouseEvent& event)
{
    return HitNearSurface(event, [&](Vec3f point) { return Length(point - m_centre) - m_radius; });
}

bool IVSphere::WriteData(MFileStream& stream) const
{
    return stream.WriteValues(m_centre, m_radius);
}

bool IVSphere::ReadData(MFileStream& stream, MChunkVersion)
{
    // A NaN or an infinity makes the read fail, though the members have been passed to the stream
    // by then.
    return stream.ReadValues(m_centre, m_radius) && IsFinite(m_centre) && std::isfinite(m_radius);
}
