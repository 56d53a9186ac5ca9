/*
 * Checks that a fit grows from a seed triangle to the region lying on one plane, cylinder, cone or
 * sphere, and gives that surface's measures. The meshes are surfaces of revolution about a tilted
 * axis, built band by band, so a triangle's id tells its band and the expected region is a range
 * of ids. A fit needs its input, and any minimum of points, set first; it leaves its region both
 * as a list and as visited flags on the mesh.
 */
#include "core/geometry/Segments.h"
#include "fitting/support/ShapePoints.h"
#include "meshes/fits/CMeshFit.h"

#include <gtest/gtest.h>

namespace {

constexpr int kSegments = 40;
constexpr int kBandTriangles = 2 * kSegments;

/// A surface of revolution about the axis of kTilted: one band of triangles after the other, between the
/// profile's points (radius, height) in millimetres.
MTriangleMesh Revolve(const std::vector<Vec2d>& profile, int segments = kSegments)
{
    const auto at = [&](size_t ring, int segment) {
        // The remainder brings the last segment back to angle 0 exactly, so the seam shares its
        // vertices instead of depending on rounding.
        const double angle = 2 * kPi * (segment % segments) / segments;
        return TruncatePoint(kTilted.AtPolar(profile[ring].x, angle, profile[ring].y) * kUnitsPerMillimetre);
    };
    MTriangleMesh mesh;
    for (size_t ring = 0; ring + 1 < profile.size(); ++ring) {
        for (int i = 0; i < segments; ++i) {
            mesh.AddTriangleAt(at(ring, i), at(ring, i + 1), at(ring + 1, i + 1));
            mesh.AddTriangleAt(at(ring, i), at(ring + 1, i + 1), at(ring + 1, i));
        }
    }
    return mesh;
}

TriangleId InBand(int band)
{
    // Holds only for meshes of 40 segments whose earlier bands have their full 80 triangles;
    // InBand(3) is 247.
    return band * kBandTriangles + 7;
}

Vec3d InMillimetres(Vec3f position)
{
    return position.As<double>() / kUnitsPerMillimetre;
}

/// Two flat bands, three of a cylinder of radius 4, and one that bends off by only 17 degrees.
MTriangleMesh Peg()
{
    return Revolve({{1, 0}, {2, 0}, {4, 0}, {4, 2}, {4, 4}, {4, 6}, {3.4, 8}});
}

TEST(CMeshFit, EachRegionEndsWithItsOwnSurface)
{
    const struct {
        MeshFitKind kind;
        int firstBand;
        int bandCount;
    } cases[] = {{MeshFitKind::Plane, 0, 2}, {MeshFitKind::Cylinder, 2, 3}};

    MTriangleMesh mesh = Peg();
    CMeshFit fit;
    for (const auto& [kind, firstBand, bandCount] : cases) {
        // One fit serves both rounds on the same mesh, so the flags of the plane's bands 0 and 1
        // must be gone when the cylinder's bands 2 to 4 are checked. The plane must also outlast
        // the cylinder fit, as it is read after the loop.
        fit.SetInput(InBand(firstBand + 1), &mesh);
        ASSERT_TRUE(fit.Fit(kind)) << fit.GetName();
        for (TriangleId triangle = 0; triangle < mesh.GetTriangleCount(); ++triangle) {
            const int band = static_cast<int>(triangle) / kBandTriangles - firstBand;
            ASSERT_EQ(mesh.GetTriangle(triangle).IsVisited(), band >= 0 && band < bandCount)
                << fit.GetName() << " " << triangle;
        }
    }

    EXPECT_NEAR(Dot(InMillimetres(fit.GetPlane().point) - kTilted.origin, kTilted.z), 0, 0.001);
    // The length of the cross product is zero for parallel directions of either sign, so the
    // normal may point both ways.
    EXPECT_LT(Length(Cross(fit.GetPlane().normal.As<double>(), kTilted.z)), 1e-4);
    EXPECT_LT(Length(Cross(InMillimetres(fit.GetCylinder().point) - kTilted.origin, kTilted.z)), 0.001);
    EXPECT_LT(Length(Cross(fit.GetCylinder().axis.As<double>(), kTilted.z)), 1e-4);
    EXPECT_NEAR(fit.GetCylinder().radius, 40000, 10);
}

TEST(CMeshFit, AConeTakesTheWholeTaperThatNoCylinderFits)
{
    constexpr int kFacets = 16;
    MTriangleMesh mesh = Revolve({{2, 0}, {4, 0}, {2.2, 6}}, kFacets);
    CMeshFit fit;
    // The tapered band has 2 * 16 = 32 vertices, so only a region that takes it whole reaches the
    // minimum. The seed, 48, lies halfway through that band, after the 32 triangles of the flat
    // ring.
    fit.SetMinimumPoints(2 * kFacets);
    fit.SetInput(3 * kFacets, &mesh);
    EXPECT_FALSE(fit.Fit(MeshFitKind::Cylinder));
    ASSERT_TRUE(fit.Fit(MeshFitKind::Cone));
    EXPECT_EQ(fit.GetCollectedTriangles().size(), 2U * kFacets);
}

TEST(CMeshFit, ASphereGrowsUntilItHasNoBorder)
{
    std::vector<Vec2d> profile{{0, -6}};
    for (int i = 1; i < 20; ++i)
        profile.push_back({6 * std::sin(kPi * i / 20), -6 * std::cos(kPi * i / 20)});
    profile.push_back({0, 6});
    MTriangleMesh mesh = Revolve(profile);

    CMeshFit fit;
    fit.SetInput(InBand(7), &mesh);
    ASSERT_TRUE(fit.Fit(MeshFitKind::Sphere));
    EXPECT_EQ(fit.GetCollectedTriangles().size(), mesh.GetTriangleCount());
    EXPECT_LT(Distance3D(InMillimetres(fit.GetSphere().centre), kTilted.origin), 0.001);
    EXPECT_NEAR(fit.GetSphere().radius, 60000, 10);
}

TEST(CMeshFit, APlaneCrossesABendOf25DegreesButNotOf26)
{
    for (const int degrees : {25, 26}) {
        // The flap is so narrow that its tip stays close to the plane.
        const Vec3d tip{5000, -1000 * std::cos(degrees * kRadiansPerDegree),
                        1000 * std::sin(degrees * kRadiansPerDegree)};
        MTriangleMesh mesh;
        const TriangleId seed = mesh.AddTriangleAt({0, 0, 0}, {10000, 0, 0}, {0, 10000, 0});
        // The flap uses the shared edge in the opposite direction, so both triangles face the same
        // way. Its tip rises about 422 units at 25 degrees and 438 at 26, so the angle and hardly
        // the distance separates the cases.
        mesh.AddTriangleAt({10000, 0, 0}, {0, 0, 0}, TruncatePoint(tip));
        CMeshFit fit;
        fit.SetInput(seed, &mesh);
        ASSERT_TRUE(fit.Fit(MeshFitKind::Plane));
        EXPECT_EQ(fit.GetCollectedTriangles().size(), degrees == 25 ? 2U : 1U);
    }
}

TEST(CMeshFit, RefusesWhatIsFlatSmallOrMissingButCountsTheAttempts)
{
    MTriangleMesh mesh = Peg();
    CMeshFit fit;
    EXPECT_FALSE(fit.Fit(MeshFitKind::Cylinder));
    // The number is read and not assumed to be 1. The name at the end is three higher: the flat
    // seed, the minimum of 161 and the success each used up a cylinder number, while the plane and
    // the unknown kind used none.
    const int firstNumber = std::stoi(fit.GetName().substr(std::size("Cylinder") - 1));
    fit.SetInput(kNoTriangle, &mesh);
    EXPECT_FALSE(fit.Fit(MeshFitKind::Plane));

    fit.SetInput(InBand(1), &mesh);
    EXPECT_FALSE(fit.Fit(MeshFitKind{4}));
    EXPECT_FALSE(fit.Fit(MeshFitKind::Cylinder));

    // Every vertex counts once, however often the border passes it.
    fit.SetInput(InBand(3), &mesh);
    fit.SetMinimumPoints(4 * kSegments + 1);
    EXPECT_FALSE(fit.Fit(MeshFitKind::Cylinder));
    EXPECT_TRUE(fit.GetCollectedTriangles().empty());
    fit.SetMinimumPoints(4 * kSegments);
    EXPECT_TRUE(fit.Fit(MeshFitKind::Cylinder));
    EXPECT_EQ(fit.GetName(), "Cylinder" + std::to_string(firstNumber + 3));
}

TEST(CMeshFit, TheResultMeshIsTheRegionWithItsBorders)
{
    MTriangleMesh mesh = Peg();
    CMeshFit fit;
    fit.SetInput(InBand(3), &mesh);
    ASSERT_TRUE(fit.Fit(MeshFitKind::Cylinder));

    // Filled beforehand, so the counts below also show that the old content is replaced.
    MTriangleMesh result = Peg();
    fit.CreateResultMesh(&result);
    EXPECT_EQ(result.GetName(), fit.GetName());
    EXPECT_EQ(result.GetTriangleCount(), 3U * kBandTriangles);
    EXPECT_EQ(result.GetVertexCount(), 4U * kSegments);
    EXPECT_EQ(result.GetBorderLoops().size(), 2U);

    // One flag is set outside the region and one cleared inside it; the reset must put both back.
    mesh.GetTriangle(InBand(0)).SetVisited();
    mesh.GetTriangle(InBand(2)).ClearVisited();
    fit.ResetRegion();
    EXPECT_FALSE(mesh.GetTriangle(InBand(0)).IsVisited());
    EXPECT_TRUE(mesh.GetTriangle(InBand(2)).IsVisited());
}

} // namespace
