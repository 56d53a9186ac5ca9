/*
 * Walks the layer of cubes between two images row by row and writes the triangles of each cube
 * that the surface cuts. MIsoCubeCorners turns the pixels at the cube corners into case indices
 * and lets uniform groups be skipped. The case picks the triangles from the table of GetCubeCases,
 * and SlabVertices turns their edge numbers into points, which it caches for the neighbouring
 * cubes. Both helpers keep just two rows of nodes, so the rows must be visited in ascending order.
 */
#include "meshes/isosurface/IsoSurface.h"

#include "contours/tracing/ImaImages.h"
#include "imaging/pixels/MImageBuffer.h"
#include "meshes/isosurface/CubeCases.h"
#include "meshes/isosurface/MIsoEdgeSampler.h"

#include <cstring>

namespace {

/// The case indices of one row of cubes after the other. Nearly all cubes are wholly inside or outside, so
/// they are classified eight at a time, a byte each.
class MIsoCubeCorners {
public:
    static constexpr int kGroupSize = sizeof(uint64_t);

    MIsoCubeCorners(const MImageBuffer16& lower, const MImageBuffer16& upper, uint16_t level, int step)
        : m_lower(lower)
        , m_upper(upper)
        , m_level(level)
        , m_step(step)
        , m_columns(ImaCeilDiv(lower.GetColumns(), step))
        , m_near(m_columns + kGroupSize)
        , m_far(m_near)
    {
        // Row 0 goes into the far row, because MoveTo(0) swaps it to the near one before it reads
        // row 1.
        ReadFarNodes(0);
    }

    /// Rows must come in order, from 0.
    void MoveTo(int row)
    {
        m_near.swap(m_far);
        ReadFarNodes(row + 1);
    }

    [[nodiscard]] int GetCubeCount() const { return m_columns - 1; }
    [[nodiscard]] uint8_t GetCase(int column) const { return Combine<uint8_t>(column); }
    [[nodiscard]] bool IsGroupUniform(int firstColumn) const
    {
        // The spare bytes count as outside, so a last group of inside cubes is not seen as
        // uniform. It is then handled cube by cube, and case 255 has no triangles.
        const auto cases = Combine<uint64_t>(firstColumn);
        return cases == 0 || cases == UINT64_MAX;
    }

private:
    /// The bits of corners 0 and 4; the other corners are their neighbours, shifted.
    [[nodiscard]] static uint8_t Classify(uint16_t lower, uint16_t upper, uint16_t level)
    {
        return static_cast<uint8_t>((lower >= level ? 0x01 : 0) | (upper >= level ? 0x10 : 0));
    }

    template <class Word>
    [[nodiscard]] Word Combine(int column) const
    {
        const auto load = [](const uint8_t& first) {
            Word word;
            std::memcpy(&word, &first, sizeof word);
            return word;
        };
        // A node has only bits 0 and 4, so a shift by up to 3 stays within its byte: 0x11 << 3 is
        // 0x88. This lets one expression serve a single cube and a group of eight.
        return static_cast<Word>(load(m_near[column]) | load(m_near[column + 1]) << 1
                                 | load(m_far[column]) << 2 | load(m_far[column + 1]) << 3);
    }

    void ReadFarNodes(int row)
    {
        const uint16_t* lower = m_lower.GetRow(row * m_step).data();
        const uint16_t* upper = m_upper.GetRow(row * m_step).data();
        int column = 0;
        // Blocks of a fixed size, which the compiler turns into vector code.
        for (std::array<uint8_t, 16> block; m_step == 1 && column + std::ssize(block) <= m_columns;
             column += block.size()) {
            for (size_t i = 0; i < block.size(); ++i)
                block[i] = Classify(lower[column + i], upper[column + i], m_level);
            std::copy(block.begin(), block.end(), m_far.begin() + column);
        }
        // Takes the rest of the row, or all of it when the step is above 1. Of 40 columns at step
        // 1, the blocks cover 32 and this loop 8.
        for (; column < m_columns; ++column)
            m_far[column] = Classify(lower[column * m_step], upper[column * m_step], m_level);
    }

