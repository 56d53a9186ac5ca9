#pragma once

#include "meshes/traversal/FetchAhead.h"
#include "meshes/traversal/MMeshTraversal.h"

#include <array>
#include <memory>
#include <vector>

class MFileStream;

// Encoding a mesh in three parts (docs/formats/mesh-stream.md), so that the walk, which depends on the
// triangles alone, can run on another thread while the positions still change:
//
//     MMeshCodeTopology topology(mesh);               // on the mesh's thread, quickly
//     MMeshCodeSteps steps = WalkMeshCode(topology);   // anywhere; it reads nothing of the mesh
//     ...                                              // the positions may change meanwhile
//     if (topology.Describes(mesh))
//         return WriteMeshCode(steps, mesh, stream);   // on the mesh's thread
//     return EncodeMesh(mesh, stream);
//
// EncodeMesh() is the three in a row, and gives the same bytes.

/// What the coder's walk needs of a mesh's triangles: their vertex ids, and across each edge of each
/// triangle the one triangle that runs the edge the other way. It holds no position and no reference to the
/// mesh, and is made on all cores.
///
/// An edge of a triangle is named by 3 x triangle + corner, for the edge from that corner to the next.
class MMeshCodeTopology {
public:
    static constexpr uint32_t kNoEdge = UINT32_MAX;

    /// The edge beyond an edge from a to b: the edge from b to a of the only triangle that has one, and
    /// that triangle's third vertex.
    struct Beyond {
        uint32_t edge;
        VertexId tip;
    };
    static constexpr Beyond kNoBeyond{kNoEdge, kNoVertex};

    /// A mesh of more than a third of 2^32 triangles has no names for its edges: it gets an empty copy,
    /// which is not complete, and Describes() is false for it.
    explicit MMeshCodeTopology(const MTriangleMesh& mesh);
    [[nodiscard]] bool IsComplete() const { return m_complete; }

    /// Whether the mesh still has the vertex count, the vertex ids of every triangle and the removed
    /// flags that this copy was taken from: then a walk over the copy gives the steps of the mesh as it is
    /// now, whatever positions it has. Compared on all cores.
    [[nodiscard]] bool Describes(const MTriangleMesh& mesh) const;

    [[nodiscard]] size_t GetVertexCount() const { return m_vertexCount; }
    [[nodiscard]] size_t GetTriangleCount() const { return m_triangleCount; }
    [[nodiscard]] const VertexTriple& GetTriangle(TriangleId triangle) const { return m_triangles[triangle]; }
    [[nodiscard]] bool IsRemoved(TriangleId triangle) const { return m_removed[triangle] != 0; }
    /// kNoEdge and kNoVertex unless exactly one triangle runs the edge the other way.
    [[nodiscard]] Beyond GetBeyond(uint32_t edge) const { return m_beyond[edge]; }
    /// Asks the processor to fetch what GetBeyond() reads.
    void PrefetchBeyond(uint32_t edge) const { FetchAhead(m_beyond.get() + edge); }

private:
    void FindBeyondEdges(const MTriangleMesh& mesh);

    size_t m_vertexCount = 0;
    size_t m_triangleCount = 0;
    // Filled on all cores, and so not cleared before.
    std::unique_ptr<VertexTriple[]> m_triangles;
    std::unique_ptr<uint8_t[]> m_removed;
    std::unique_ptr<Beyond[]> m_beyond;
    bool m_complete = true;
};

/// The steps of one encoding, in the order of the stream: an operation for each gate and, beside it, what its
/// bytes need apart from positions.
class MMeshCodeSteps {
public:
    /// How often an operation was recorded.
    [[nodiscard]] size_t GetOperationCount(StepType type) const
    {
        return m_counts[static_cast<size_t>(type)];
    }
    /// Including the end of the mesh.
    [[nodiscard]] size_t GetSize() const { return m_operations.size(); }
    /// Every vertex id that the steps name lies below this.
    [[nodiscard]] size_t GetVertexCount() const { return m_vertexCount; }

private:
    friend class MMeshCodeWalk;
    friend class MMeshCodeWriter;

    /// The stored codes, the last one the end of the mesh.
    std::vector<uint8_t> m_operations;
    /// In the order of the operations: a start's three vertex ids, a new vertex's tip and the gate vertex
    /// from which it is measured, the element index of a split or a merge.
    std::vector<uint32_t> m_values;
    /// For every kPart-th operation, where its values begin.
    std::vector<size_t> m_partValues;
    std::array<size_t, 8> m_counts{};
    size_t m_vertexCount = 0;
};

/// The walk of the coder over a copy of a mesh's triangles. It reads nothing else, so it may run on any
/// thread.
[[nodiscard]] MMeshCodeSteps WalkMeshCode(const MMeshCodeTopology& topology);

/// Writes the stream of the steps with the mesh's positions as they are now: the bytes that EncodeMesh()
/// gives for the mesh, when the topology that the steps were walked from Describes() it. Ends with the end
/// of the mesh and flushes the stream. False when a write fails, or when the mesh has too few vertices for
/// the steps. The bytes are made on all cores.
[[nodiscard]] bool WriteMeshCode(const MMeshCodeSteps& steps, const MTriangleMesh& mesh, MFileStream& stream);
