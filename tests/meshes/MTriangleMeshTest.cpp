/*
 * Checks the triangle mesh as a container: vertices found by position, their order, removal of
 * triangles, revisions, transforms, transfer and the separation of vertices that meet. Where an
 * operation has a fast form, the test compares it with a slow one, such as sorted tuples for the
 * vertex order or single removals for a removal in bulk. Ids are a shared concern. A vertex keeps
 * its id when it moves, while dropping removed triangles renumbers those that stay, so the tests
 * look things up again by position or by corners after an edit.
 */
#include "core/geometry/MTransform.h"
#include "meshes/kernel/MVertexOrder.h"
#include "meshes/support/MeshShapes.h"

#include <gmock/gmock.h>

#include <numeric>
#include <random>
#include <tuple>

using testing::ElementsAre;

TEST(TriangleMesh, MergesEqualPositionsOnlyAndOrdersThemByZThenXThenY)
{
    MTriangleMesh mesh;
    for (const Vec3i point : {Vec3i{0, 0, 1}, {5, -1, 0}, {-5, 7, 0}, {5, -2, 0}, {0, 0, 1}, {9, 9, -3}})
        mesh.FindOrAddVertexAt(point);
    // The fifth point repeats the first and gets no id of its own, so (9, 9, -3) is vertex 4. It
    // comes first by z; then, at z = 0, vertex 2 with x = -5, and vertices 3 and 1, which differ
    // only in y.
    EXPECT_THAT(MVertexOrder(mesh).GetAll(), ElementsAre(4, 2, 3, 1, 0));
    EXPECT_EQ(mesh.AddTriangle(1, 1, 2), kNoTriangle);
    // Empty refers to triangles: the five vertices are still there, but a triangle with a repeated
    // corner was refused.
    EXPECT_TRUE(mesh.IsEmpty());

    // A zero shift reports that nothing changed.
    EXPECT_FALSE(mesh.Translate({}));
    EXPECT_TRUE(mesh.Translate({10, 0, 0}));
    // Vertex 1 was added at (5, -1, 0). Finding it at its new place shows that the lookup by
    // position follows a translation.
    EXPECT_EQ(mesh.FindOrAddVertex(15, -1, 0), 1u);
}

TEST(TriangleMesh, OrdersVerticesOfAnyExtentByZThenXThenYAndEqualPositionsById)
{
    // Narrow boxes pack a position into one word, wide ones cannot; a flat one has an axis without extent.
    const Box3i boxes[] = {{{-300, 5, 70}, {900, 40, 71}},
                           {{-2000000, 0, -1000000}, {1000000, 3000000, 2000000}},
                           {{0, 0, 0}, {0x1fffff, 0x1fffff, 0x3fffff}},
                           {{INT32_MIN, INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX, INT32_MAX}},
                           {{INT32_MIN, 0, 0}, {INT32_MAX, 0, 0}}};
    std::mt19937 random(7);
    // Measured from the lowest corner of its box, a position takes up to 18, 66, 64, 96 and 32
    // bits. The second box thus just misses a 64-bit word, and the third just fills it.
    for (const Box3i& box : boxes) {
        MTriangleMesh mesh;
        const auto draw = [&](int axis) {
            return std::uniform_int_distribution<int32_t>(box.min[axis], box.max[axis])(random);
        };
        // Equal draws are merged, so the narrow box may end with fewer than 3000 vertices. The
        // code below needs at least 1200 for the moves and 1500 for the partial sort.
        for (int i = 0; i < 3000; ++i)
            mesh.FindOrAddVertex(draw(0), draw(1), draw(2));
        // Moved vertices may share a position until they are resorted.
        for (VertexId vertex = 0; vertex < 200; ++vertex)
            mesh.MoveVertex(vertex, mesh.GetPosition(vertex + 1000));

        // Tuples compare element by element, so z, x, y and id in this sequence spell out the
        // expected order.
        std::vector<std::tuple<int32_t, int32_t, int32_t, VertexId>> expected;
        for (VertexId vertex = 0; vertex < mesh.GetVertexCount(); ++vertex) {
            const Vec3i position = mesh.GetPosition(vertex);
            expected.emplace_back(position.z, position.x, position.y, vertex);
        }
        std::sort(expected.begin(), expected.end());
        std::vector<VertexId> ids;
        for (const auto& entry : expected)
            ids.push_back(std::get<3>(entry));
        EXPECT_EQ(MVertexOrder(mesh).GetAll(), ids) << box.min.x;

        // Some of them, not in the order of their ids.
        std::vector<VertexId> some(ids.rbegin(), ids.rbegin() + 1500);
        std::vector<VertexId> sorted = some;
        // Sorts the given ids in place and must leave out the rest of the mesh.
        MVertexOrder(mesh).Sort(sorted);
        // Erasing from the full order keeps the remaining ids in sequence, which makes them the
        // expected result of the partial sort.
        std::erase_if(
            ids, [&](VertexId vertex) { return std::find(some.begin(), some.end(), vertex) == some.end(); });
        EXPECT_EQ(sorted, ids) << box.min.x;
    }
}

