/*
 * Builds test meshes from quads and measures meshes through their triangles alone. The shapes all
 * pass through AddQuad, which fixes the order of triangles and corners; tests rely on that order
 * for triangle numbers and for which side faces outward. The measures use signed volumes and
 * directed edges, so they notice a triangle that is turned over.
 */
#include "meshes/support/MeshShapes.h"

#include <random>
#include <set>

namespace {

/// The wall of a box at the lower or upper end of an axis.
void AddWall(MTriangleMesh& mesh, const Box3i& box, int axis, bool upper)
{
    // Bit i of a corner number picks the upper end of axis i. The upper x wall takes corners 1, 3,
    // 7, 5, which turn counterclockwise seen from outside.
    const int base = upper ? 1 << axis : 0;
    int u = 1 << (axis + 1) % 3;
    int v = 1 << (axis + 2) % 3;
    // The lower wall faces the other way, so its corners must run the other way round: 0, 4, 6, 2
    // for x.
    if (!upper)
        std::swap(u, v);
    AddQuad(mesh, box.GetCorner(base), box.GetCorner(base + u), box.GetCorner(base + u + v),
            box.GetCorner(base + v));
}

} // namespace

void AddBox(MTriangleMesh& mesh, Vec3i min, Vec3i max)
{
    for (int wall = 0; wall < 6; ++wall)
        AddWall(mesh, {min, max}, wall / 2, wall % 2 != 0);
}

void AddQuad(MTriangleMesh& mesh, Vec3i a, Vec3i b, Vec3i c, Vec3i d)
{
    // The diagonal runs from c to a here and from a to c in the next triangle, so the two count as
    // neighbours.
    mesh.AddTriangleAt(a, b, c);
    mesh.AddTriangleAt(a, c, d);
}

void AddSheet(MTriangleMesh& mesh, Vec3i origin, Vec3i stepU, Vec3i stepV, int countU, int countV)
{
    for (int v = 0; v < countV; ++v) {
        for (int u = 0; u < countU; ++u) {
            const Vec3i corner = origin + stepU * u + stepV * v;
            AddQuad(mesh, corner, corner + stepU, corner + stepU + stepV, corner + stepV);
        }
    }
}

void AddTorus(MTriangleMesh& mesh, int ringCount, int ringSize)
{
    const auto point = [&](int ring, int k) {
        // The remainder is taken before the angle, so the last ring and the first get identical
        // coordinates. An angle of 2 pi could round differently and leave a seam.
        const double around = 2 * kPi * (ring % ringCount) / ringCount;
        const double across = 2 * kPi * (k % ringSize) / ringSize;
        const double radius = 50000 + 20000 * std::cos(across);
        return TruncatePoint(
            {radius * std::cos(around), radius * std::sin(around), 20000 * std::sin(across)});
    };
    for (int ring = 0; ring < ringCount; ++ring) {
        for (int k = 0; k < ringSize; ++k)
            AddQuad(mesh, point(ring, k), point(ring + 1, k), point(ring + 1, k + 1), point(ring, k + 1));
    }
}

void AddRandomCells(MTriangleMesh& mesh, int cellsPerSide, unsigned seed)
{
    const int n = cellsPerSide;
    std::mt19937 random(seed);
    std::vector<bool> cells(n * n * n);
    // The standard fixes the numbers that mt19937 gives for a seed, so a seed stands for the same
    // cells everywhere.
    std::generate(cells.begin(), cells.end(), [&] { return random() % 2 == 0; });
    const auto isFull = [&](Vec3i cell) {
        // Cells outside the grid count as empty, which gives the outermost cells their walls; the
        // range is tested before the lookup.
        return std::min({cell.x, cell.y, cell.z}) >= 0 && std::max({cell.x, cell.y, cell.z}) < n
               && cells[(cell.z * n + cell.y) * n + cell.x];
    };
    for (int i = 0; i < n * n * n; ++i) {
        // x runs fastest, as in the lookup above: for n = 4, cell 27 is {3, 2, 1}, and (1 * 4 + 2)
        // * 4 + 3 = 27.
        const Vec3i cell{i % n, i / n % n, i / n / n};
        for (int wall = 0; wall < 6 && isFull(cell); ++wall) {
            Vec3i neighbour = cell;
            neighbour[wall / 2] += wall % 2 != 0 ? 1 : -1;
            if (!isFull(neighbour))
                AddWall(mesh, {cell * 3000, (cell + Vec3i{1, 1, 1}) * 3000}, wall / 2, wall % 2 != 0);
        }
    }
}

std::vector<std::array<int32_t, 9>> OrientedTriangles(const MTriangleMesh& mesh)
{
    std::vector<std::array<int32_t, 9>> triangles;
    for (const MMeshTriangle& triangle : mesh.GetTriangles()) {
        const auto [a, b, c] = mesh.GetPositions(triangle);
        const auto list = [](Vec3i p, Vec3i q, Vec3i r) {
            return std::array{p.x, p.y, p.z, q.x, q.y, q.z, r.x, r.y, r.z};
        };
        // Turning the corners round keeps the orientation, so a triangle that faces the other way
        // stays different.
        triangles.push_back(std::min({list(a, b, c), list(b, c, a), list(c, a, b)}));
    }
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

double EnclosedVolume(const MTriangleMesh& mesh)
{
    double sum = 0;
    for (const MMeshTriangle& triangle : mesh.GetTriangles()) {
        const auto [a, b, c] = mesh.GetPositions(triangle);
        // Six times the signed volume of the tetrahedron from the origin. On a closed surface the
        // parts outside cancel, wherever the origin lies.
        sum += Dot(a.As<double>(), Cross(b.As<double>(), c.As<double>()));
    }
    return sum / 6 / std::pow(kUnitsPerMillimetre, 3);
}

bool IsClosedSurface(const MTriangleMesh& mesh)
{
    // Edges are compared by vertex number, not by position, so two vertices in one place do not
    // join. An empty mesh counts as closed.
    std::set<std::pair<VertexId, VertexId>> edges;
    for (const MMeshTriangle& triangle : mesh.GetTriangles()) {
        for (int corner = 0; corner < 3; ++corner) {
            if (!edges.emplace(triangle[corner], triangle[NextCorner(corner)]).second)
                return false;
        }
    }
    return std::all_of(edges.begin(), edges.end(), [&](auto edge) {
        return edges.contains({edge.second, edge.first});
    });
}
