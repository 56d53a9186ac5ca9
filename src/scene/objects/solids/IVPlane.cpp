/*
 * Describes a plane by a point and a normal, shown as a square around the point. In three-point
 * mode Recalculate() derives both from the supplier points, and Invalidate() reports when one of
 * those has changed. In other modes the values stay as they were set, read or transformed.
 */
#include "scene/objects/solids/IVPlane.h"

#include "core/io/MFileStream.h"
#include "core/object/NameCounters.h"
#include "scene/objects/GuardedMath.h"
#include "scene/objects/IVPoint.h"

M_REGISTER_PERSISTENT(IVParPlane, "PPLANE", 2, 0, IVParSTLBased);
M_REGISTER_PERSISTENT(IVPlane, "PLANE", 1, 0, IVSTLBased);

bool IVParPlane::WriteData(MFileStream&) const
{
    return true;
}

bool IVParPlane::ReadData(MFileStream&, MChunkVersion)
{
    return true;
}

IVPlane::IVPlane()
{
    ProposeName({"Plane %lu", NameCounter::Plane});
    SetKindMask(DrawPass::Raster | DrawPass::Overlay);
    // Both sides of the square start out in the same colour.
    SetBackColour(GetColour());
}

void IVPlane::SetGeometry(Vec3f point, Vec3f normal)
{
    m_point = point;
    m_normal = normal;
}

void IVPlane::Recalculate()
{
    if (GetMode() != kThreePointsMode)
        return;
    std::vector<Vec3f> corners;
    for (const int index : {0, 1, 2}) {
        // A missing or undefined point leaves fewer than three corners, which gives a zero normal
        // and so an undefined plane.
        if (const auto* point = GetSupplier<IVPoint>(index); point && point->IsDefined())
            corners.push_back(point->GetPosition());
    }
    // The corners (0, 0, 0), (2, 0, 0) and (0, 3, 0) give (0, 0, 6), stored as (0, 0, 1). Points
    // on one line give zero.
    const Vec3f normal =
        corners.size() == 3 ? Cross(corners[1] - corners[0], corners[2] - corners[0]) : Vec3f{};
    SetDefined(LargestMagnitude(normal) >= kTinyFloat && IsFinite(normal));
    // An undefined plane keeps its last geometry.
    if (IsDefined())
        SetGeometry(corners[0], Normalized(normal));
}

void IVPlane::Invalidate()
{
    constexpr uint32_t kPointAndNormal = 3;
    const bool dirty =
        GetMode() == kThreePointsMode && (IsSupplierDirty(0) || IsSupplierDirty(1) || IsSupplierDirty(2));
    // Both bits go together, as moving one point can change the point and the normal alike.
    SetDirtyBits(dirty ? kPointAndNormal : 0);
}

void IVPlane::Rebuild(float)
{
    // A negative size shrinks the square to nothing instead of turning it over.
    const int32_t half = std::max(ToMeshUnits(m_halfSize), 0);
    MTriangleMesh& mesh = BeginMesh();
    // Both triangles run counterclockwise seen from positive z, so they face the same way, and
    // they share the diagonal. A flat square is exact, so the accuracy is not needed.
    mesh.AddTriangleAt({-half, -half, 0}, {half, -half, 0}, {half, half, 0});
    mesh.AddTriangleAt({half, half, 0}, {-half, half, 0}, {-half, -half, 0});
    mesh.UpdateTopology();
    PlaceMesh(m_normal, m_point);
}

bool IVPlane::EditProperties()
{
    return EditAndRebuild(MPlaneValues{m_point, m_normal},
                          [&](const MPlaneValues& edited) { SetGeometry(edited.point, edited.normal); });
}

void IVPlane::CopyFrom(const MDynBase& source)
{
    IVSolid::CopyFrom(source);
    if (const auto* other = source.DynCast<IVPlane>()) {
        SetGeometry(other->m_point, other->m_normal);
        m_halfSize = other->m_halfSize;
    }
}

Box3f IVPlane::GetBox3D() const
{
    const Vec3f reach{m_halfSize, m_halfSize, m_halfSize};
    return {m_point - reach, m_point + reach};
}

void IVPlane::ApplyTransform(const MTransform& transform)
{
    SetGeometry(transform.Apply(m_point), transform.ApplyToDirection(m_normal));
    IVSolid::ApplyTransform(transform);
}

// Without a normal the distance below would be zero everywhere and any point would seem to lie on
// the plane, so that case is a miss.
int IVPlane::HitTest(const MMouseEvent& event)
{
    // The square's extent is not looked at: the whole plane is hit.
    if (m_normal == Vec3f{})
        return kMiss;
    // The stored normal may have any length, so it is normalised to get a true distance, whose
    // sign tells the side.
    return HitNearSurface(event, [&](Vec3f point) { return Dot(Normalized(m_normal), point - m_point); });
}

bool IVPlane::WriteData(MFileStream& stream) const
{
    return stream.WriteValues(m_point, m_normal);
}

bool IVPlane::ReadData(MFileStream& stream, MChunkVersion)
{
    // A zero normal passes, since it is finite.
    return stream.ReadValues(m_point, m_normal) && IsFinite(m_point) && IsFinite(m_normal);
}
