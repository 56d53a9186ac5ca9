/*
 * Checks three kinds of question put to meshes: the contours in which a plane cuts them, the
 * triangle closest to a point, and the splitting of edges in a parametric mesh whose triangles
 * carry records. Expected values come from simple geometry or from a scan of every triangle.
 * Several tests change the mesh between queries, so an answer must reflect its present state and
 * not an earlier one.
 */
#include "meshes/parametric/MParamMesh.h"
#include "meshes/queries/ClosestTriangle.h"
#include "meshes/queries/MMeshSection.h"
#include "meshes/support/MeshShapes.h"

#include <gmock/gmock.h>

#include <random>

using testing::ElementsAre;
using testing::UnorderedElementsAre;

TEST(MeshSection, CutsClosedContoursAndFollowsEdits)
{
    MTriangleMesh mesh;
    AddBox(mesh, {10, 20, 30}, {110, 220, 330});
    MMeshSection section;
    const auto cutAt = [&](float z) {
        // The normal has length 2, so a cut must not rely on a unit normal. The contours are
        // returned as a copy, which outlives the next cut.
        section.Cut(mesh, {0, 0, 2}, {5, 5, z});
        return section.GetContours();
    };

    const MSectionContour middle = cutAt(100).at(0);
    double perimeter = 0;
    for (size_t i = 0; i < middle.points.size(); ++i)
        perimeter += Length(middle.points[i] - middle.points[(i + 1) % middle.points.size()]);
    EXPECT_TRUE(middle.closed);
    EXPECT_NEAR(perimeter, 600, 0.001);

    // A vertex on the plane is above it.
    EXPECT_EQ(cutAt(330).at(0).points.size(), 4u);
    EXPECT_TRUE(cutAt(30).empty());
    AddBox(mesh, {500, 0, 0}, {600, 100, 100});
    AddBox(mesh, {700, 0, 0}, {800, 100, 100});
    EXPECT_EQ(cutAt(30).size(), 2u);
    section.FreeContours();
    EXPECT_EQ(cutAt(30).size(), 2u);
}

TEST(MeshSection, AnOpenContourRunsFromBorderToBorder)
{
    // The first triangle of the list lies in the middle.
    MTriangleMesh mesh;
    // The three sheets form one strip from x = 0 to 600. A contour begun at the first triangle, at
    // x = 200, has to be followed both ways. The six cells give 7 cross edges and 6 diagonals,
    // hence 13 points 50 apart.
    for (const int x : {200, 0, 400})
        AddSheet(mesh, {x, 0, 7}, {100, 0, 0}, {0, 100, 0}, 2, 1);
    MMeshSection section;
    section.Cut(mesh, {0, 1, 0}, {0, 50, 0});

    ASSERT_EQ(section.GetContours().size(), 1u);
    const MSectionContour& contour = section.GetContours()[0];
    EXPECT_FALSE(contour.closed);
    ASSERT_EQ(contour.points.size(), 13u);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(contour.points[i], (Vec3f{600 - 50.0f * i, 50, 7}));
}

TEST(MeshSection, AnInconsistentlyOrientedNeighbourEndsTheContour)
{
    // Two sheets meet along x = 100; the second faces the same way as the first or the other way.
    for (const auto& [u, v, contours] : {std::tuple{Vec3i{100, 0, 0}, Vec3i{0, 100, 0}, 1u},
                                         std::tuple{Vec3i{0, 100, 0}, Vec3i{100, 0, 0}, 2u}}) {
        MTriangleMesh mesh;
        AddSheet(mesh, {0, 0, 0}, {100, 0, 0}, {0, 100, 0}, 1, 1);
        // With u and v swapped the sheet faces down, and its triangle runs along the shared edge
        // in the same direction as its neighbour. The contour stops there, which leaves two open
        // pieces.
        AddSheet(mesh, {100, 0, 0}, u, v, 1, 1);
        MMeshSection section;
        section.Cut(mesh, {0, 1, 0}, {0, 50, 0});
        ASSERT_EQ(section.GetContours().size(), contours);
        for (const MSectionContour& contour : section.GetContours())
            EXPECT_FALSE(contour.closed);
    }
}

