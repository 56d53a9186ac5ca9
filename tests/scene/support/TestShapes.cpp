/*
 * Builds points, lines, balls and boxes of known size and place for tests. Callers give
 * millimetres, and the mesh builders convert them to the finer whole units of a mesh.
 */
#include "scene/support/TestShapes.h"

#include "meshes/solids/MeshSolids.h"

MRefHandle<IVPoint> MakeTestPoint(Vec3f position)
{
    auto point = MakeRef<IVPoint>();
    point->SetPosition(position);
    return point;
}

MRefHandle<IVLine> MakeTestLine(Vec3f start, Vec3f end)
{
    auto line = MakeRef<IVLine>();
    line->SetStart(start);
    line->SetEnd(end);
    // Sampled last, because the samples depend on both ends.
    line->Sample(IVLine::kSampleTolerance);
    return line;
}

MRefHandle<IVLine> MakeLineThrough(const MDynHandle& from, const MDynHandle& to)
{
    auto line = MakeRef<IVLine>();
    line->SetMode(IVLine::kTwoPointsMode);
    line->SetSuppliers({from, to});
    return line;
}

MRefHandle<IVSTLBased> MakeTestBall(Vec3f centre, float radius)
{
    constexpr int32_t kTolerance = 500;
    auto ball = MakeRef<IVSTLBased>();
    MeshMakeSphere(ball->GetMesh(), RoundTo(radius * kUnitsPerMillimetre), kTolerance);
    // MeshMakeSphere takes no centre, so the ball is moved into place afterwards.
    ball->ApplyTransform(MTransform::Translation(centre));
    return ball;
}

void AddTestBox(MTriangleMesh& mesh, const Box3f& box)
{
    // The four corners of a face share one bit of their index, as the even ones 0, 4, 6 and 2 do.
    // Two faces run along their common edge in opposite directions, such as 0 to 4 and 4 to 0, so
    // all facets are turned the same way. Keep this order when editing the table.
    constexpr int kFaces[][4] = {{0, 4, 6, 2}, {0, 1, 5, 4}, {0, 2, 3, 1},
                                 {1, 3, 7, 5}, {2, 6, 7, 3}, {4, 5, 7, 6}};
    const auto corner = [&](int index) {
        return TruncatePoint(box.GetCorner(index).As<double>() * kUnitsPerMillimetre);
    };
    for (const auto& [a, b, c, d] : kFaces) {
        mesh.AddTriangleAt(corner(a), corner(b), corner(c));
        mesh.AddTriangleAt(corner(a), corner(c), corner(d));
    }
    mesh.ComputeBounds();
    mesh.BuildTopology();
}