TEST(TriangleMesh, NeighboursStayRightWhenRemovedTrianglesAreDropped)
{
    MTriangleMesh mesh;
    AddSheet(mesh, {}, {10, 0, 0}, {0, 10, 0}, 3, 1);
    // Taken by value before the removal, since triangle 5 will have another id afterwards.
    const VertexTriple last = mesh.GetTriangle(5).GetVertices();
    for (const TriangleId triangle : {0, 1, 2})
        mesh.RemoveTriangle(triangle, MTriangleMesh::Removal::KeepAlternating);
    // Triangles 3, 4 and 5 move down to 0, 1 and 2, and the neighbours stored for them have to be
    // renumbered in the same way.
    mesh.DropRemovedTriangles();

    ASSERT_EQ(mesh.GetTriangles().size(), 3u);
    // The first two corners are swapped on purpose: the search goes by the set of corners and not
    // by their direction.
    EXPECT_EQ(mesh.FindTriangleByVertices(last[1], last[0], last[2]), 2u);
    EXPECT_EQ(mesh.FindAdjacent(2, 0), 1u);
    // The other triangle at this edge is gone, so the edge has to read as a border and not point
    // to a stale id.
    EXPECT_EQ(mesh.FindAdjacent(2, 1), kNoTriangle);
    const auto removed = mesh.GetRemovedTriangles();
    // KeepAlternating marks the kept triangles 0, 1, 0 in the order of their removal. The three
    // marks are put into one vector to be compared at once.
    EXPECT_EQ((Vec3i{removed[0].visitMark, removed[1].visitMark, removed[2].visitMark}), (Vec3i{0, 1, 0}));
}

TEST(TriangleMesh, RemovingManyTrianglesAtOnceIsRemovingThemOneByOne)
{
    MTriangleMesh original;
    AddTorus(original, 30, 20);
    // A whole fan, in a mixed order, with a triangle twice and one that is gone already.
    std::vector<TriangleId> triangles(original.GetTrianglesAt(77).begin(), original.GetTrianglesAt(77).end());
    // The reversed fan keeps the removals from following the order in which the vertex lists its
    // triangles. The list of extra ids copies triangles[0] before the loop appends, so growth of
    // the vector does not disturb it.
    std::reverse(triangles.begin(), triangles.end());
    for (const TriangleId triangle :
         {TriangleId{400}, TriangleId{3}, TriangleId{401}, TriangleId{3}, triangles[0]})
        triangles.push_back(triangle);
    // Removed before the copies are made, so both ways meet 401 as a triangle that is already
    // gone.
    original.RemoveTriangle(401, MTriangleMesh::Removal::KeepMarked);

    MTriangleMesh oneByOne = original, atOnce = original;
    // The loop passes repeated and removed ids too, so the single removal has to tolerate them
    // just as the bulk one does.
    for (const TriangleId triangle : triangles)
        oneByOne.RemoveTriangle(triangle, MTriangleMesh::Removal::KeepAlternating);
    atOnce.RemoveTriangles(triangles, MTriangleMesh::Removal::KeepAlternating);

    ASSERT_EQ(atOnce.GetTriangleCount(), oneByOne.GetTriangleCount());
    for (VertexId vertex = 0; vertex < original.GetVertexCount(); ++vertex) {
        // Compared in sequence: the bulk removal must also keep the order in which a vertex lists
        // its remaining triangles.
        EXPECT_TRUE(std::ranges::equal(atOnce.GetTrianglesAt(vertex), oneByOne.GetTrianglesAt(vertex)))
            << vertex;
        EXPECT_EQ(atOnce.GetVertex(vertex).fanClass, oneByOne.GetVertex(vertex).fanClass);
    }
    // Lists what is kept of the removed triangles with their marks. A duplicate that advanced the
    // alternation in only one of the two ways would show up here.
    const auto kept = [](const MTriangleMesh& mesh) {
        std::vector<std::pair<VertexTriple, uint8_t>> triangles;
        for (const MMeshTriangle& triangle : mesh.GetRemovedTriangles())
            triangles.emplace_back(triangle.GetVertices(), triangle.visitMark);
        return triangles;
    };
    EXPECT_EQ(kept(atOnce), kept(oneByOne));
    EXPECT_THAT(atOnce.GetTrianglesAt(77), testing::IsEmpty());
}

