/*
 * Checks solids and swept tubes by measuring the meshes they give: triangle counts, volume, paired
 * edges, bounds and cross-sections. Paths are written in millimetres and scaled to mesh units on
 * their way into a mesher, which then builds the tube and gives up its mesh. Expected tube volumes
 * use the 28-sided polygon rather than the circle, so their tolerances can be tight.
 */
#include "meshes/solids/MeshSolids.h"

#include "meshes/queries/MMeshSection.h"
#include "meshes/solids/MSweepMesher.h"
#include "meshes/support/MeshShapes.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kRadius = 10000;
constexpr int32_t kTolerance = 100;
/// Of the ring of 28 points that these give, in square millimetres.
const double kRingArea = 14 * std::sin(2 * kPi / 28);

MSweepMesher MakeMesher(std::initializer_list<Vec3d> millimetres)
{
    MSweepMesher mesher;
    for (const Vec3d point : millimetres)
        mesher.AddPathPoint(point * kUnitsPerMillimetre);
    return mesher;
}

// The result is dereferenced at once, so TakeMesh must give a mesh even when the path is too short
// for a tube.
MTriangleMesh MakeTube(MSweepMesher mesher)
{
    mesher.BuildTube(kRadius, kTolerance);
    return *mesher.TakeMesh();
}

} // namespace

TEST(MeshSolids, TheSegmentCountFollowsTheTolerance)
{
    EXPECT_EQ(SegmentCountForTolerance(10000, 10), 76);
    EXPECT_EQ(SegmentCountForTolerance(100, 500), 12);
    EXPECT_EQ(SegmentCountForTolerance(100, 0), 28);
    EXPECT_EQ(SegmentCountForTolerance(5, 1000), 12);
    // Radii that only a damaged file holds.
    EXPECT_EQ(SegmentCountForTolerance(std::numeric_limits<int32_t>::max(), 1), 512);
    EXPECT_EQ(SegmentCountForTolerance(std::numeric_limits<int32_t>::max(), 1000), 512);
}

TEST(MeshSolids, ASphereIsClosedAndFacesOutward)
{
    MTriangleMesh mesh;
    MeshMakeSphere(mesh, 10000, 10);
    // This fits 38 bands from pole to pole: the two at the poles have 76 triangles each, the other
    // 36 have 152.
    EXPECT_EQ(mesh.GetTriangleCount(), 2u * 76 * 37);
    EXPECT_TRUE(IsClosedSurface(mesh));
    EXPECT_NEAR(EnclosedVolume(mesh), 4 * kPi / 3, 0.02);

    MeshMakeSphere(mesh, 3, 1000);
    EXPECT_GT(EnclosedVolume(mesh), 0);
    // Radius 0 must also clear away the sphere of the call before.
    MeshMakeSphere(mesh, 0, 1000);
    EXPECT_TRUE(mesh.IsEmpty());
}

TEST(MeshSolids, AConeLosesItsCollapsedTrianglesAndATinyOneIsNotBuilt)
{
    MTriangleMesh mesh;
    MeshMakeCylinder(mesh, kRadius, 0, 28, 30001);
    // Radius 9 is refused and leaves the mesh as it was, so the checks below measure the cone: 28
    // triangles on its side and 28 around the centre of its base.
    MeshMakeRoundCylinder(mesh, 9, 1000, 1);
    EXPECT_EQ(mesh.GetTriangleCount(), 56u);
    EXPECT_TRUE(IsClosedSurface(mesh));
    EXPECT_NEAR(EnclosedVolume(mesh), kRingArea, 0.001);
    EXPECT_EQ(mesh.GetTrianglesAt(mesh.FindOrAddVertex(kRadius, 0, -15000)).size(), 4u);

    MeshMakeRoundCylinder(mesh, 10, 1000, 1);
    EXPECT_EQ(mesh.GetBounds(), (Box3i{{-10, -10, -500}, {10, 10, 500}}));
}

