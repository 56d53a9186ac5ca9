/*
 * Encodes and decodes a mesh as a stream of operations on a bit stream, which has to be set before
 * either direction runs. Encoding walks a copy of the topology into steps and has their bytes
 * complete in memory before the first goes to the bit stream. Decoding replays one operation at a
 * time: the traversal names the gate, the operation yields the tip, the mesh gets the triangle,
 * and the traversal then moves on. A read that fails or an operation that is refused ends decoding
 * with an empty mesh.
 */
#include "meshes/files/MMeshCoder.h"

#include "core/io/MBitStream.h"
#include "core/io/MFileStream.h"
#include "core/io/MMemoryStream.h"
#include "meshes/files/MMeshCodeSteps.h"
#include "meshes/files/MeshStreamCodes.h"
#include "meshes/files/StoredWidth.h"

namespace {

/// A mesh that reaches this size is likely to fill the rest of its stream, at about so many bytes a triangle.
constexpr size_t kLargeMesh = 65536;
constexpr int64_t kBytesPerTriangle = 4;

} // namespace

MMeshCoder::MMeshCoder(MTriangleMesh& mesh)
    : m_mesh(mesh)
{
    m_traversal.SetMesh(&mesh);
}

// Keeps only the address, so the bit stream has to outlive the runs. A stream that can be both
// read and written decodes.
void MMeshCoder::SetStream(MBitStream& bits)
{
    m_bits = &bits;
    if (bits.GetStream().CanRead())
        m_direction = Direction::Decode;
    else
        m_direction = bits.GetStream().CanWrite() ? Direction::Encode : Direction::None;
}

bool MMeshCoder::Run()
{
    if (m_direction == Direction::None)
        return true;
    return m_direction == Direction::Encode ? Encode() : Decode();
}

bool MMeshCoder::Encode()
{
    const MMeshCodeTopology topology(m_mesh);
    if (!topology.IsComplete())
        return false;
    const MMeshCodeSteps steps = WalkMeshCode(topology);
    // Added rather than assigned, so the counts run on over several calls on one coder.
    for (size_t type = 0; type < m_counts.size(); ++type)
        m_counts[type] += steps.GetOperationCount(static_cast<StepType>(type));
    // The bytes are made in one piece and then go through the bit stream, which need not be at a byte's
    // boundary.
    MMemoryStream bytes;
    if (!WriteMeshCode(steps, m_mesh, bytes))
        return false;
    // WriteBits() takes its length as an int: 2^24 bytes are 2^27 bits, which fits, where a large
    // mesh in one call might not.
    constexpr size_t kChunk = size_t{1} << 24;
    for (ByteSpan rest = bytes.GetBuffer(); !rest.empty();
         rest = rest.subspan(std::min(rest.size(), kChunk))) {
        const int bits = static_cast<int>(std::min(rest.size(), kChunk) * kMeshStreamByteBits);
        if (m_bits->WriteBits(rest.data(), bits) != bits)
            return false;
    }
    return m_bits->Finish();
}

bool MMeshCoder::Decode()
{
    // The traversal is reset with the mesh, since its gates and loops refer to the triangles that
    // go away here.
    m_mesh.Clear();
    m_traversal.Reset();
    const bool complete = ReadOps();
    if (!complete)
        m_mesh.Clear();
    m_mesh.ComputeBounds();
    return complete;
}

bool MMeshCoder::ReadOps()
{
    // Only the end code gives true; a stream that runs out before it counts as damaged.
    for (uint32_t operation = 0; m_bits->ReadValue(operation, kMeshStreamByteBits);) {
        if (operation == kMeshStreamEnd)
            return true;
        if (!ReadOp(operation))
            break;
    }
    return false;
}

bool MMeshCoder::ReadOp(uint32_t operation)
{
    const auto type = static_cast<StepType>(operation & kMeshStreamCodeMask);
    ++m_counts[static_cast<size_t>(type)];
    if (type == StepType::Start)
        return ReadStart();
    // Only a start can do without a gate, as it brings all three of its corners; every other
    // operation builds on the current one.
    if (!m_traversal.HasGate())
        return false;
    if (type != StepType::None)
        return ReadStep(type, operation);
    // No triangle lies beyond this gate, so it is passed over and the mesh stays as it is.
    m_traversal.NextGate();
    return true;
}

