/*
 * Builds spheres and truncated cones as triangle meshes from rings of shared vertices. Each public
 * builder that goes ahead clears the mesh, adds its triangles and hands over to Finish(), which
 * also runs when nothing was added. The tolerance variants first turn a radius and a tolerance
 * into a chord count. Solids are made about the origin, so MeshPlace() has to come after the
 * builder.
 */
#include "meshes/solids/MeshSolids.h"

#include "core/feedback/MProgressMonitor.h"
#include "core/geometry/MTransform.h"
#include "meshes/MTriangleMesh.h"
#include "meshes/solids/Chords.h"

namespace {

// Also the base that is added to a computed count, so it must stay a multiple of 4 for the sum to
// be one.
constexpr int kLeastSegmentCount = 8;
/// Enough for a sphere of metres at a tenth of a millimetre; a damaged file may ask for far more, and a
/// sphere of 2^30 chords would never be finished.
constexpr int kMostSegmentCount = 512;
constexpr int32_t kLeastCylinderRadius = 10;

using Ring = std::vector<VertexId>;

/// Counter-clockwise around z from the x axis. The first vertex is repeated at the end.
Ring MakeCircle(MTriangleMesh& mesh, double radius, double z, int segmentCount)
{
    Ring ring;
    for (int i = 0; i < segmentCount; ++i) {
        const double angle = 2 * kPi * i / segmentCount;
        ring.push_back(
            mesh.FindOrAddVertexAt(TruncatePoint({radius * std::cos(angle), radius * std::sin(angle), z})));
    }
    // Closing with the same id instead of a computed point at 2 pi leaves no seam. It needs at
    // least one vertex, so segmentCount must be above 0.
    ring.push_back(ring.front());
    return ring;
}

/// At a pole or a centre, where a ring is one point, the mesh refuses the triangles that collapse.
void JoinCircles(MTriangleMesh& mesh, const Ring& lower, const Ring& upper)
{
    // Both rings must come from the same segment count, since vertices are paired by index. Each
    // quad is cut from lower[i + 1] to upper[i], and both halves turn counter-clockwise as seen
    // from outside.
    for (size_t i = 0; i + 1 < lower.size(); ++i) {
        mesh.AddTriangle(lower[i], lower[i + 1], upper[i]);
        mesh.AddTriangle(upper[i], lower[i + 1], upper[i + 1]);
    }
}

void Finish(MTriangleMesh& mesh)
{
    // Repair comes first because the later steps describe the triangles that it leaves.
    mesh.RepairZeroTriangles();
    mesh.UpdateTopology();
    mesh.ComputeBounds();
    mesh.UpdateCorners();
}

void AddSphere(MTriangleMesh& mesh, int32_t radius, int segmentCount)
{
    const int bandCount = segmentCount / 2;
    const MProgressPass pass(0, bandCount);
    Ring lower = MakeCircle(mesh, 0, -radius, segmentCount);
    for (int band = 1; band < bandCount; ++band, pass.Step()) {
        // The angle is measured from the bottom pole. With 8 segments there are 4 bands, and the
        // rings between the poles lie at 45, 90 and 135 degrees, at heights of about -0.71, 0 and
        // 0.71 times the radius.
        const double latitude = kPi * band / bandCount;
        Ring upper =
            MakeCircle(mesh, radius * std::sin(latitude), -radius * std::cos(latitude), segmentCount);
        JoinCircles(mesh, lower, upper);
        lower = std::move(upper);
    }
    JoinCircles(mesh, lower, MakeCircle(mesh, 0, radius, segmentCount));
}

void AddCone(MTriangleMesh& mesh, int32_t bottomRadius, int32_t topRadius, int segmentCount,
             int32_t halfHeight)
{
    const MProgressPass pass(0, segmentCount);
    const VertexId bottomCentre = mesh.FindOrAddVertex(0, 0, -halfHeight);
    const VertexId topCentre = mesh.FindOrAddVertex(0, 0, halfHeight);
    const Ring bottom = MakeCircle(mesh, bottomRadius, -halfHeight, segmentCount);
    const Ring top = MakeCircle(mesh, topRadius, halfHeight, segmentCount);
    for (int i = 0; i < segmentCount; ++i, pass.Step()) {
        // The centre stands second here, so that the bottom faces down; the top runs through its
        // ring the other way and faces up. A radius of 0 makes the ring coincide with its centre,
        // and that end becomes a point.
        mesh.AddTriangle(bottom[i], bottomCentre, bottom[i + 1]);
        mesh.AddTriangle(top[i + 1], topCentre, top[i]);
        mesh.AddTriangle(bottom[i], bottom[i + 1], top[i]);
        mesh.AddTriangle(top[i + 1], top[i], bottom[i + 1]);
    }
}

} // namespace

int SegmentCountForTolerance(int32_t radius, int32_t tolerance)
{
    if (radius <= 0)
        return kLeastSegmentCount;
    // A tolerance above the radius is replaced by a tenth of the radius: 80 on a radius of 50
    // counts as 5.
    const double angle = HalfChordAngle(radius, tolerance <= radius ? tolerance : radius / 10);
    const double quarterChords = kPi / (4 * angle);
    // A half angle of 0.1 gives 7.85 chords per quarter, hence 4 * 7 + 8 = 36, where 31.4 would
    // do. The limit is compared before truncating, so a tiny angle cannot overflow the integer;
    // from 126 per quarter on, the result is 512.
    return quarterChords < (kMostSegmentCount - kLeastSegmentCount) / 4
               ? 4 * TruncateTo(quarterChords) + kLeastSegmentCount
               : kMostSegmentCount;
}

void MeshMakeSphere(MTriangleMesh& mesh, int32_t radius, int32_t tolerance)
{
    mesh.Clear();
    if (radius > 0)
        AddSphere(mesh, radius, SegmentCountForTolerance(radius, tolerance));
    Finish(mesh);
}

void MeshMakeCylinder(MTriangleMesh& mesh, int32_t bottomRadius, int32_t topRadius, int segmentCount,
                      int32_t height)
{
    mesh.Clear();
    if (segmentCount > 0)
        AddCone(mesh, bottomRadius, topRadius, segmentCount, height / 2);
    Finish(mesh);
}

void MeshMakeRoundCylinder(MTriangleMesh& mesh, int32_t radius, int32_t height, int32_t tolerance)
{
    MeshMakeCylinderByTolerance(mesh, radius, radius, height, tolerance);
}

void MeshMakeCylinderByTolerance(MTriangleMesh& mesh, int32_t bottomRadius, int32_t topRadius, int32_t height,
                                 int32_t tolerance)
{
    // The wider end decides, as its chords stray furthest from their arcs, and both ends need the
    // same count.
    const int32_t radius = std::max(bottomRadius, topRadius);
    if (radius >= kLeastCylinderRadius)
        MeshMakeCylinder(mesh, bottomRadius, topRadius, SegmentCountForTolerance(radius, tolerance), height);
}

void MeshPlace(MTriangleMesh& mesh, Vec3f direction, Vec3f point)
{
    constexpr int kAxisZ = 2;
    MTransform placement;
    placement.SetRotationAbout(VectorToAngles(Normalized(direction), kAxisZ));
    placement.SetTranslation(point * static_cast<float>(kUnitsPerMillimetre));
    mesh.Transform(placement);
}
