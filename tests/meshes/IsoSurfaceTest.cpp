/*
 * Tests the iso-surface from its table of cube cases up to the finished STL file. ExtractField
 * feeds sampled fields through the extractor slab by slab, and the resulting files are surveyed
 * for closure, volume and place. Noise exercises many cube cases at once, while a ball has a
 * volume and centre known in advance. Further tests take the edge sampler and the STL writer by
 * themselves, with results worked out by hand.
 */
#include "meshes/isosurface/IsoSurface.h"

#include "contours/tracing/ImaImages.h"
#include "imaging/pixels/MImageBuffer.h"
#include "meshes/files/MMeshCoder.h"
#include "meshes/isosurface/CubeCases.h"
#include "meshes/isosurface/MIsoEdgeSampler.h"
#include "meshes/isosurface/MReducedStlFile.h"
#include "meshes/support/MeshShapes.h"
#include "meshes/support/StlSurvey.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <map>
#include <random>
#include <set>

namespace {

using testing::ElementsAre;

constexpr uint16_t kLevel = 2048;
constexpr float kSpacing = 0.7F;
constexpr Vec3d kBallCentre{14.3, 13.1, 11.2};

/// Samples a field on a grid with an empty rim, and extracts its slabs from `first` to `last`.
void ExtractField(MStlStreamWriter& writer, const std::function<double(Vec3d)>& field, Vec3i size, int step,
                  MIsoTransform transform = {}, int first = 1, int last = INT_MAX)
{
    MImageBuffer16 lower;
    // A slab lies between slices z - 1 and z, so the loop starts one slice early to fill `lower`
    // before the first extraction. A later chunk thereby samples again the slice on which the
    // previous one ended.
    for (int z = first - 1; z < size.z && z <= last; ++z) {
        MImageBuffer16 upper(size.y, size.x);
        // The first and last slices stay zero, which closes the surface at the bottom and top.
        for (int i = 0; z > 0 && z + 1 < size.z && i < size.x * size.y; ++i)
            upper.GetData()[i] =
                TruncateTo<uint16_t>(field(Vec3i{i % size.x, i / size.x, z}.As<double>() * kSpacing));
        ImaPadForFactor(upper, step, 0);
        transform.SetScale(step * kSpacing, (z - 1) * kSpacing, z * kSpacing);
        if (z >= first)
            ExtractIsoSurface(writer, lower, upper, kLevel, step, 0, transform);
        lower = upper;
    }
}

double Ball(Vec3d point)
{
    return kLevel + 300 * (10 - Length(point - kBallCentre));
}

/// Five equal rows.
MImageBuffer16 Stripes(const std::vector<uint16_t>& row)
{
    MImageBuffer16 image(5, static_cast<int>(row.size()));
    for (int y = 0; y < 5; ++y)
        std::ranges::copy(row, image.GetRow(y).begin());
    return image;
}

TEST(CubeCases, UseTheCrossedEdgesAndFaceUpTheTrilinearSlope)
{
    constexpr Box3d kCube{{0, 0, 0}, {1, 1, 1}};
    size_t total = 0;
    for (int index = 0; index < 256; ++index) {
        const auto blend = [&](Vec3d point) {
            double sum = 0;
            for (int corner = 0; corner < 8; ++corner) {
                // A corner's weight is the product of the distances to the opposite corner along
                // the three axes. It is 1 at the corner itself and 0 at the others, which makes
                // the sum the trilinear blend of the corner bits.
                const Vec3d weight = point - kCube.GetCorner(7 - corner);
                sum += (index >> corner & 1) * std::abs(weight.x * weight.y * weight.z);
            }
            return sum;
        };
        std::set<int> used;
        for (const CubeTriangle triangle : GetCubeCases()[index].GetTriangles()) {
            Vec3d p[3];
            for (int i = 0; i < 3; ++i)
                p[i] = (kCube.GetCorner(kCubeEdges[triangle[i]].from)
                        + kCube.GetCorner(kCubeEdges[triangle[i]].to))
                       / 2;
            const Vec3d centre = (p[0] + p[1] + p[2]) / 3;
            // A small step along the triangle's normal must raise the blend, so triangles in the
            // table face the inside corners.
            const Vec3d nudge = Cross(p[1] - p[0], p[2] - p[0]) * 1e-3;
            EXPECT_GT(blend(centre + nudge), blend(centre - nudge)) << index;
            used.insert(triangle.begin(), triangle.end());
            ++total;
        }
        // An edge is cut exactly when one of its ends is inside and the other is not. Edges are
        // numbered from 1.
        for (int edge = 1; edge <= 12; ++edge)
            EXPECT_EQ(used.contains(edge),
                      (index >> kCubeEdges[edge].from ^ index >> kCubeEdges[edge].to) & 1)
                << index;
    }
    EXPECT_EQ(total, 820U);
}

TEST(CubeCases, CutOffTheInsideCornersOfEveryFaceApart)
{
    // Different polygons of a cube share no point, so the triangles that share one make up one polygon.
    std::map<size_t, int> polygonsBySize;
    for (const CubeCase& cubeCase : GetCubeCases()) {
        std::vector<std::set<int>> polygons;
        std::vector<int> triangleCounts;
        for (const CubeTriangle triangle : cubeCase.GetTriangles()) {
            std::set<int> points(triangle.begin(), triangle.end());
            int triangles = 1;
            // One triangle can join several groups that were apart until now. Going backwards
            // keeps the remaining indices valid when a group is erased.
            for (size_t i = polygons.size(); i-- > 0;) {
                if (std::ranges::any_of(polygons[i], [&](int edge) { return points.contains(edge); })) {
                    points.insert(polygons[i].begin(), polygons[i].end());
                    triangles += triangleCounts[i];
                    polygons.erase(polygons.begin() + static_cast<std::ptrdiff_t>(i));
                    triangleCounts.erase(triangleCounts.begin() + static_cast<std::ptrdiff_t>(i));
                }
            }
            polygons.push_back(points);
            triangleCounts.push_back(triangles);
        }
        for (size_t i = 0; i < polygons.size(); ++i) {
            // A polygon of n points is split into n - 2 triangles.
            EXPECT_EQ(static_cast<size_t>(triangleCounts[i]) + 2, polygons[i].size());
            ++polygonsBySize[polygons[i].size()];
        }
    }
    // These sizes agree with the total in the test before: 144 + 2 * 66 + 3 * 72 + 4 * 52 + 5 * 24
    // = 820.
    EXPECT_THAT(polygonsBySize, ElementsAre(std::pair{3U, 144}, std::pair{4U, 66}, std::pair{5U, 72},
                                            std::pair{6U, 52}, std::pair{7U, 24}));
    // The complement of four lone corners is four lone corners too.
    EXPECT_EQ(GetCubeCases()[150].GetTriangles().size(), 4U);
}

TEST(IsoSurface, OfNoiseIsAClosedManifoldUnderAnyTransform)
{
    MIsoTransform tilted;
    tilted.SetTilt(17, 3.3F, 1.1F);
    tilted.SetMirror(true, 31.7F);
    std::mt19937 random(3);
    // The mirror in `tilted` already reverses the triangles, so only the plain transform asks the
    // writer to flip. Either way the volume has to come out positive.
    for (const auto& [step, transform, flip] : {std::tuple{1, MIsoTransform(), true}, {3, tilted, false}}) {
        MStlStreamWriter writer(TempPath("noise.stl"), flip);
        // The value ignores the position, and about half of the samples reach kLevel. The size
        // grows with the step, so both runs have about as many cubes.
        ExtractField(
            writer, [&](Vec3d) { return random() % 4096; }, {37 * step, 24 * step, 22}, step, transform);
        ASSERT_TRUE(writer.Close());
        const StlSurvey surface(TempPath("noise.stl"));
        EXPECT_GT(surface.facets.size(), 30000U);
        EXPECT_TRUE(surface.closed);
        EXPECT_GT(surface.volume, 0);
    }
}

TEST(IsoSurface, OfNoiseSurvivesBeingStored)
{
    std::mt19937 random(7);
    MStlStreamWriter writer(TempPath("noise.stl"), true);
    ExtractField(
        writer, [&](Vec3d) { return random() % 4096; }, {18, 15, 14}, 1);
    MTriangleMesh mesh;
    ASSERT_TRUE(writer.Close() && mesh.ReadBinarySTL(TempPath("noise.stl")));

    MMemoryStream stream;
    MTriangleMesh decoded;
    // The stream has to be reopened for reading before the mesh can be decoded from it.
    ASSERT_TRUE(EncodeMesh(mesh, stream) && stream.Reopen(FileMode::Read) && DecodeMesh(decoded, stream));
    EXPECT_GT(decoded.GetTriangleCount(), 5000u);
    // A plain comparison in EXPECT_TRUE keeps a failure from printing thousands of triangles.
    EXPECT_TRUE(OrientedTriangles(decoded) == OrientedTriangles(mesh));
}

TEST(IsoSurface, OfABallHasItsVolumeAndPlace)
{
    for (const int step : {1, 2}) {
        MStlStreamWriter writer(TempPath("ball.stl"), true);
        ExtractField(writer, Ball, {43, 40, 35}, step);
        ASSERT_TRUE(writer.Close());
        const StlSurvey surface(TempPath("ball.stl"));
        // A ball of radius 10 has a volume of 4000 / 3 * pi, about 4189, and 42 is one percent of
        // it.
        EXPECT_NEAR(surface.volume, 4189, 42);
        // A shift by half a sample would be 0.35 and show up here.
        EXPECT_LT(Length(surface.centroid - kBallCentre), 0.02);
        const std::string report = RunTool("admesh", {"ball.stl"}).output;
        // These are regular expressions, in which " +" takes up the padding of the report. The
        // blank after the 1 keeps 10 or more parts from matching.
        for (const char* line :
             {"Number of parts +: +1 ", "Total disconnected facets +: +0 ", "Facets reversed +: +0"})
            EXPECT_THAT(report, testing::ContainsRegex(line));
    }
}

TEST(IsoSurface, StaysClosedWhenReducedInChunks)
{
    MReducedStlFile file(true);
    ASSERT_TRUE(file.Create(TempPath("ball.stl")));
    size_t unreduced = 0;
    // The chunks cover slabs 1 to 12, 13 to 24 and 25 to the end. They meet on slices 12 and 24,
    // where the reduction must leave both sides matching or the surface would not be closed.
    for (const int first : {1, 13, 25}) {
        ExtractField(file.GetWriter(), Ball, {43, 40, 35}, 1, {}, first, first + 11);
        // The count is taken before the reduction, for comparison with the finished file.
        unreduced += file.GetWriter().GetTriangleCount();
        ASSERT_TRUE(file.ReduceAndAppendSTL({.tolerance = 200, .passCount = 7, .angle = 45}));
    }
    ASSERT_TRUE(file.Close());
    const StlSurvey surface(TempPath("ball.stl"));
    EXPECT_TRUE(surface.closed);
    EXPECT_LT(surface.facets.size(), unreduced * 9 / 10);
    EXPECT_NEAR(surface.volume, 4189, 42);
}

TEST(IsoEdgeSampler, PlacesCrossingsByTheLocalRange)
{
    // The crossing is sought from column 2 on. The ramp is plain interpolation: 100 / 400 = 0.25.
    // Next to a plateau the local range counts instead: in "plateau before" the crossing lies
    // (2548 - 2048) / (3000 - 1000) = 0.25 before the far end, so at 0.75 and not at 0.677. A
    // value right at the level gives 0.001, not 0. With step 4, the rise from 1548 to 2548 wins
    // over that from 2040 to 2050.
    const struct {
        const char* name;
        std::vector<uint16_t> row;
        int step;
        float expected;
    } cases[] = {
        {"ramp", {1000, 1500, 1948, 2348, 3000}, 1, 0.25F},
        {"plateau before", {1000, 1000, 1000, 2548, 3000}, 1, 0.75F},
        {"plateau after", {1000, 1200, 1648, 3000, 3000}, 1, 0.2F},
        {"both on plateaus", {3000, 3000, 3000, 1000, 1000}, 1, 0.476F},
        {"at the level", {3000, 2500, 2048, 1500, 1000}, 1, 0.001F},
        {"steepest of two", {0, 0, 2040, 2050, 1548, 2548, 4000}, 4, (3 - 500.0F / 2452) / 4},
    };
    for (const auto& [name, row, step, expected] : cases)
        EXPECT_NEAR(MIsoEdgeSampler(kLevel, step, 0).IsoEdgeParamX(Stripes(row), {2, 2}), expected, 1e-6)
            << name;

    // The edge starts on the image's rim, with no pixel before it. The midpoint is expected there,
    // where interpolation would give 0.512.
    MImageBuffer16 speck(5, 5);
    speck.At(0, 1) = 4000;
    EXPECT_EQ(MIsoEdgeSampler(kLevel, 1, 0).IsoEdgeParamY(speck, {0, 0}), 0.5F);
    // Two slices apart, the ramp from the plateau takes only half of the slab.
    EXPECT_NEAR(MIsoEdgeSampler(kLevel, 1, 1)
                    .IsoEdgeParamZ(Stripes({1000, 1648, 1700}), Stripes({3000, 3000, 3000}), {1, 2}),
                0.1, 1e-6);
}

TEST(StlStreamWriter, FlipsShiftsAndDropsEmptyFacets)
{
    {
        MStlStreamWriter writer(TempPath("a.stl"), false);
        writer.SetOrigin({0, 0, 5});
        // Reopening discards this facet but keeps the origin, as the size and the corners' height
        // of 5 show below.
        writer.WriteFacet({0, 0, 0}, {9, 0, 0}, {0, 9, 0});
        ASSERT_TRUE(writer.Reopen(TempPath("a.stl"), true));
        writer.WriteFacet({0, 0, 0}, {2, 0, 0}, {0, 3, 0});
        // The three points lie on one line, so the facet has no area.
        writer.WriteFacet({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
        EXPECT_EQ(writer.GetDegenerateCount(), 1U);
    }
    const std::string bytes = ReadText(TempPath("a.stl"));
    // An STL file has 84 bytes of header and count and 50 for each facet, so 134 means a single
    // facet.
    ASSERT_EQ(bytes.size(), 134U);
    // The length is passed because the count's zero bytes would otherwise end the string early.
    EXPECT_EQ(bytes.substr(0, 84), std::string(80, ' ') + std::string("\1\0\0\0", 4));
    const MStlFacet facet = StlSurvey(TempPath("a.stl")).facets[0];
    EXPECT_EQ(facet.normal, (Vec3f{0, 0, -1}));
    // Flipping stores the corners in reverse order, and the normal points down to match.
    EXPECT_THAT(facet.corners, ElementsAre(Vec3f{0, 3, 5}, Vec3f{2, 0, 5}, Vec3f{0, 0, 5}));
}

TEST(StlStreamWriter, ReportsAFullDiskOnceAndKeepsTheOldFile)
{
    WriteText(TempPath("a.stl"), "old");
    // Both counts go over the limit of 1000 bytes, with 5084 and 5000084. The larger one keeps
    // adding facets long after the limit is passed and must still give a single message.
    for (const int facets : {100, 100000}) {
        {
            // Declared before the writer, the limit outlasts it and still holds while the writer
            // is destroyed. It is gone again before the messages and the old file are checked.
            const FileSizeLimit limit(1000);
            MStlStreamWriter writer(TempPath("a.stl"), false);
            for (int i = 0; i < facets; ++i)
                writer.WriteFacet({0, 0, 0}, {2, 0, 0}, {0, 3, 0});
            EXPECT_FALSE(writer.Close());
        }
        // The limit makes the system say "File too large", where a full disk says "No space left on device".
        EXPECT_THAT(TakeMessages(),
                    ElementsAre("Can not write to file\nFile too large: " + TempPath("a.stl")));
        EXPECT_EQ(ReadText(TempPath("a.stl")), "old");
    }
}

} // namespace
