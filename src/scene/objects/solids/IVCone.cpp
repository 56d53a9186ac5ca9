/*
 * Describes a truncated cone by two end faces and builds its mesh from them. The ends are the
 * source: editing, copying, transforming and reading change them, and Rebuild() makes the mesh
 * anew from their distance and radii.
 */
#include "scene/objects/solids/IVCone.h"

#include "core/io/MFileStream.h"
#include "core/object/NameCounters.h"
#include "meshes/solids/MeshSolids.h"

M_REGISTER_PERSISTENT(IVParCone, "PCONE", 2, 0, IVParSTLBased);
M_REGISTER_PERSISTENT(IVCone, "CONE", 1, 0, IVSTLBased);

bool IVParCone::WriteData(MFileStream&) const
{
    return true;
}

bool IVParCone::ReadData(MFileStream&, MChunkVersion)
{
    return true;
}

IVCone::IVCone()
{
    ProposeName({"Cone %lu", NameCounter::Cone});
    SetKindMask(DrawPass::None);
}

void IVCone::SetGeometry(End start, End end)
{
    m_start = start;
    m_end = end;
}

void IVCone::Rebuild(float accuracy)
{
    const Vec3f axis = m_end.centre - m_start.centre;
    MeshMakeCylinderByTolerance(BeginMesh(), ToMeshUnits(m_start.radius), ToMeshUnits(m_end.radius),
                                ToMeshUnits(Length(axis)), ToMeshUnits(accuracy));
    // The mesh is placed by its middle, halfway between the centres: ends at z 0 and z 10 put it
    // at z 5.
    PlaceMesh(axis, m_start.centre + axis / 2.0f);
}

bool IVCone::EditProperties()
{
    const MConeValues values{m_start.centre, m_end.centre, Normalized(m_end.centre - m_start.centre),
                             m_start.radius, m_end.radius};
    // Only the centres and radii are taken back; the direction in the values follows from the
    // centres.
    return EditAndRebuild(values, [&](const MConeValues& edited) {
        SetGeometry({edited.start, edited.startRadius}, {edited.end, edited.endRadius});
    });
}

void IVCone::CopyFrom(const MDynBase& source)
{
    IVSolid::CopyFrom(source);
    if (const auto* other = source.DynCast<IVCone>())
        SetGeometry(other->m_start, other->m_end);
}

void IVCone::ApplyTransform(const MTransform& transform)
{
    // The ends must follow the transform too, or the next Rebuild() would return the cone to its
    // former place and size.
    for (End* end : {&m_start, &m_end})
        *end = {transform.Apply(end->centre), end->radius * GetScale(transform)};
    IVSolid::ApplyTransform(transform);
}

bool IVCone::WriteData(MFileStream& stream) const
{
    return stream.WriteValues(m_start.centre, m_end.centre, m_start.radius, m_end.radius);
}

bool IVCone::ReadData(MFileStream& stream, MChunkVersion)
{
    // Checking the difference catches an infinite or undefined coordinate in either centre, and
    // also finite centres too far apart for a float. The sum does the same for the radii.
    return stream.ReadValues(m_start.centre, m_end.centre, m_start.radius, m_end.radius)
           && IsFinite(m_end.centre - m_start.centre) && std::isfinite(m_start.radius + m_end.radius);
}
