/*
 * Checks how BuildTopology finds borders and feature groups and separates touching parts, and how
 * a traversal grows over a mesh and which loops it leaves. Small shapes with known counts are
 * built first, then the topology or the traversal runs, and its results are read back. Loops and
 * groups are mostly compared by size, since their order and starting vertex are not what matters
 * here.
 */
#include "meshes/support/MeshShapes.h"
#include "meshes/traversal/MMeshTraversal.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::SizeIs;
using testing::UnorderedElementsAre;

namespace {

/// Five by five squares in the plane z = 0, without the middle one.
MTriangleMesh MakeFrame()
{
    MTriangleMesh mesh;
    AddSheet(mesh, {}, {100, 0, 0}, {0, 100, 0}, 5, 5);
    // Square 12 of the 25 is the middle one, and square n has triangles 2n and 2n + 1. The 48 that
    // stay are numbered 0 to 47 once the removed ones are dropped.
    mesh.RemoveTriangle(24);
    mesh.RemoveTriangle(25);
    mesh.DropRemovedTriangles();
    return mesh;
}

std::vector<size_t> LoopSizes(const MMeshTraversal& traversal)
{
    std::vector<size_t> sizes;
    for (const MMeshLoop& loop : traversal.GetLoops())
        sizes.push_back(loop.GetVertices().size());
    return sizes;
}

} // namespace

TEST(MeshTopology, TheFeatureGroupsOfABoxAreItsFaces)
{
    MTriangleMesh mesh;
    AddBox(mesh, {1, 2, 3}, {100, 200, 300});
    mesh.BuildTopology();
    EXPECT_TRUE(mesh.GetBorderGroups().empty() && mesh.GetBorderLoops().empty());

    std::set<std::pair<VertexId, VertexId>> edges;
    ASSERT_EQ(mesh.GetFeatureGroups().size(), 6u);
    for (const MEdgeGroup& group : mesh.GetFeatureGroups()) {
        for (size_t i = 0; i < group.size(); ++i) {
            // The last vertex joins up with the first, so the closing edge is checked as well.
            const VertexId next = group[(i + 1) % group.size()];
            const Vec3i step = mesh.GetPosition(next) - mesh.GetPosition(group[i]);
            // Exactly one coordinate may change along a step; the diagonal that splits a wall
            // would change two.
            EXPECT_EQ((step.x != 0) + (step.y != 0) + (step.z != 0), 1);
            EXPECT_TRUE(edges.emplace(group[i], next).second);
        }
    }
    // The 12 edges of the box are each run once in both directions, by the two faces that meet
    // there.
    EXPECT_EQ(edges.size(), 24u);

    // The walls meet at 90 degrees, so a limit of 91 leaves no edge sharp enough to be a feature.
    mesh.BuildTopology(91);
    EXPECT_TRUE(mesh.GetFeatureGroups().empty());
}

TEST(MeshTopology, EachBorderGivesALoopAndAGroup)
{
    MTriangleMesh mesh = MakeFrame();
    mesh.BuildTopology();
    // The outline has 4 * 5 = 20 vertices and the hole has 4. Borders count as features too, so
    // the flat sheet gives the same two sizes for its feature groups.
    const auto outlineAndHole = UnorderedElementsAre(SizeIs(20), SizeIs(4));
    const auto list = [](const MEdgeGroupList& groups) { return std::vector(groups.begin(), groups.end()); };
    EXPECT_THAT(mesh.GetBorderLoops(), outlineAndHole);
    EXPECT_THAT(list(mesh.GetBorderGroups()), outlineAndHole);
    EXPECT_THAT(list(mesh.GetFeatureGroups()), outlineAndHole);
}

