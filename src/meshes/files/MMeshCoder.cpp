#include "meshes/files/MMeshCoder.h"

#include "core/io/MBitStream.h"
#include "core/io/MFileStream.h"
#include "meshes/files/StoredWidth.h"
#include "meshes/topology/MVertexCorners.h"

namespace {

constexpr int kByteBits = 8;
constexpr int kLongBits = 32;

// The operation byte.
constexpr uint32_t kEndOfMesh = 255;
constexpr uint32_t kCodeMask = 7;
constexpr int kWidthShift = 3;
constexpr uint32_t kWidthMask = 3;
constexpr uint32_t kNegativeBits[] = {0x80, 0x40, 0x20};
/// At this width a new vertex is stored by its coordinates, not by its distance from the gate.
constexpr int kAbsoluteWidth = 4;

// How many gates without a triangle a component may pass: a fixed number, and some for each triangle.
constexpr int64_t kIdleGateAllowance = 4096;
constexpr int64_t kIdleGatesPerTriangle = 4;

/// A mesh that reaches this size is likely to fill the rest of its stream, at about so many bytes a triangle.
constexpr size_t kLargeMesh = 65536;
constexpr int64_t kBytesPerTriangle = 4;

} // namespace

MMeshCoder::MMeshCoder(MTriangleMesh& mesh)
    : m_mesh(mesh)
{
    m_traversal.SetMesh(&mesh);
}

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
    m_mesh.ClearAllMarks();
    // Nothing but the marks changes while the mesh is written.
    const MVertexCorners corners(m_mesh);
    m_traversal.SetCorners(&corners);
    bool isWritten = true;
    for (TriangleId id = 0; isWritten && id < m_mesh.GetTriangles().size(); ++id) {
        isWritten = m_traversal.IsTaken(id) || m_mesh.GetTriangle(id).IsRemoved() || EncodeComponent(id);
    }
    m_traversal.SetCorners(nullptr);
    return isWritten && m_bits->WriteValue(kEndOfMesh, kByteBits) && m_bits->Finish();
}

bool MMeshCoder::EncodeComponent(TriangleId start)
{
    m_traversal.StartComponent(start);
    if (!WriteOp(StepType::Start))
        return false;
    for (int64_t allowance = kIdleGateAllowance; m_traversal.HasGate() && allowance > 0;) {
        const bool canStep = m_traversal.CanStep(GateSide::Outer);
        if (!WriteOp(canStep ? m_traversal.GetStepType() : StepType::None))
            return false;
        if (canStep)
            m_traversal.ApplyStep();
        else
            m_traversal.NextGate();
        allowance += canStep ? kIdleGatesPerTriangle : -1;
    }
    // Each loop that closes sends the gate along all the borders found so far, which on a large mesh with
    // holes takes gigabytes. The rest is then left to new components, for which these vertices must count as
    // new.
    if (m_traversal.HasGate()) {
        for (const MMeshGate gate : m_traversal.GetAllGates())
            m_traversal.ClearVisits(gate.element->vertex);
    }
    return true;
}

bool MMeshCoder::WriteOp(StepType type)
{
    ++m_counts[static_cast<size_t>(type)];
    if (type == StepType::NewVertex)
        return WriteNewVertex();
    if (!m_bits->WriteValue(static_cast<uint32_t>(type), kByteBits))
        return false;
    if (type == StepType::Start) {
        const auto [a, b, c] = m_mesh.GetPositions(m_mesh.GetTriangle(m_traversal.GetTriangle()));
        return WritePoint(a) && WritePoint(b) && WritePoint(c);
    }
    if (type == StepType::Split || type == StepType::Merge)
        return m_bits->WriteValue(m_traversal.GetLoops().IndexOf(m_traversal.GetFound()), kLongBits);
    return true;
}

bool MMeshCoder::WritePoint(Vec3i point)
{
    const Vec3<uint32_t> bits = point.As<uint32_t>();
    return m_bits->WriteValue(bits.x, kLongBits) && m_bits->WriteValue(bits.y, kLongBits)
           && m_bits->WriteValue(bits.z, kLongBits);
}

