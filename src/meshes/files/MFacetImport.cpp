#include "meshes/files/MFacetImport.h"

#include "core/system/MemoryOnAllCores.h"
#include "core/system/ParallelParts.h"
#include "meshes/files/StlFormat.h"
#include "meshes/kernel/FirstOccurrences.h"

namespace {

using namespace ParallelParts;

bool FitsInUnits(Vec3f millimetres)
{
    const auto fits = [](float value) { return std::abs(value * kUnitsPerMillimetre) < INT32_MAX; };
    return fits(millimetres.x) && fits(millimetres.y) && fits(millimetres.z);
}

// Inlined: it is called for every corner several times.
[[gnu::always_inline]] inline Vec3i ToUnits(Vec3f millimetres)
{
    const Vec3d units = millimetres.As<double>() * kUnitsPerMillimetre;
    return {RoundTo(units.x), RoundTo(units.y), RoundTo(units.z)};
}

/// Numbers the items that pass in order, from 0, into `numbers`; the others get kNoVertex. Returns the
/// count of those that pass.
template <class Passes>
uint32_t NumberInOrder(size_t count, const Passes& passes, std::span<uint32_t> numbers)
{
    const size_t passed = CountThenPlace(
        count, Grain::kMeshItems,
        [&](const Part& part) {
            size_t passing = 0;
            for (size_t i = part.first; i < part.last; ++i)
                passing += passes(i) ? 1 : 0;
            return passing;
        },
        [&](const Part& part, size_t start) {
            auto next = static_cast<uint32_t>(start);
            for (size_t i = part.first; i < part.last; ++i)
                numbers[i] = passes(i) ? next++ : kNoVertex;
        });
    return static_cast<uint32_t>(passed);
}

} // namespace

bool MFacetImport::Add(std::span<const MStlFacet> facets)
{
    const bool fit = ReduceParts(
        facets.size(), Grain::kMeshItems, true,
        [&](const Part& part) {
            return std::all_of(
                facets.begin() + part.first, facets.begin() + part.last, [](const MStlFacet& facet) {
                    return std::all_of(facet.corners.begin(), facet.corners.end(), FitsInUnits);
                });
        },
        [](bool all, bool part) { return all && part; });
    if (!fit)
        return false;
    if (facets.empty())
        return true;
    // Ids and corners are counted in 32 bits.
    if (facets.size() < Fewest::kMeshFacets || facets.size() >= UINT32_MAX / 3 || m_mesh.GetVertexCount() > 0
        || !m_mesh.GetTriangles().empty()) {
        AddOneByOne(facets);
        m_mesh.ComputeBounds();
    } else {
        AddToEmptyMesh(facets);
    }
    return true;
}

void MFacetImport::AddOneByOne(std::span<const MStlFacet> facets)
{
    m_mesh.Reserve(facets.size());
    for (const MStlFacet& facet : facets) {
        const auto& [a, b, c] = facet.corners;
        const TriangleId triangle = m_mesh.AddTriangleAt(ToUnits(a), ToUnits(b), ToUnits(c));
        if (triangle == kNoTriangle)
            continue;
        if (m_mesh.FindDuplicate(triangle) != kNoTriangle)
            m_mesh.RemoveTriangle(triangle);
        else if (TakesNormal(facet.normal))
            m_mesh.m_triangles[triangle].m_normal = facet.normal;
    }
    m_mesh.DropRemovedTriangles();
}

void MFacetImport::AddToEmptyMesh(std::span<const MStlFacet> facets)
{
    // The tables of the corners are given up before the triangles are linked, which needs memory of its own.
    Place(facets);
    m_mesh.LinkTriangles();
    m_mesh.DropRepeatedTriangles();
    m_mesh.Touch();
}

void MFacetImport::Place(std::span<const MStlFacet> facets)
{
    // A vertex comes where its position is met first, and a triangle stays unless it has two equal corners
    // or repeats an earlier one, as when the facets are added one by one.
    const size_t cornerCount = 3 * facets.size();
    const auto positionOf = [&](size_t corner) { return ToUnits(facets[corner / 3].corners[corner % 3]); };
    MScratchArray<uint32_t> firstCorners(cornerCount);
    FirstOccurrences::FindNearby(cornerCount, positionOf, firstCorners);
    const auto isFirst = [&](size_t corner) { return firstCorners[corner] == corner; };
    // Numbered at first corners; the others take the vertex of their first corner below.
    MScratchArray<uint32_t> vertexOfCorner(cornerCount);
    const uint32_t vertexCount = NumberInOrder(cornerCount, isFirst, vertexOfCorner);

    // Each part of the facets takes the vertices of the corners that repeat an earlier one, and never
    // writes where another part reads.
    const auto verticesOf = [&](size_t facet) {
        return VertexTriple{vertexOfCorner[3 * facet], vertexOfCorner[3 * facet + 1],
                            vertexOfCorner[3 * facet + 2]};
    };
    MScratchArray<uint32_t> triangleOfFacet(facets.size());
    const uint32_t triangleCount = NumberInOrder(
        facets.size(),
        [&](size_t facet) {
            for (size_t corner = 3 * facet; corner < 3 * facet + 3; ++corner) {
                if (!isFirst(corner))
                    vertexOfCorner[corner] = vertexOfCorner[firstCorners[corner]];
            }
            const auto [a, b, c] = verticesOf(facet);
            return a != b && b != c && c != a;
        },
        triangleOfFacet);

    std::vector<CMeshVertex>& vertices = m_mesh.m_vertices;
    std::vector<MMeshTriangle>& triangles = m_mesh.m_triangles;
    ReserveOnAllCores(vertices, vertexCount);
    ReserveOnAllCores(triangles, triangleCount);
    // Each on a thread of its own.
    ForEachItem(2, Grain::kLargeItems, [&](size_t array) {
        if (array == 0)
            vertices.assign(vertexCount, CMeshVertex(Vec3i{}));
        else
            triangles.assign(triangleCount, MMeshTriangle(VertexTriple{}));
    });
    const auto placeFacets = [&](const Part& part) {
        Box3i bounds;
        for (size_t facet = part.first; facet < part.last; ++facet) {
            for (size_t corner = 3 * facet; corner < 3 * facet + 3; ++corner) {
                if (isFirst(corner)) {
                    const Vec3i position = positionOf(corner);
                    vertices[vertexOfCorner[corner]].m_position = position;
                    bounds.Add(position);
                }
            }
            if (triangleOfFacet[facet] == kNoTriangle)
                continue;
            const Vec3f normal = facets[facet].normal;
            MMeshTriangle& triangle = triangles[triangleOfFacet[facet]];
            triangle = MMeshTriangle(verticesOf(facet));
            // The corners are where their vertices are, which another part may not have placed yet.
            triangle.m_normal =
                TakesNormal(normal)
                    ? normal
                    : MTriangleMesh::UnitNormal(
                        {positionOf(3 * facet), positionOf(3 * facet + 1), positionOf(3 * facet + 2)});
        }
        return bounds;
    };
    m_mesh.m_bounds =
        ReduceParts(facets.size(), Grain::kMeshItems, Box3i{}, placeFacets, [](Box3i all, const Box3i& part) {
            all.Add(part);
            return all;
        });
}