TEST(SweepMesher, AStraightTubeHasItsRadiusInEveryDirection)
{
    for (const Vec3d way :
         {Vec3d{1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {0.3, -0.7, 0.1}, {0.1, 0.1, 0.3}}) {
        const Vec3d start{3.1, -2.2, 7.3};
        const Vec3d axis = Normalized(way);
        const MTriangleMesh mesh = MakeTube(MakeMesher({start, start + axis * 3.3, start + axis * 10.0}));
        // Each of the two spans has 28 quads, so 56 triangles, and each end cap has 28 - 2 = 26.
        EXPECT_EQ(mesh.GetTriangleCount(), 2u * 56 + 2 * 26);
        EXPECT_TRUE(IsClosedSurface(mesh));
        EXPECT_NEAR(EnclosedVolume(mesh), 10 * kRingArea, 0.01);

        // The cut lies close to the joint at 3.3 mm on purpose. There it crosses the quads'
        // diagonals near a corner, about 7 units inside the radius; halfway along a span it would
        // be about 63, beyond the 20 allowed below.
        const Vec3f centre = ((start + axis * 3.2) * kUnitsPerMillimetre).As<float>();
        MMeshSection section;
        section.Cut(mesh, axis.As<float>(), centre);
        ASSERT_EQ(section.GetContours().size(), 1u);
        EXPECT_TRUE(section.GetContours()[0].closed);
        for (const Vec3f point : section.GetContours()[0].points)
            ASSERT_NEAR(Length(point - centre), kRadius, 20);
    }
}

TEST(SweepMesher, MitredJointsKeepTheCrossSection)
{
    // The repeated points are dropped.
    const std::initializer_list<Vec3d> path{{0, 0, 0},  {10, 0, 0}, {10, 0, 0},
                                            {10, 8, 0}, {10, 8, 6}, {0, 0, 0}};
    const MTriangleMesh bent = MakeTube(MakeMesher(path));
    EXPECT_TRUE(IsClosedSurface(bent));
    // The last point repeats the first and goes too, which leaves 10 + 8 + 6 = 24 mm of open path.
    EXPECT_NEAR(EnclosedVolume(bent), 24 * kRingArea, 0.01);

    MSweepMesher square = MakeMesher({{0, 0, 0}, {10, 0, 0}, {10, 8, 0}, {0, 8, 0}});
    square.SetClosed(true);
    const MTriangleMesh ring = MakeTube(std::move(square));
    // A closed path has four spans and no caps.
    EXPECT_EQ(ring.GetTriangleCount(), 4u * 56);
    EXPECT_NEAR(EnclosedVolume(ring), 36 * kRingArea, 0.02);
}

TEST(SweepMesher, ACornerBecomesAnArcThatFitsItsShorterSegment)
{
    // The wanted corner radius is 1.25 mm. A right-angled arc uses up its own radius of each
    // segment, so the 1 mm segment allows only half its length, 0.5.
    for (const auto& [length, radius] : {std::pair{10.0, 1.25}, {1.0, 0.5}}) {
        MSweepMesher mesher = MakeMesher({{-10, 0, 2}, {0, 0, 2}, {0, length, 2}});
        mesher.BuildTubeWithCaps(kRadius, kTolerance, 12500, kTolerance);
        const std::vector<Vec3d>& path = mesher.GetPath();
        ASSERT_GE(path.size(), 7u);
        for (size_t i = 1; i + 1 < path.size(); ++i)
            EXPECT_NEAR(Length(path[i] / kUnitsPerMillimetre - Vec3d{-radius, radius, 2}), radius, 1e-9);
        EXPECT_NEAR(path[1].y, 0, 1e-6);
        EXPECT_NEAR(path[path.size() - 2].x, 0, 1e-6);
        EXPECT_TRUE(IsClosedSurface(*mesher.TakeMesh()));
        EXPECT_EQ(mesher.TakeMesh(), nullptr);
    }
}

TEST(SweepMesher, DegeneratePathsStayNearTheirPoints)
{
    EXPECT_TRUE(MakeTube(MakeMesher({})).IsEmpty());
    EXPECT_TRUE(MakeTube(MakeMesher({{1, 2, 3}})).IsEmpty());
    // The path turns straight back at x = 5 mm, where a mitre would have no finite length.
    const Box3i bounds = MakeTube(MakeMesher({{0, 0, 0}, {5, 0, 0}, {2, 0, 0}})).GetBounds();
    EXPECT_NEAR(bounds.max.x, 50000, 100);
    EXPECT_NEAR(bounds.min.y, -kRadius, 100);
}
