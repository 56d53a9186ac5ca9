/*
 * Checks the surface drawn between two neighbouring layers on the smallest image that has a cell,
 * two by two pixels. Layer makes a uniform image at a height, and Band writes the surface to an
 * STL file and reads its facets back, so the tests see what a user of the file would see. One test
 * looks at position, orientation and area of the cut, the other at input that must yield no
 * facets.
 */
#include "layers/surface/SurfaceBetweenLayers.h"

#include "imaging/pixels/MImageBuffer.h"
#include "meshes/isosurface/MStlStreamWriter.h"
#include "meshes/support/StlSurvey.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

namespace {

constexpr int32_t kTwoMillimetres = 20000;

/// Two by two pixels.
MImageBuffer32 Layer(int32_t value, int32_t height)
{
    MImageBuffer32 image(2, 2);
    image.Fill(value);
    image.SetHeight(height);
    return image;
}

std::vector<MStlFacet> Band(const MImageBuffer32& lower, const MImageBuffer32& upper,
                            const MSurfaceGrid& grid)
{
    {
        // The inner block ends the writer's life, so that the file is finished before it is read.
        // The writer gets the grid's mirror flag because mirroring reverses the order of corners,
        // which would otherwise turn the facets inside out.
        MStlStreamWriter writer(TempPath("band.stl"), grid.mirrored);
        EXPECT_EQ(ExtractSurfaceBetweenLayers(lower, upper, 0, grid, writer), 2U);
    }
    return StlSurvey(TempPath("band.stl")).facets;
}

TEST(SurfaceBetweenLayers, CutsACellWhereTheValuesCrossTheIsoValue)
{
    // Inside below, outside above: the cut lies where the values, raised by half a unit, reach the iso value.
    const struct {
        int32_t below;
        bool mirrored;
        float height;
        std::vector<float> ys;
    } cases[] = {
        {1, false, 0.5F, {0, 0.5F}},
        {0, false, 0, {0, 0.5F}},
        {1, true, 0.5F, {9.5F, 10}},
    };
    for (const auto& [below, mirrored, height, ys] : cases) {
        const MSurfaceGrid grid{.step = 0.5F, .mirrored = mirrored, .mirrorHeight = 10};
        double area = 0;
        for (const MStlFacet& facet : Band(Layer(below, 0), Layer(-1, kTwoMillimetres), grid)) {
            const auto& [a, b, c] = facet.corners;
            const Vec3f normal = Cross(b - a, c - a);
            // The cross product is as long as twice the triangle's area. Two triangles of 0.125
            // make up the cell of 0.5 by 0.5.
            area += Length(normal) / 2;
            EXPECT_EQ(facet.normal, (Vec3f{0, 0, 1}));
            EXPECT_GT(normal.z, 0) << "counter-clockwise seen from outside";
            for (const Vec3f corner : facet.corners) {
                EXPECT_EQ(corner.z, height);
                EXPECT_THAT(corner.x, testing::AnyOf(0.0F, 0.5F));
                EXPECT_THAT(corner.y, testing::AnyOf(ys[0], ys[1]));
            }
        }
        EXPECT_DOUBLE_EQ(area, 0.25) << below << ' ' << mirrored;
    }
}

TEST(SurfaceBetweenLayers, LeavesOutFacetsWithoutArea)
{
    // Only the corner at column 1, row 0 is inside, and it lies on the iso value: the three points of its
    // facet all come to lie on it.
    MImageBuffer32 lower = Layer(-1, 0);
    lower.At(1, 0) = 0;
    MStlStreamWriter writer(TempPath("corner.stl"), false);
    // The facet is not counted in the result, only among the writer's degenerate ones.
    EXPECT_EQ(ExtractSurfaceBetweenLayers(lower, Layer(-1, kTwoMillimetres), 0, {}, writer), 0U);
    EXPECT_EQ(writer.GetDegenerateCount(), 1U);
    // Both layers are inside throughout, so nothing crosses the iso value. The next call has
    // images one pixel wide, which hold no cell at all.
    EXPECT_EQ(ExtractSurfaceBetweenLayers(Layer(5, 0), Layer(5, kTwoMillimetres), 0, {}, writer), 0U);
    EXPECT_EQ(ExtractSurfaceBetweenLayers(MImageBuffer32(2, 1), MImageBuffer32(2, 1), 0, {}, writer), 0U);
    EXPECT_TRUE(writer.Close());
    EXPECT_THAT(StlSurvey(TempPath("corner.stl")).facets, testing::IsEmpty());
}

} // namespace