bool MMeshCoder::ReadStart()
{
    Vec3i a, b, c;
    if (!ReadPoint(a) || !ReadPoint(b) || !ReadPoint(c))
        return false;
    const TriangleId triangle = m_mesh.AddTriangleAt(a, b, c);
    if (triangle != kNoTriangle)
        m_traversal.StartComponent(triangle);
    return triangle != kNoTriangle;
}

bool MMeshCoder::ReadStep(StepType type, uint32_t operation)
{
    // The gate runs from its element's vertex to the next one's. With loop vertices p, a, b, n and
    // the gate at a, backward takes p as the tip and forward takes n; the triangle becomes b, a,
    // tip, running the shared edge the other way.
    const MMeshGate gate = m_traversal.GetGate();
    MMeshGate found;
    VertexId tip = kNoVertex;
    if (type == StepType::NewVertex) {
        tip = ReadNewVertex(operation);
    } else if (type == StepType::ConnectBackward) {
        tip = gate.element->previous->vertex;
    } else if (type == StepType::ConnectForward || type == StepType::Close) {
        tip = gate.element->next->next->vertex;
    } else if (uint32_t index = 0; m_bits->ReadValue(index, kMeshStreamLongBits)) {
        // A split must name an element of the gate's own loop and any other type here one of
        // another loop; otherwise the tip stays unset and the step is refused.
        found = m_traversal.GetLoops().At(index);
        if (found && (found.loop == gate.loop) == (type == StepType::Split))
            tip = found.element->vertex;
    }
    if (tip == kNoVertex)
        return false;

    // A tip that is an end of the gate is refused here, which also keeps every loop at two elements or more.
    const TriangleId triangle = m_mesh.AddTriangle(gate.element->next->vertex, gate.element->vertex, tip);
    if (triangle == kNoTriangle)
        return false;
    // Tested for equality, so that memory is reserved at most once in a decoding: with 4,000,000
    // bytes left, for 1,000,000 triangles.
    if (m_mesh.GetTriangleCount() == kLargeMesh)
        m_mesh.Reserve(m_bits->GetStream().GetRemaining() / kBytesPerTriangle);
    m_traversal.SetStep(type, triangle, tip, found);
    return m_traversal.ApplyStep();
}

bool MMeshCoder::ReadPoint(Vec3i& point)
{
    Vec3<uint32_t> bits;
    const bool complete = m_bits->ReadValue(bits.x, kMeshStreamLongBits)
                          && m_bits->ReadValue(bits.y, kMeshStreamLongBits)
                          && m_bits->ReadValue(bits.z, kMeshStreamLongBits);
    point = bits.As<int32_t>();
    return complete;
}

VertexId MMeshCoder::ReadNewVertex(uint32_t operation)
{
    // The field holds the width less one, so 0 means one byte for each axis and 1 means two.
    const int width = static_cast<int>(operation >> kMeshStreamWidthShift & kMeshStreamWidthMask) + 1;
    Vec3i tip = m_mesh.GetPosition(m_traversal.GetGate().element->vertex);
    if (width == kMeshStreamAbsoluteWidth)
        return ReadPoint(tip) ? m_mesh.FindOrAddVertexAt(tip) : kNoVertex;

    for (int axis = 0; axis < 3; ++axis) {
        uint32_t magnitude = 0;
        if (!m_bits->ReadValue(magnitude, width * kMeshStreamByteBits))
            return kNoVertex;
        // Unsigned, so that damaged data wraps round instead of overflowing.
        const uint32_t delta = operation & kMeshStreamNegativeBits[axis] ? -magnitude : magnitude;
        // From 100, a magnitude of 30 with the negative bit set adds 2^32 - 30 and gives 70.
        tip[axis] = static_cast<int32_t>(static_cast<uint32_t>(tip[axis]) + delta);
    }
    return m_mesh.FindOrAddVertexAt(tip);
}

bool EncodeMesh(const MTriangleMesh& mesh, MFileStream& stream)
{
    const MMeshCodeTopology topology(mesh);
    return topology.IsComplete() && WriteMeshCode(WalkMeshCode(topology), mesh, stream);
}

bool DecodeMesh(MTriangleMesh& mesh, MFileStream& stream)
{
    MBitStream bits(stream);
    MMeshCoder coder(mesh);
    coder.SetStream(bits);
    // Called directly, so the direction that SetStream() chose plays no part.
    return coder.Decode();
}