TEST(TriangleMesh, EveryEditGivesARevisionThatNoMeshHasHad)
{
    MTriangleMesh mesh;
    // A second, untouched mesh adds its revision, so the numbers have to differ between meshes and
    // not only within one.
    std::set<uint64_t> seen{mesh.GetRevision(), MTriangleMesh().GetRevision()};
    // The order matters: the box comes first because later edits need its vertices and triangle 3,
    // and Clear() comes last.
    const std::function<void()> edits[] = {
        [&] {
            AddBox(mesh, {}, {10, 20, 30});
        },
        [&] {
            mesh.Translate({1, 0, 0});
        },
        [&] {
            mesh.Transform(MTransform::Translation({0, 5, 0}));
        },
        [&] {
            mesh.MoveVertex(0, {-9, -9, -9});
        },
        [&] { mesh.ComputeNormals(); },
        [&] { mesh.RemoveTriangle(3); },
        [&] { mesh.Clear(); },
    };
    for (const auto& edit : edits) {
        edit();
        // The insertion succeeds only if the number is new.
        EXPECT_TRUE(seen.insert(mesh.GetRevision()).second);
        // Reading the revision a second time without an edit has to give the same number.
        EXPECT_TRUE(seen.contains(mesh.GetRevision()));
    }
}

TEST(TriangleMesh, TransformTruncatesAndTurnsNormalsBoundsAndCorners)
{
    MTriangleMesh mesh;
    mesh.AddTriangleAt({10, 0, 0}, {40, 0, 0}, {10, 21, 0});
    // Bounds and corners are computed first, so that the transform has something to carry along.
    mesh.ComputeBounds();
    mesh.UpdateCorners();
    EXPECT_EQ(mesh.GetCorners()[1], (Vec3i{10, 21, 0}));

    mesh.Transform(MTransform(Mat3f{{{{2, 0, 0}, {0, 0, -2}, {0, 2, 0}}}}, {0.9f, -5.9f, 0}));
    // The corner (10, 0, 0) goes to (20.9, -5.9, 0) and is cut towards zero to (20, -5, 0);
    // rounding would give (21, -6, 0).
    EXPECT_EQ(mesh.GetBounds(), (Box3i{{20, -5, 0}, {80, -5, 42}}));
    // The normal (0, 0, 1) is turned to (0, -2, 0) and has to be brought back to unit length.
    EXPECT_EQ(mesh.GetTriangle(0).GetNormal(), (Vec3f{0, -1, 0}));
    EXPECT_EQ(mesh.GetCorners()[1], (Vec3i{20, -5, 42}));
    // The centre is rounded where the vertices are truncated. The old centre (25, 10, 0) goes to
    // (50.9, -5.9, 20) and then to (51, -6, 20), whereas the middle of the new bounds would be
    // (50, -5, 21).
    EXPECT_EQ(mesh.GetCentre(), (Vec3i{51, -6, 20}));
}

