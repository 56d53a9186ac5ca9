/*
 * Describes a cylinder by two axis ends and a radius, from which the mesh, the box and the hit
 * test are worked out. The ends may be set directly or found by measuring the present mesh along a
 * fitted axis. Changing them does not touch the mesh; that takes a Rebuild().
 */
#include "scene/objects/solids/IVCylinder.h"

#include "core/io/MFileStream.h"
#include "core/object/NameCounters.h"
#include "meshes/solids/MeshSolids.h"

M_REGISTER_PERSISTENT(IVParCylinder, "PCYLIN", 2, 0, IVParSTLBased);
M_REGISTER_PERSISTENT(IVCylinder, "CYL", 1, 0, IVSTLBased);

bool IVParCylinder::WriteData(MFileStream&) const
{
    return true;
}

bool IVParCylinder::ReadData(MFileStream&, MChunkVersion)
{
    return true;
}

IVCylinder::IVCylinder()
{
    ProposeName({"Cylinder %lu", NameCounter::Cylinder});
    SetKindMask(DrawPass::Raster | DrawPass::Overlay);
}

void IVCylinder::SetGeometry(Vec3f start, Vec3f end, float radius)
{
    m_start = start;
    m_end = end;
    m_radius = radius;
}

void IVCylinder::FitEndPointsToMesh(Vec3f axisPoint, Vec3f direction, float radius)
{
    // Needs unit length, since the direction serves both to measure along the axis and to step
    // back along it: at length 2 the ends would land four times too far out.
    direction = Normalized(direction);
    const MTriangleMesh& mesh = GetMesh();
    // The limits start crossed over, so the first vertex replaces both. Without vertices they are
    // zero and both ends fall on the axis point.
    float lowest = mesh.GetVertexCount() > 0 ? kLargestFloat : 0;
    float highest = -lowest;
    for (VertexId vertex = 0; vertex < mesh.GetVertexCount(); ++vertex) {
        const Vec3f point = (mesh.GetPosition(vertex).As<double>() / kUnitsPerMillimetre).As<float>();
        // Signed distance from the axis point: vertices from 2 before it to 5 beyond it give
        // limits of -2 and 5.
        const float along = Dot(point - axisPoint, direction);
        lowest = std::min(lowest, along);
        highest = std::max(highest, along);
    }
    SetGeometry(axisPoint + direction * lowest, axisPoint + direction * highest, radius);
}

float IVCylinder::GetDistanceFromAxis(Vec3f point) const
{
    // With a unit direction the length of the cross product is the distance from the axis: from a
    // start at the origin along z, the point (3, 4, 7) gives 5. Coinciding ends have no direction
    // and the product would be zero everywhere, so the distance from the start is used.
    return Length(m_start == m_end ? point - m_start : Cross(point - m_start, GetDirection()));
}

void IVCylinder::Rebuild(float accuracy)
{
    MeshMakeRoundCylinder(BeginMesh(), ToMeshUnits(m_radius), ToMeshUnits(Length(m_end - m_start)),
                          ToMeshUnits(accuracy));
    PlaceMesh(GetDirection(), (m_start + m_end) / 2.0f);
}

bool IVCylinder::EditProperties()
{
    return EditAndRebuild(
        MCylinderValues{m_start, m_end, GetDirection(), m_radius},
        [&](const MCylinderValues& edited) { SetGeometry(edited.start, edited.end, edited.radius); });
}

void IVCylinder::CopyFrom(const MDynBase& source)
{
    IVSolid::CopyFrom(source);
    if (const auto* other = source.DynCast<IVCylinder>())
        SetGeometry(other->m_start, other->m_end, other->m_radius);
}

Box3f IVCylinder::GetBox3D() const
{
    Box3f box{m_start, m_start};
    box.Add(m_end);
    // Widening by the radius on every side holds for any tilt, but is generous along the axis: z 0
    // to 10 with radius 2 becomes -2 to 12.
    const Vec3f reach{m_radius, m_radius, m_radius};
    return {box.min - reach, box.max + reach};
}

void IVCylinder::ApplyTransform(const MTransform& transform)
{
    SetGeometry(transform.Apply(m_start), transform.Apply(m_end), m_radius * GetScale(transform));
    IVSolid::ApplyTransform(transform);
}

int IVCylinder::HitTest(const MMouseEvent& event)
{
    // The end faces are not looked at: the cylinder is hit all along its axis.
    return HitNearSurface(event, [&](Vec3f point) { return GetDistanceFromAxis(point) - m_radius; });
}

bool IVCylinder::WriteData(MFileStream& stream) const
{
    return stream.WriteValues(m_start, m_end, m_radius);
}

bool IVCylinder::ReadData(MFileStream& stream, MChunkVersion)
{
    return stream.ReadValues(m_start, m_end, m_radius) && IsFinite(m_end - m_start)
           && std::isfinite(m_radius);
}
