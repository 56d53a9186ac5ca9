#pragma once

#include "meshes/kernel/MeshIds.h"

#include <cstddef>
#include <vector>

class MTriangleMesh;

/// A closed chain of edges: each vertex is joined to the next, and the last to the first.
using MEdgeGroup = std::vector<VertexId>;

/// The lines that are drawn on a mesh. A group is the outline of a patch of triangles, so a crease is
/// followed once from each of its sides and a border edge once.
class MEdgeGroupList {
public:
    /// Irregular edges, and edges at which the surface bends by more than the angle (degrees).
    void BuildFeatureGroups(const MTriangleMesh& mesh, double angle);
    /// Irregular edges only: one group for each hole.
    void BuildBorderGroups(const MTriangleMesh& mesh);
    void Clear() { *this = {}; }

    [[nodiscard]] size_t size() const { return m_groups.size(); }
    [[nodiscard]] bool empty() const { return m_groups.empty(); }
    [[nodiscard]] const MEdgeGroup& operator[](size_t index) const { return m_groups[index]; }
    [[nodiscard]] auto begin() const { return m_groups.begin(); }
    [[nodiscard]] auto end() const { return m_groups.end(); }

private:
    std::vector<MEdgeGroup> m_groups;
};