TEST(MeshTopology, SolidsThatTouchGetVerticesOfTheirOwn)
{
    MTriangleMesh atCorner;
    AddBox(atCorner, {-100, -100, -100}, {});
    AddBox(atCorner, {}, {100, 100, 100});
    atCorner.BuildTopology();
    // The boxes share one of their 2 * 8 corners, which makes 15 vertices until the shared one is
    // split. The copy comes last, as number 15, and is moved 2 units off the origin.
    ASSERT_EQ(atCorner.GetVertexCount(), 16u);
    EXPECT_EQ(Length(atCorner.GetPosition(15).As<double>()), 2);
    for (const CMeshVertex& vertex : atCorner.GetVertices())
        EXPECT_EQ(vertex.fanClass, FanClass::Interior);

    MTriangleMesh alongEdge;
    AddBox(alongEdge, {-100, -100, 0}, {0, 0, 100});
    AddBox(alongEdge, {}, {100, 100, 100});
    alongEdge.BuildTopology();
    // With a shared edge this would fail, because both boxes would run that edge in the same two
    // directions.
    EXPECT_TRUE(IsClosedSurface(alongEdge));
    EXPECT_TRUE(alongEdge.GetBorderLoops().empty());
}

TEST(MeshTopology, PagesOnOneSpineEachGetASpineOfTheirOwn)
{
    // More pages than a vertex's triangles are searched one by one for.
    constexpr int kPages = 40;
    const Vec3i foot{3000, -2000, -50000}, head{3000, -2000, 50000};
    MTriangleMesh mesh;
    std::vector<Vec3i> pages;
    for (int k = 0; k < kPages; ++k) {
        // Each page gets an outer corner of its own, so that only the spine is shared: page 8 has
        // {107000, -11000, 2400}.
        pages.push_back({7000 * (k % 7) + 100000, 9000 * (k / 7) - 20000, 300 * k});
        // Each page runs the spine from foot to head. No two of them can be neighbours across it,
        // so each must end up as a piece with three vertices.
        mesh.AddTriangleAt(pages.back(), foot, head);
    }
    mesh.BuildTopology();

    ASSERT_EQ(mesh.GetVertexCount(), 3u * kPages);
    ASSERT_EQ(mesh.GetTriangleCount(), size_t{kPages});
    for (const CMeshVertex& vertex : mesh.GetVertices()) {
        EXPECT_EQ(vertex.GetTriangleCount(), 1u);
        EXPECT_EQ(vertex.fanClass, FanClass::Border);
    }
    for (TriangleId triangle = 0; triangle < kPages; ++triangle) {
        const auto [page, bottom, top] = mesh.GetPositions(mesh.GetTriangle(triangle));
        EXPECT_EQ(page, pages[triangle]);
        // Copies of the spine may move by up to 80 units, which is little against its length of
        // 100000.
        EXPECT_LE(Length((bottom - foot).As<double>()), 2 * kPages) << triangle;
        EXPECT_LE(Length((top - head).As<double>()), 2 * kPages) << triangle;
    }
    // The first page keeps the spine itself.
    EXPECT_EQ(mesh.GetPositions(mesh.GetTriangle(0))[1], foot);
    EXPECT_THAT(mesh.GetBorderLoops(), testing::Each(SizeIs(3)));
    EXPECT_THAT(mesh.GetBorderLoops(), SizeIs(kPages));
}

TEST(MeshTraversal, TakesEveryTriangleOnceAndEndsWithTheBorder)
{
    for (const bool advance : {true, false}) {
        MTriangleMesh torus;
        AddTorus(torus, 12, 7);
        MMeshTraversal traversal({.collectVertices = true, .collectTriangles = true, .advance = advance});
        traversal.SetMesh(&torus);
        traversal.Run(5);
        // The torus has 12 * 7 = 84 vertices and as many quads. It has no border, so the loops
        // must have closed up and vanished by the end.
        EXPECT_EQ(traversal.GetCollectedTriangles().size(), 168u);
        EXPECT_EQ(traversal.GetCollectedVertices().size(), 84u);
        EXPECT_TRUE(traversal.GetLoops().empty());
    }

    MTriangleMesh frame = MakeFrame();
    MMeshTraversal traversal;
    traversal.SetMesh(&frame);
    traversal.GrowAll();
    EXPECT_THAT(LoopSizes(traversal), UnorderedElementsAre(20, 4));
}

