#pragma once

#include "meshes/MTriangleMesh.h"

#include <span>

struct MStlFacet;

/// Turns a list of STL facets in millimetres into the vertices and triangles that adding them one by one
/// gives, with the same ids, whatever the number of threads: collapsed facets and repeats of an earlier one
/// are left out. A large list into an empty mesh is worked on all cores. For MTriangleMesh::AddFacets().
class MFacetImport {
public:
    MFacetImport(MTriangleMesh& mesh, bool keepComputedNormals)
        : m_mesh(mesh)
        , m_keepComputedNormals(keepComputedNormals)
    {
    }

    /// Fails, changing nothing, when a coordinate is out of range.
    [[nodiscard]] bool Add(std::span<const MStlFacet> facets);

private:
    void AddOneByOne(std::span<const MStlFacet> facets);
    void AddToEmptyMesh(std::span<const MStlFacet> facets);
    /// Its first step: the vertices and the triangles, not yet linked.
    void Place(std::span<const MStlFacet> facets);
    /// The normal that a triangle takes from its facet, unless the mesh computes its own.
    [[nodiscard]] bool TakesNormal(Vec3f normal) const
    {
        return !m_keepComputedNormals && IsFinite(normal) && normal != Vec3f{};
    }

    MTriangleMesh& m_mesh;
    bool m_keepComputedNormals;
};
