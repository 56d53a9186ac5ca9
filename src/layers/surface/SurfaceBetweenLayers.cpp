#include "layers/surface/SurfaceBetweenLayers.h"

#include "imaging/pixels/MImageBuffer.h"
#include "meshes/isosurface/CubeCases.h"
#include "meshes/isosurface/MStlStreamWriter.h"

namespace {

/// One cube of a band. Its corners are numbered as in the case table, but with x the other way round, which
/// turns the table's triangles outward.
class MSurfaceCube {
public:
    MSurfaceCube(const MImageBuffer32& lower, const MImageBuffer32& upper, int32_t isoValue,
                 const MSurfaceGrid& grid)
        : m_images{&lower, &upper}
        , m_isoValue(isoValue)
        , m_grid(grid)
    {
    }

    /// The bits of the case index that come from the cube's side in this row, were it the near one.
    [[nodiscard]] int GetSideBits(int column, int row) const
    {
        const auto bits = [&](const MImageBuffer32* image) {
            return int{image->At(column + 1, row) >= m_isoValue}
                   | int{image->At(column, row) >= m_isoValue} << 1;
        };
        return bits(m_images[0]) | bits(m_images[1]) << 4;
    }

    [[nodiscard]] Vec3f GetEdgePoint(Vec2i cube, int edge) const
    {
        const Vec3i from = GetCorner(cube, kCubeEdges[edge].from);
        const Vec3i to = GetCorner(cube, kCubeEdges[edge].to);
        const double share =
            std::clamp((m_isoValue + 0.5 - GetValue(from)) / (GetValue(to) - GetValue(from)), 0.0, 1.0);
        const Vec3d start = CornerPosition(from);
        const Vec3d end = CornerPosition(to);
        return Vec3d{std::lerp(start.x, end.x, share), std::lerp(start.y, end.y, share),
                     std::lerp(start.z, end.z, share)}
            .As<float>();
    }

private:
    /// Column, row and image.
    [[nodiscard]] static Vec3i GetCorner(Vec2i cube, int corner)
    {
        return {cube.x + 1 - (corner & 1), cube.y + (corner >> 1 & 1), corner >> 2};
    }
    [[nodiscard]] double GetValue(Vec3i corner) const { return m_images[corner.z]->At(corner.x, corner.y); }

    /// From the indices and the image's height alone, so that all cubes agree on it to the last bit.
    [[nodiscard]] Vec3d CornerPosition(Vec3i corner) const
    {
        const double aboveBase = m_images[corner.z]->GetHeight() / kUnitsPerMillimetre - m_grid.tiltBase;
        const Vec2d inImage = corner.XY().As<double>() * m_grid.step;
        return {inImage.x,
                (m_grid.mirrored ? m_grid.mirrorHeight - inImage.y : inImage.y) + aboveBase * m_grid.tiltSine,
                aboveBase * m_grid.tiltCosine + m_grid.tiltBase};
    }

    std::array<const MImageBuffer32*, 2> m_images;
    int32_t m_isoValue;
    const MSurfaceGrid& m_grid;
};

} // namespace

uint32_t ExtractSurfaceBetweenLayers(const MImageBuffer32& lower, const MImageBuffer32& upper,
                                     int32_t isoValue, const MSurfaceGrid& grid, MStlStreamWriter& writer)
{
    const MSurfaceCube cube(lower, upper, isoValue, grid);
    const std::array<CubeCase, 256>& cases = GetCubeCases();
    for (int column = 0; column + 1 < lower.GetColumns(); ++column) {
        int nearSide = cube.GetSideBits(column, 0);
        for (int row = 0; row + 1 < lower.GetRows(); ++row) {
            const int farSide = cube.GetSideBits(column, row + 1);
            const auto point = [&](int edge) { return cube.GetEdgePoint({column, row}, edge); };
            for (const auto& [first, second, third] : cases[nearSide | farSide << 2].GetTriangles())
                writer.WriteFacet(point(first), point(second), point(third));
            nearSide = farSide;
        }
    }
    return writer.GetTriangleCount();
}
