/*
 * Packs the corners of all vertices into one array in two passes: the first adds up where each
 * vertex's run starts, the second fills the runs in parallel.
 */
#include "meshes/topology/MVertexCorners.h"

#include "core/system/ParallelParts.h"

MVertexCorners::MVertexCorners(const MTriangleMesh& mesh)
    : m_firsts(mesh.GetVertexCount() + 1)
{
    // Triangle counts of 3, 0 and 2 give 0, 3, 3, 5. The extra last entry ends the last run.
    for (VertexId vertex = 0; vertex < mesh.GetVertexCount(); ++vertex)
        m_firsts[vertex + 1] = m_firsts[vertex] + static_cast<uint32_t>(mesh.GetTrianglesAt(vertex).size());
    m_corners.resize(m_firsts.back());
    constexpr size_t kGrain = 1 << 14;
    // Each vertex writes only its own run, so the parts need no lock.
    ParallelParts::ForEach(mesh.GetVertexCount(), kGrain, [&](size_t first, size_t last) {
        for (size_t vertex = first; vertex < last; ++vertex) {
            Corner* corner = m_corners.data() + m_firsts[vertex];
            for (const TriangleId id : mesh.GetTrianglesAt(static_cast<VertexId>(vertex))) {
                const MMeshTriangle& triangle = mesh.GetTriangle(id);
                const int at = triangle.FindVertexIndex(static_cast<VertexId>(vertex));
                *corner++ = {triangle[NextCorner(at)], triangle[PreviousCorner(at)], id};
            }
        }
    });
}