TEST(MeshTraversal, StaysInsideMarkedRegions)
{
    MTriangleMesh mesh = MakeFrame();
    // Triangles 0 to 3 are the first two squares, a strip with 6 vertices around it. Triangle 47
    // lies apart from them and gives a loop of 3.
    for (const TriangleId triangle : {0, 1, 2, 3, 47})
        mesh.GetTriangle(triangle).SetVisited();
    MMeshTraversal traversal({.stayInRegion = true});
    traversal.SetMesh(&mesh);
    traversal.GrowAll();
    EXPECT_THAT(LoopSizes(traversal), ElementsAre(6, 3));
}

TEST(MeshTraversal, ChecksRefuseWhatFoldsOrCrossesInTheProjection)
{
    // The mesh is taken by value, so each count starts from a fresh copy.
    const auto countTaken = [](MTriangleMesh mesh, MMeshTraversal::CheckMode mode) {
        MMeshTraversal traversal(
            {.collectTriangles = true, .checkMode = mode, .frame = MAxisFrame(MAxisFrame::Type::YXZ)});
        traversal.SetMesh(&mesh);
        traversal.Run(0);
        return traversal.GetCollectedTriangles().size();
    };
    using enum MMeshTraversal::CheckMode;
    EXPECT_EQ(countTaken(MakeFrame(), CornersAndCrossings), 48u);

    MTriangleMesh folded;
    // Seen along z, the first triangle turns one way (100 * 100 - 0 * 100 = 10000) and the second
    // the other (100 * 20 - 100 * 80 = -6000), so the second folds back over the first.
    AddQuad(folded, {0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {80, 20, 50});
    EXPECT_EQ(countTaken(folded, None), 2u);
    EXPECT_EQ(countTaken(folded, Corners), 1u);

    // A ramp that winds outward over its own beginning.
    MTriangleMesh ramp;
    const auto point = [](int step, double radius) {
        const double angle = step * kPi / 6.3;
        return TruncatePoint(
            {(radius + 10 * step) * std::cos(angle), (radius + 10 * step) * std::sin(angle), 50.0 * step});
    };
    for (int step = 0; step < 18; ++step)
        AddQuad(ramp, point(step, 1000), point(step, 2000), point(step + 1, 2000), point(step + 1, 1000));
    EXPECT_EQ(countTaken(ramp, Corners), 36u);
    // A full turn takes 12.6 steps. The quad from step 12 to 13 is the first to pass over the
    // beginning, so 12 quads, or 24 triangles, are taken. No corner folds, so the check of corners
    // alone takes all 36.
    EXPECT_EQ(countTaken(ramp, CornersAndCrossings), 24u);
}

TEST(MeshTraversal, SpikesGoWhereverTheLoopBegins)
{
    // Removing 8 brings the two 7s together, and removing those makes 2, 7, 2 a spike in turn. The
    // rotations also put spikes across the end of the list.
    const std::vector<VertexId> spiky{1, 2, 7, 8, 7, 2, 3, 9, 3};
    for (size_t start = 0; start < spiky.size(); ++start) {
        std::vector<VertexId> loop = spiky;
        std::rotate(loop.begin(), loop.begin() + start, loop.end());
        RemoveSpikes(loop);
        // Starting from the least vertex makes the results comparable whatever the rotation.
        std::rotate(loop.begin(), std::min_element(loop.begin(), loop.end()), loop.end());
        EXPECT_THAT(loop, ElementsAre(1, 2, 3)) << start;
    }
}

TEST(AxisFrame, NestedUsersMoveAVertexOnce)
{
    MTriangleMesh mesh;
    const VertexId vertex = mesh.FindOrAddVertex(1, 2, 3);
    const MAxisFrame frame(MAxisFrame::Type::YZX);
    frame.Enter(mesh, vertex);
    frame.Enter(mesh, vertex);
    // One user is still inside after this, so the vertex must keep its moved position until the
    // second Leave.
    frame.Leave(mesh, vertex);
    EXPECT_EQ(mesh.GetPosition(vertex), (Vec3i{3, 1, 2}));
    frame.Leave(mesh, vertex);
    EXPECT_EQ(mesh.GetPosition(vertex), (Vec3i{1, 2, 3}));
    EXPECT_EQ(MAxisFrame(Vec3d{1, 0, 0}).Project({1, 2, 3}), (Vec3d{-2, -3, 1}));
}
