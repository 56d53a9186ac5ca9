#pragma once

#include "meshes/kernel/MeshIds.h"

#include <vector>

class MTriangleMesh;

/// The order of a mesh's vertices by ascending z, then x, then y, and by id where positions are equal: the
/// order of indexed files and of smoothing and reduction. It holds the mesh, which must outlive it.
class MVertexOrder {
public:
    explicit MVertexOrder(const MTriangleMesh& mesh)
        : m_mesh(mesh)
    {
    }

    /// All vertices in this order.
    [[nodiscard]] std::vector<VertexId> GetAll() const;
    /// Puts some vertices into this order.
    void Sort(std::vector<VertexId>& vertices) const;
    /// For each vertex id, its place in GetAll().
    [[nodiscard]] std::vector<uint32_t> GetPlaces() const;

private:
    /// Sort() for ids in ascending order whose positions span few enough units to pack into one word; false,
    /// and nothing is sorted, for any others.
    bool SortInOneWord(std::vector<VertexId>& vertices) const;
    void SortInTwoWords(std::vector<VertexId>& vertices) const;

    const MTriangleMesh& m_mesh;
};
