#include "meshes/editing/MMeshSmoother.h"
#include "meshes/editing/MTriangleReduction.h"
#include "meshes/solids/MeshSolids.h"
#include "meshes/support/MeshShapes.h"
#include "meshes/traversal/PlanarLoops.h"

#include <gtest/gtest.h>

namespace {

/// Triangles from the tip, which is vertex 0, to a ring.
MTriangleMesh MakeTent(Vec3i tip, const std::vector<Vec3i>& ring)
{
    MTriangleMesh mesh;
    for (size_t i = 0; i < ring.size(); ++i)
        mesh.AddTriangleAt(tip, ring[i], ring[(i + 1) % ring.size()]);
    return mesh;
}

const std::vector<Vec3i> kSquare{
    {10000, 0, 50000}, {0, 10000, 50000}, {-10000, 0, 50000}, {0, -10000, 50000}};

} // namespace

TEST(MeshSmoother, MovesAnInnerVertexAThirdOfTheWayToItsWeightedNeighbours)
{
    MMeshSmoother smoother;
    MTriangleMesh mesh;
    EXPECT_FALSE(smoother.Run(nullptr));
    EXPECT_FALSE(smoother.Run(&mesh));

    // The distances are 5000 and 13000, so the mean has x = (2 * 4000 / 5 - 12000 / 13) / (3 / 5 + 1 / 13).
    mesh = MakeTent({0, 0, 0}, {{4000, -3000, 0}, {4000, 3000, 0}, {0, 5000, 0}, {-12000, -5000, 0}});
    const auto before = OrientedTriangles(mesh);
    ASSERT_TRUE(smoother.Run(nullptr, 3, 0));
    EXPECT_EQ(OrientedTriangles(mesh), before);
    ASSERT_TRUE(smoother.Run(nullptr, 1, 0.5f));
    EXPECT_EQ(mesh.GetPosition(0), (Vec3i{333, 303, 0}));
    EXPECT_EQ(mesh.GetPosition(1), (Vec3i{4000, -3000, 0}));
}

TEST(MeshSmoother, LeavesAVertexWhoseFanWouldFold)
{
    MTriangleMesh mesh = MakeTent({0, 0, 90000}, {{1000, 0, 0}, {-500, 900, 0}, {-500, -900, 0}});
    MMeshSmoother().Run(&mesh);
    EXPECT_EQ(mesh.GetPosition(0), (Vec3i{0, 0, 90000}));
}

TEST(MeshSmoother, AVertexThatLandsOnAnotherStaysAVertexOfItsOwn)
{
    MTriangleMesh mesh = MakeTent({0, 0, 53001}, kSquare);
    const VertexId occupant = mesh.FindOrAddVertex(0, 0, 52000);
    MMeshSmoother().Run(&mesh);
    EXPECT_EQ(Length((mesh.GetPosition(0) - mesh.GetPosition(occupant)).As<double>()), 2);
    EXPECT_EQ(mesh.FindOrAddVertexAt(mesh.GetPosition(0)), 0u);
}

TEST(TriangleReduction, FlatFacesAndStraightCreasesGoButCornersStay)
{
    MTriangleMesh mesh;
    const Vec3i low{10000, 20000, 30000}, high{20000, 30000, 40000};
    const Vec3i steps[] = {{2000, 0, 0}, {0, 2000, 0}, {0, 0, 2000}};
    for (int axis = 0; axis < 3; ++axis) {
        AddSheet(mesh, low, steps[NextCorner(axis)], steps[axis], 5, 5);
        AddSheet(mesh, high, -steps[axis], -steps[NextCorner(axis)], 5, 5);
    }
    EXPECT_EQ(MTriangleReduction::Run(mesh, 10, 0, 45), 0);
    EXPECT_EQ(MTriangleReduction::Run(mesh, 10, 5, 100), 152 - 8);
    EXPECT_EQ(mesh.GetTriangles().size(), 12u);
    EXPECT_TRUE(IsClosedSurface(mesh));
    EXPECT_NEAR(EnclosedVolume(mesh), 1, 1e-9);
}

TEST(TriangleReduction, ABumpGoesOnlyWithinTheToleranceAndWhenItIsAPlainFan)
{
    // The fitted plane lies a fifth of the height above the ring.
    const auto removes = [](MTriangleMesh mesh, int32_t tolerance) {
        return MTriangleReduction::Run(mesh, tolerance, 2, 45) == 1;
    };
    MTriangleMesh tent = MakeTent({0, 0, 51000}, kSquare);
    EXPECT_FALSE(removes(tent, 750));
    EXPECT_TRUE(removes(tent, 850));

    tent.AddTriangleAt({0, 0, 51000}, {0, 500, 70000}, {500, 0, 70000});
    EXPECT_FALSE(removes(tent, 850));
}

TEST(TriangleReduction, ABallKeepsItsVolume)
{
    MTriangleMesh mesh;
    MeshMakeSphere(mesh, 100000, 20);
    mesh.Translate({300000, 400000, -200000});
    const size_t before = mesh.GetTriangleCount();
    MTriangleReduction::Run(mesh, 200, 7, 45);
    EXPECT_LT(mesh.GetTriangleCount(), before / 4);
    EXPECT_TRUE(IsClosedSurface(mesh));
    EXPECT_NEAR(EnclosedVolume(mesh), 4189, 42);
}

TEST(TriangulateRing, CoversAConcaveLoopWithoutOverlapFromAnyStart)
{
    const std::vector<Vec2d> comb{{0, 0}, {0, 5}, {1, 5}, {1, 1}, {2, 1},
                                  {2, 5}, {3, 5}, {3, 2}, {3, 0}, {2, 0}};
    for (size_t start = 0; start < comb.size(); ++start) {
        std::vector<MLoopNode> loop;
        for (size_t i = start; i < start + comb.size(); ++i)
            loop.push_back({comb[i % comb.size()], VertexId(i % comb.size())});
        std::vector<VertexTriple> triangles;
        TriangulateRing(loop, triangles);

        ASSERT_EQ(triangles.size(), 8u);
        for (const auto& [a, b, c] : triangles)
            EXPECT_LT(Cross(comb[b] - comb[a], comb[c] - comb[a]), 0) << start;
    }
}
