// The reader of the mesh block that old projects hold.

#include "core/feedback/MProgressMonitor.h"
#include "core/io/MBitStream.h"
#include "core/io/MFileStream.h"
#include "meshes/MTriangleMesh.h"
#include "meshes/files/StoredWidth.h"

#include <climits>

namespace {

using Triple = std::array<uint32_t, 3>;

// Three values of whole bytes leave no bits over, so each triple can have a bit stream of its own.
bool ReadTriple(MFileStream& stream, int width, Triple& values)
{
    MBitStream bits(stream);
    return std::all_of(values.begin(), values.end(),
                       [&](uint32_t& value) { return bits.ReadValue(value, width * CHAR_BIT); });
}

/// Gives the mesh's vertex for each index of the block.
bool ReadVertices(MFileStream& stream, MTriangleMesh& mesh, std::vector<VertexId>& vertices)
{
    Box3i bounds;
    int32_t count = 0;
    if (!stream.ReadValues(bounds.min, bounds.max, count))
        return false;
    // In 64 bits, because the extent of two 32-bit bounds can reach 2^32 - 1.
    const Vec3<int64_t> extent = bounds.max.As<int64_t>() - bounds.min.As<int64_t>();
    // The longest side sets one width for all three axes.
    const int width = StoredWidth(std::max({extent.x, extent.y, extent.z}));
    // The count comes from the stream, so it is held against what is left before the loop relies
    // on it.
    if (!stream.HasRoomFor(count, 3 * width))
        return false;

    const MProgressPass pass(0, count, "Reading");
    for (Triple offsets; std::ssize(vertices) < count; pass.Step()) {
        if (!ReadTriple(stream, width, offsets))
            return false;
        // Offsets count from the lower corner: -5 and 7 give 2. Unsigned, so that a sum out of
        // range wraps round.
        const Vec3<uint32_t> sum =
            bounds.min.As<uint32_t>() + Vec3<uint32_t>{offsets[0], offsets[1], offsets[2]};
        vertices.push_back(mesh.FindOrAddVertexAt(sum.As<int32_t>()));
    }
    return true;
}

bool ReadTriangles(MFileStream& stream, MTriangleMesh& mesh, const std::vector<VertexId>& vertices)
{
    // Taken from the number of entries read before, so the vertices have to be complete by now.
    const int width = StoredWidth(std::ssize(vertices));
    int32_t count = 0;
    if (!stream.ReadValues(count) || !stream.HasRoomFor(count, 3 * width))
        return false;

    const MProgressPass pass(0, count, "Uncompressing");
    for (Triple indices; count > 0; --count, pass.Step()) {
        // The largest index is tested before any is used; without vertices, every index fails.
        if (!ReadTriple(stream, width, indices)
            || std::max({indices[0], indices[1], indices[2]}) >= vertices.size())
            return false;
        // The result is ignored: a triangle that the mesh refuses is left out and reading goes on.
        mesh.AddTriangle(vertices[indices[0]], vertices[indices[1]], vertices[indices[2]]);
    }
    return true;
}

} // namespace

bool MTriangleMesh::ReadCompactBlock(MFileStream& stream)
{
    Clear();
    std::vector<VertexId> vertices;
    const bool complete = ReadVertices(stream, *this, vertices) && ReadTriangles(stream, *this, vertices);
    if (!complete)
        Clear();
    ComputeBounds();
    return complete;
}