TEST(TriangleMesh, AMirroredSolidIsNotInsideOut)
{
    MTriangleMesh mesh;
    AddBox(mesh, {10000, 0, 0}, {20000, 20000, 30000});
    mesh.Transform(MTransform(Mat3f{{{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}}));
    // The edges are 1, 2 and 3 times 10000 units, and the volume counts cubes of 10000. A mirror
    // reverses the winding, so without a correction the sign would be negative.
    EXPECT_DOUBLE_EQ(EnclosedVolume(mesh), 6);

    const Vec3f turned = mesh.GetTriangle(0).GetNormal();
    // Normals computed afresh from the winding must agree with those that the transform turned.
    mesh.ComputeNormals();
    EXPECT_EQ(mesh.GetTriangle(0).GetNormal(), turned);
}

TEST(TriangleMesh, VerticesThatMeetAreMovedApart)
{
    MTriangleMesh mesh;
    mesh.AddTriangleAt({0, 0, 0}, {1, 0, 0}, {500, 500, 0});
    mesh.Transform(MTransform(Mat3f{{{{0.1f, 0, 0}, {0, 0.1f, 0}, {0, 0, 0.1f}}}}));
    // Scaled by a tenth, x = 1 truncates to 0 and lands on vertex 0. One of the two is then moved
    // two units away instead of being merged.
    EXPECT_EQ(Length((mesh.GetPosition(1) - mesh.GetPosition(0)).As<double>()), 2);

    MTriangleMesh crowd;
    AddTorus(crowd, 20, 10);
    for (VertexId vertex = 0; vertex < 200; ++vertex)
        crowd.MoveVertex(vertex, {INT32_MAX, 0, 0});
    crowd.ResortVertices();
    for (VertexId vertex = 0; vertex < 200; ++vertex) {
        ASSERT_EQ(crowd.FindOrAddVertexAt(crowd.GetPosition(vertex)), vertex);
        // The crowd sits at the largest x there is, so a step outwards would wrap round to a
        // negative coordinate.
        ASSERT_GT(crowd.GetPosition(vertex).x, 0);
    }
}

TEST(TriangleMesh, ClearKeepsNameAndBoundsAndTransferMovesTheContent)
{
    MTriangleMesh source;
    MTriangleMesh target;
    AddBox(source, {}, {10, 20, 30});
    source.BuildTopology();
    target.SetName("tube");
    source.TransferTo(target);
    EXPECT_EQ(source.GetVertexCount(), 0u);
    EXPECT_EQ(target.GetTriangleCount(), 12u);

    target.Clear();
    EXPECT_TRUE(target.GetFeatureGroups().empty());
    EXPECT_EQ(target.GetName(), "tube");
    // Clear() leaves the bounds that came with the transfer; only the next computation replaces
    // them.
    EXPECT_EQ(target.GetBounds().max, (Vec3i{10, 20, 30}));
    target.ComputeBounds();
    // A mesh without vertices gets a box of 10000 units along each axis and not an inverted or
    // empty one.
    EXPECT_EQ(target.GetBounds(), (Box3i{{}, {10000, 10000, 10000}}));
}

TEST(TriangleMesh, AFlatTriangleIsFlippedWithItsNeighbourOrRemoved)
{
    MTriangleMesh mesh;
    const Vec3i a{0, 0, 0}, middle{30, 0, 0}, b{100, 0, 0}, far{50, 80, 0};
    // The corners lie on one line, and the long edge from a to b is shared with the next triangle.
    // Flipping that edge to run from `middle` to `far` gives two triangles with area.
    mesh.AddTriangleAt(a, middle, b);
    mesh.AddTriangleAt(a, b, far);
    // Flat as well, but without a neighbour to flip with, so it can only be removed.
    mesh.AddTriangleAt({0, 0, 50}, {10, 10, 50}, {20, 20, 50});
    mesh.RepairZeroTriangles();

    MTriangleMesh expected;
    expected.AddTriangleAt(a, middle, far);
    expected.AddTriangleAt(middle, b, far);
    EXPECT_EQ(OrientedTriangles(mesh), OrientedTriangles(expected));
    for (const MMeshTriangle& triangle : mesh.GetTriangles())
        EXPECT_EQ(triangle.GetNormal(), (Vec3f{0, 0, 1}));
    // The vertex `middle` now lies on the border between a and b, and no gap opens there.
    EXPECT_EQ(mesh.GetBorderLoops().size(), 1u);
}

TEST(TriangleMesh, SeparatingMovedVerticesIsResortingThem)
{
    // Large enough to be searched on all cores; two vertices moved onto a third, and the rest moved apart.
    MTriangleMesh sheet;
    // 90 by 70 cells give 91 * 71 = 6461 vertices, enough for the ids used below.
    AddSheet(sheet, {-700, 300, 9}, {50, 0, 1}, {0, 60, -2}, 90, 70);
    std::vector<VertexId> ids(sheet.GetVertexCount());
    std::iota(ids.begin(), ids.end(), 0);
    std::vector<Vec3i> targets;
    for (const VertexId vertex : ids)
        targets.push_back(sheet.GetPosition(vertex) + Vec3i{7, -3, static_cast<int32_t>(vertex % 5)});
    targets[4000] = targets[5001] = targets[17];
    // Moved one by one and separated, or moved all at once.
    const auto move = [&](bool oneByOne) {
        MTriangleMesh mesh = sheet;
        if (!oneByOne) {
            mesh.MoveVertices(ids, targets);
            return mesh;
        }
        for (const VertexId vertex : ids)
            mesh.MoveVertex(vertex, targets[vertex]);
        // The lambda holds `targets` by reference and is used again after they are changed, so the
        // expected answer is worked out from the targets of the moment.
        EXPECT_EQ(mesh.HasSharedPositions(), targets[4000] == targets[17]);
        mesh.SeparateVertices();
        return mesh;
    };

    for (const bool oneByOne : {true, false}) {
        const MTriangleMesh separated = move(oneByOne);
        EXPECT_FALSE(separated.HasSharedPositions());
        // The later ones step aside by a few units, as ResortVertices() moves them.
        for (const VertexId vertex : ids) {
            // Measured from the wanted position: vertex 17, the lowest id at the shared place,
            // must stay exactly there, and only 4000 and 5001 may give way.
            const Vec3i offset = separated.GetPosition(vertex) - targets[vertex];
            if (vertex == 4000 || vertex == 5001)
                EXPECT_TRUE(offset != Vec3i{}
                            && std::max({std::abs(offset.x), std::abs(offset.y), std::abs(offset.z)}) <= 4);
            else
                ASSERT_EQ(offset, Vec3i{}) << vertex;
        }
    }

    // A few vertices moved onto one that stays.
    MTriangleMesh few = sheet;
    const std::vector<VertexId> movers{4000, 5001};
    // The place of vertex 17 in the unmoved sheet. It is not among the movers, so the separation
    // must also look at vertices that were not moved.
    const std::vector<Vec3i> onto(2, sheet.GetPosition(17));
    few.MoveVertices(movers, onto);
    EXPECT_FALSE(few.HasSharedPositions());
    EXPECT_EQ(few.GetPosition(17), sheet.GetPosition(17));
    EXPECT_NE(few.GetPosition(4000), sheet.GetPosition(17));

    // Without a shared position nothing moves, and the vertices are still found.
    targets[4000] = {1, 2, 3};
    targets[5001] = {4, 5, 6};
    for (const bool oneByOne : {true, false}) {
        MTriangleMesh apart = move(oneByOne);
        for (const VertexId vertex : ids)
            ASSERT_EQ(apart.GetPosition(vertex), targets[vertex]);
        EXPECT_EQ(apart.FindOrAddVertexAt({4, 5, 6}), 5001u);
        EXPECT_EQ(apart.FindOrAddVertexAt(targets[123]), 123u);
        // Neither lookup added a vertex, so both found the moved ones.
        EXPECT_EQ(apart.GetVertexCount(), ids.size());
    }
}