TEST(ClosestTriangle, MeasuresToTheFaceAnEdgeOrACorner)
{
    const std::array<Vec3i, 3> corners{{{0, 0, 0}, {100, 0, 0}, {0, 100, 0}}};
    // The first point is above the face. The distances of 50 and 5 come from 30-40-50 and 3-4-5
    // triangles to a corner or a leg, and (75, 75) is nearest to (50, 50) on the long edge.
    const std::pair<Vec3d, double> cases[] = {{{20, 30, -7}, 7},
                                              {{130, -40, 0}, 50},
                                              {{-3, 50, 4}, 5},
                                              {{50, -3, 4}, 5},
                                              {{30, 140, 0}, 50},
                                              {{140, 30, 0}, 50},
                                              {{75, 75, 0}, std::hypot(25, 25)}};
    for (const auto& [point, distance] : cases)
        EXPECT_NEAR(PointTriangleDistance(corners, point), distance, 1e-9);

    MTriangleMesh flat;
    EXPECT_EQ(FindClosestTriangle(flat, {}).distance, kLargestDouble);
    // Three corners on one line span no area, so this triangle is passed over as if the mesh were
    // empty.
    flat.AddTriangleAt({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
    EXPECT_EQ(FindClosestTriangle(flat, {}).triangle, kNoTriangle);
}

TEST(ClosestTriangle, FindsWhatAScanOfAllTrianglesFinds)
{
    MTriangleMesh mesh;
    AddRandomCells(mesh, 7, 4);
    std::mt19937 random(5);
    // Points of the grid are equally far from several triangles.
    const auto coordinate = [&] { return 1500.0 * (random() % 24) - 6000; };
    for (int i = 0; i < 200; ++i) {
        if (i == 100)
            mesh.Translate({-4500, 0, 3000});
        const Vec3d point{coordinate(), coordinate(), coordinate()};
        MClosestTriangle expected;
        for (TriangleId id = 0; id < mesh.GetTriangleCount(); ++id) {
            const double distance = PointTriangleDistance(mesh.GetPositions(mesh.GetTriangle(id)), point);
            // The strict comparison keeps the lowest id among equal distances, so the search must
            // settle ties in the same way.
            if (distance < expected.distance)
                expected = {id, distance};
        }
        ASSERT_EQ(FindClosestTriangle(mesh, point).triangle, expected.triangle);
    }
}

TEST(ParamMesh, MergesOnlyPointsThatAreHeldAlike)
{
    MParamMesh mesh;
    // Both fractions mean (0.25, 0.5), but 1/4 and 2/8 are held with different numbers and stay
    // apart. The point given as doubles is a third vertex, found again by the coordinates of the
    // first.
    const MRationalPoint* quarter = mesh.InsertVertexSorted(MRationalPoint::Fraction(1, 2, 4));
    EXPECT_NE(mesh.InsertVertexSorted(MRationalPoint::Fraction(2, 4, 8)), quarter);
    EXPECT_EQ(mesh.InsertVertexSorted({0.25, 0.5}),
              mesh.InsertVertexSorted({quarter->GetX(), quarter->GetY()}));
    EXPECT_EQ(mesh.GetVertexCount(), 3u);
}

TEST(ParamMesh, SplittingAnEdgeSplitsBothTrianglesAndTheirRecords)
{
    MParamMesh mesh;
    MRationalPoint* a = mesh.InsertVertexSorted({0, 0});
    MRationalPoint* b = mesh.InsertVertexSorted({4, 0});
    MRationalPoint* left = mesh.InsertVertexSorted({1, 3});
    MRationalPoint* right = mesh.InsertVertexSorted({1, -3});
    // The values follow the corners: a has 10 and b has 21 in both records, listed the other way
    // round in the second triangle.
    MParamMesh::InsertCornerRecord(*mesh.AddTriangle(a, b, left), {{10, 21, 5}});
    MParamMesh::InsertCornerRecord(*mesh.AddTriangle(b, a, right), {{21, 10, 7}});
    // The same triangle begun at another corner gives back the existing one. A split at 0 falls on
    // a and returns it without a new point.
    EXPECT_EQ(mesh.AddTriangle(left, a, b, true), &mesh.GetTriangles()[0]);
    EXPECT_EQ(mesh.SplitEdgeAt(a, b, 0), a);

    MRationalPoint* middle = mesh.SplitEdgeAt(a, b, 0.5);
    EXPECT_TRUE(middle->IsSplit());
    EXPECT_EQ(middle->GetX(), 2);
    EXPECT_THAT(TriangleEdgeNeighbours(b, middle), UnorderedElementsAre(left, right));
    EXPECT_THAT(TriangleEdgeNeighbours(b, a), ElementsAre(nullptr, nullptr));

    std::vector<std::array<int32_t, 3>> values;
    for (const MParamTriangle& triangle : mesh.GetTriangles())
        values.push_back(triangle.records.at(0).values);
    // The middle gets (10 + 21) / 2 = 15 in whole numbers. The two old triangles keep their places
    // and now end at the middle; the halves next to b are appended after them.
    EXPECT_EQ(values, (decltype(values){{10, 15, 5}, {15, 10, 7}, {15, 21, 5}, {15, 7, 21}}));

    MTriangleMesh surface;
    // The triples name vertices of the surface, so each point must be given its vertex before they
    // are asked for.
    for (MRationalPoint* point : {a, b, left, right, middle})
        point->meshVertex = surface.FindOrAddVertex(int(point->GetX()), int(point->GetY()), 0);
    surface.AddMissingTriangles(mesh.GetMeshTriples());
    // The second call finds the four triangles already present and adds none.
    surface.AddMissingTriangles(mesh.GetMeshTriples());
    ASSERT_EQ(surface.GetTriangleCount(), 4u);
    for (const MMeshTriangle& triangle : surface.GetTriangles())
        EXPECT_EQ(triangle.GetNormal().z, 1);
}