bool MMeshCoder::WriteNewVertex()
{
    const Vec3i tip = m_mesh.GetPosition(m_traversal.GetTip());
    const Vec3i gate = m_mesh.GetPosition(m_traversal.GetGate().element->vertex);
    const Vec3<int64_t> delta = tip.As<int64_t>() - gate.As<int64_t>();
    const int width = StoredWidth(std::max({std::abs(delta.x), std::abs(delta.y), std::abs(delta.z)}));

    uint32_t operation = static_cast<uint32_t>(StepType::NewVertex) | (width - 1) << kWidthShift;
    if (width == kAbsoluteWidth)
        return m_bits->WriteValue(operation, kByteBits) && WritePoint(tip);
    for (int axis = 0; axis < 3; ++axis)
        operation |= delta[axis] < 0 ? kNegativeBits[axis] : 0;
    const auto writeMagnitude = [&](int64_t value) {
        return m_bits->WriteValue(static_cast<uint32_t>(std::abs(value)), width * kByteBits);
    };
    return m_bits->WriteValue(operation, kByteBits) && writeMagnitude(delta.x) && writeMagnitude(delta.y)
           && writeMagnitude(delta.z);
}

bool MMeshCoder::Decode()
{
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
    for (uint32_t operation = 0; m_bits->ReadValue(operation, kByteBits);) {
        if (operation == kEndOfMesh)
            return true;
        if (!ReadOp(operation))
            break;
    }
    return false;
}

bool MMeshCoder::ReadOp(uint32_t operation)
{
    const auto type = static_cast<StepType>(operation & kCodeMask);
    ++m_counts[static_cast<size_t>(type)];
    if (type == StepType::Start)
        return ReadStart();
    if (!m_traversal.HasGate())
        return false;
    if (type != StepType::None)
        return ReadStep(type, operation);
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
    const MMeshGate gate = m_traversal.GetGate();
    MMeshGate found;
    VertexId tip = kNoVertex;
    if (type == StepType::NewVertex) {
        tip = ReadNewVertex(operation);
    } else if (type == StepType::ConnectBackward) {
        tip = gate.element->previous->vertex;
    } else if (type == StepType::ConnectForward || type == StepType::Close) {
        tip = gate.element->next->next->vertex;
    } else if (uint32_t index = 0; m_bits->ReadValue(index, kLongBits)) {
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
    if (m_mesh.GetTriangleCount() == kLargeMesh)
        m_mesh.Reserve(m_bits->GetStream().GetRemaining() / kBytesPerTriangle);
    m_traversal.SetStep(type, triangle, tip, found);
    return m_traversal.ApplyStep();
}

bool MMeshCoder::ReadPoint(Vec3i& point)
{
    Vec3<uint32_t> bits;
    const bool complete = m_bits->ReadValue(bits.x, kLongBits) && m_bits->ReadValue(bits.y, kLongBits)
                          && m_bits->ReadValue(bits.z, kLongBits);
    point = bits.As<int32_t>();
    return complete;
}

VertexId MMeshCoder::ReadNewVertex(uint32_t operation)
{
    const int width = static_cast<int>(operation >> kWidthShift & kWidthMask) + 1;
    Vec3i tip = m_mesh.GetPosition(m_traversal.GetGate().element->vertex);
    if (width == kAbsoluteWidth)
        return ReadPoint(tip) ? m_mesh.FindOrAddVertexAt(tip) : kNoVertex;

    for (int axis = 0; axis < 3; ++axis) {
        uint32_t magnitude = 0;
        if (!m_bits->ReadValue(magnitude, width * kByteBits))
            return kNoVertex;
        // Unsigned, so that damaged data wraps round instead of overflowing.
        const uint32_t delta = operation & kNegativeBits[axis] ? -magnitude : magnitude;
        tip[axis] = static_cast<int32_t>(static_cast<uint32_t>(tip[axis]) + delta);
    }
    return m_mesh.FindOrAddVertexAt(tip);
}

bool EncodeMesh(MTriangleMesh& mesh, MFileStream& stream)
{
    MBitStream bits(stream);
    MMeshCoder coder(mesh);
    coder.SetStream(bits);
    return coder.Encode();
}

bool DecodeMesh(MTriangleMesh& mesh, MFileStream& stream)
{
    MBitStream bits(stream);
    MMeshCoder coder(mesh);
    coder.SetStream(bits);
    return coder.Decode();
}