    // Held by reference, so the images must outlive this object.
    const MImageBuffer16& m_lower;
    const MImageBuffer16& m_upper;
    uint16_t m_level;
    int m_step;
    int m_columns;
    // One byte for each node, then a group of zeros, because Combine reads beyond the last node.
    // With 10 nodes the group at cube 8 reads up to byte 16.
    std::vector<uint8_t> m_near;
    std::vector<uint8_t> m_far;
};

/// The vertices on the edges of the cubes. Each is placed once and kept while cubes still touch it.
class SlabVertices {
public:
    SlabVertices(const MImageBuffer16& lower, const MImageBuffer16& upper, uint16_t level, int step, int skip,
                 const MIsoTransform& transform)
        : m_images{&lower, &upper}
        , m_step(step)
        , m_sampler(level, step, skip)
        , m_transform(transform)
        , m_nodes(ImaCeilDiv(lower.GetColumns(), step))
    {
    }

    Vec3f Get(Vec2i cube, int edgeNumber)
    {
        // An edge belongs to the node at its lower corner, and its corner numbers differ by 1, 2
        // or 4, which gives axis 0, 1 or 2. Edge 12 of cube (5, 3) runs from corner 2 to 6, so it
        // starts at node (5, 4, 0) along axis 2.
        const auto [from, to] = kCubeEdges[edgeNumber];
        const Vec3i node{cube.x + (from & 1), cube.y + (from >> 1 & 1), from >> 2};
        const int axis = (to - from) >> 1;
        Vertex& vertex = m_nodes[node.x][node.y & 1][node.z][axis];
        // A row of cubes touches node rows y and y + 1, so two slots by parity are enough. A slot
        // with another row number is stale and is overwritten, as row 2 is by row 4.
        if (vertex.row != node.y)
            vertex = {Place(node, axis), node.y};
        return vertex.position;
    }

private:
    struct Vertex {
        Vec3f position;
        // No node has this row, so the first use always places the vertex.
        int row = -1;
    };
    /// By the parity of the row, the slice and the axis of the edge that starts there.
    using NodeColumn = std::array<std::array<std::array<Vertex, 3>, 2>, 2>;

    [[nodiscard]] Vec3f Place(Vec3i node, int axis) const
    {
        // The sampler works in pixels, but the point stays in cube units until the transform.
        const Vec2i pixel = node.XY() * m_step;
        Vec3f point = node.As<float>();
        if (axis == 0)
            point.x += m_sampler.IsoEdgeParamX(*m_images[node.z], pixel);
        else if (axis == 1)
            point.y += m_sampler.IsoEdgeParamY(*m_images[node.z], pixel);
        else
            point.z += m_sampler.IsoEdgeParamZ(*m_images[0], *m_images[1], pixel);
        return m_transform.Apply(point);
    }

    std::array<const MImageBuffer16*, 2> m_images;
    int m_step;
    MIsoEdgeSampler m_sampler;
    const MIsoTransform& m_transform;
    std::vector<NodeColumn> m_nodes;
};

void IsoEmitTriangles(MStlStreamWriter& writer, SlabVertices& vertices, Vec2i cube, const CubeCase& cubeCase)
{
    for (const auto& [a, b, c] : cubeCase.GetTriangles())
        writer.WriteFacet(vertices.Get(cube, a), vertices.Get(cube, b), vertices.Get(cube, c));
}

} // namespace

uint32_t ExtractIsoSurface(MStlStreamWriter& writer, const MImageBuffer16& lower, const MImageBuffer16& upper,
                           uint16_t level, int step, int skip, const MIsoTransform& transform)
{
    if (lower.IsEmpty())
        return writer.GetTriangleCount();
    const std::array<CubeCase, 256>& cases = GetCubeCases();
    MIsoCubeCorners corners(lower, upper, level, step);
    SlabVertices vertices(lower, upper, level, step, skip, transform);
    const int cubeCount = corners.GetCubeCount();
    // The last node still lies in the image: 10 rows at step 4 have nodes at 0, 4 and 8, which
    // bound two rows of cubes.
    for (int row = 0; row + 1 < ImaCeilDiv(lower.GetRows(), step); ++row) {
        corners.MoveTo(row);
        for (int group = 0; group < cubeCount; group += MIsoCubeCorners::kGroupSize) {
            // Cases 0 and 255 have no triangles, so nothing is lost here.
            if (corners.IsGroupUniform(group))
                continue;
            for (int column = group; column < std::min(group + MIsoCubeCorners::kGroupSize, cubeCount);
                 ++column)
                IsoEmitTriangles(writer, vertices, {column, row}, cases[corners.GetCase(column)]);
        }
    }
    return writer.GetTriangleCount();
}
