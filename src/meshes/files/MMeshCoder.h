#pragma once

#include "meshes/traversal/MMeshTraversal.h"

class MBitStream;

/// Lossless mesh compression; see docs/formats/mesh-stream.md. It keeps positions and oriented triangles, but
/// neither their order, nor the normals of a file, nor vertices without triangles. Encoding goes through the
/// walk and the writer of meshes/files/MMeshCodeSteps.h.
///
///     MBitStream bits(stream);
///     MMeshCoder coder(mesh);
///     coder.SetStream(bits);
///     return coder.Run();
class MMeshCoder {
public:
    /// Encoding changes nothing in the mesh, not even its marks.
    explicit MMeshCoder(MTriangleMesh& mesh);

    /// Decodes when the stream below can be read, and otherwise encodes when it can be written.
    void SetStream(MBitStream& bits);
    /// True, doing nothing, without a direction. Decoding replaces the mesh's content and computes its
    /// bounds, but builds no topology; damaged data leaves it empty.
    [[nodiscard]] bool Run();
    /// The two directions, whatever the mode of the stream that was set.
    [[nodiscard]] bool Encode();
    [[nodiscard]] bool Decode();

    /// How often an operation has been written or read.
    [[nodiscard]] size_t GetOperationCount(StepType type) const
    {
        return m_counts[static_cast<size_t>(type)];
    }

private:
    enum class Direction { None, Encode, Decode };

    [[nodiscard]] bool ReadOps();
    [[nodiscard]] bool ReadOp(uint32_t operation);
    [[nodiscard]] bool ReadStart();
    [[nodiscard]] bool ReadStep(StepType type, uint32_t operation);
    [[nodiscard]] bool ReadPoint(Vec3i& point);
    [[nodiscard]] VertexId ReadNewVertex(uint32_t operation);

    MTriangleMesh& m_mesh;
    MMeshTraversal m_traversal;
    MBitStream* m_bits = nullptr;
    Direction m_direction = Direction::None;
    std::array<size_t, 8> m_counts{};
};

/// A coder and a bit stream in one call. This one encodes even into a stream that can be read too; it takes
/// a copy of the topology, walks it and writes the steps (MMeshCodeSteps.h), and flushes the stream.
[[nodiscard]] bool EncodeMesh(const MTriangleMesh& mesh, MFileStream& stream);
[[nodiscard]] bool DecodeMesh(MTriangleMesh& mesh, MFileStream& stream);
