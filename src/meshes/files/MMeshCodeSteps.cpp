#include "meshes/files/MMeshCodeSteps.h"

#include "core/io/MFileStream.h"
#include "core/system/ParallelParts.h"
#include "meshes/files/MeshStreamCodes.h"
#include "meshes/files/StoredWidth.h"

#include <algorithm>
#include <atomic>

namespace {

// How many gates without a triangle a component may pass: a fixed number, and some for each triangle.
constexpr int64_t kIdleGateAllowance = 4096;
constexpr int64_t kIdleGatesPerTriangle = 4;

/// The writer makes the bytes of so many operations at a time, on all cores.
constexpr size_t kPart = size_t{1} << 16;
/// The most bytes that one operation takes: a start, with nine coordinates.
constexpr size_t kLargestOperation = 1 + 9 * 4;

/// How far along the loop the walk asks for the triangles beyond the gates.
constexpr int kFarAhead = 4;
/// Up to so many triangles at a vertex are compared pair by pair; more are sorted first.
constexpr size_t kSmallFan = 24;

/// A triangle at a vertex, which it leaves toward `ahead` along its edge `edge` and enters from `behind`.
struct Corner {
    VertexId ahead;
    VertexId behind;
    uint32_t edge;
};

} // namespace

MMeshCodeTopology::MMeshCodeTopology(const MTriangleMesh& mesh)
    : m_vertexCount(mesh.GetVertexCount())
{
    const std::span<const MMeshTriangle> triangles = mesh.GetTriangles();
    if (triangles.size() >= kNoEdge / 3) {
        m_complete = false;
        m_vertexCount = 0;
        return;
    }
    m_triangleCount = triangles.size();
    m_triangles = std::make_unique_for_overwrite<VertexTriple[]>(m_triangleCount);
    m_removed = std::make_unique_for_overwrite<uint8_t[]>(m_triangleCount);
    m_beyond = std::make_unique_for_overwrite<Beyond[]>(3 * m_triangleCount);
    ParallelParts::ForEachItem(triangles.size(), ParallelParts::Grain::kEncodedTriangles, [&](size_t id) {
        m_triangles[id] = triangles[id].GetVertices();
        m_removed[id] = triangles[id].IsRemoved() ? 1 : 0;
        // No vertex holds a removed triangle, so nothing else writes its edges.
        if (m_removed[id] != 0)
            std::fill_n(m_beyond.get() + 3 * id, 3, kNoBeyond);
    });
    FindBeyondEdges(mesh);
}

void MMeshCodeTopology::FindBeyondEdges(const MTriangleMesh& mesh)
{
    // Each edge is settled at the vertex where it begins, from that vertex's triangles alone, so every part
    // writes only the edges of its own vertices.
    ParallelParts::ForEach(m_vertexCount, ParallelParts::Grain::kVertexFans, [&](size_t first, size_t last) {
        std::vector<Corner> corners;
        std::vector<Corner> byBehind;
        for (size_t vertex = first; vertex < last; ++vertex) {
            corners.clear();
            for (const TriangleId id : mesh.GetTrianglesAt(static_cast<VertexId>(vertex))) {
                const VertexTriple& triangle = m_triangles[id];
                const auto at = static_cast<uint32_t>(std::find(triangle.begin(), triangle.end(), vertex)
                                                      - triangle.begin());
                corners.push_back({triangle[NextCorner(at)], triangle[PreviousCorner(at)], 3 * id + at});
            }
            // The edge from this vertex to `ahead` has a triangle beyond when exactly one corner here is
            // entered from `ahead`; its edge from `ahead` to this vertex is the one before its corner.
            const auto beyondOf = [](const Corner& corner) {
                const uint32_t corner3 = corner.edge % 3;
                return Beyond{corner.edge - corner3 + PreviousCorner(corner3), corner.ahead};
            };
            if (corners.size() <= kSmallFan) {
                for (const Corner& corner : corners) {
                    int count = 0;
                    const Corner* found = nullptr;
                    for (const Corner& other : corners) {
                        const bool runs = other.behind == corner.ahead;
                        count += runs;
                        found = runs ? &other : found;
                    }
                    m_beyond[corner.edge] = count == 1 ? beyondOf(*found) : kNoBeyond;
                }
                continue;
            }
            byBehind = corners;
            std::sort(byBehind.begin(), byBehind.end(),
                      [](const Corner& a, const Corner& b) { return a.behind < b.behind; });
            for (const Corner& corner : corners) {
                const auto [from, to] =
                    std::equal_range(byBehind.begin(), byBehind.end(), Corner{0, corner.ahead, 0},
                                     [](const Corner& a, const Corner& b) { return a.behind < b.behind; });
                m_beyond[corner.edge] = to - from == 1 ? beyondOf(*from) : kNoBeyond;
            }
        }
    });
}

bool MMeshCodeTopology::Describes(const MTriangleMesh& mesh) const
{
    const std::span<const MMeshTriangle> triangles = mesh.GetTriangles();
    if (!m_complete || mesh.GetVertexCount() != m_vertexCount || triangles.size() != m_triangleCount)
        return false;
    std::atomic<bool> same = true;
    ParallelParts::ForEach(
        triangles.size(), ParallelParts::Grain::kEncodedTriangles, [&](size_t first, size_t last) {
            for (size_t id = first; id < last && same.load(std::memory_order_relaxed); ++id) {
                if (triangles[id].GetVertices() != m_triangles[id]
                    || triangles[id].IsRemoved() != (m_removed[id] != 0)) {
                    same = false;
                }
            }
        });
    return same;
}

/// The gates of the stored format over a copy of the triangles; it mirrors the walk of MMeshTraversal,
/// which the decoder runs. Each loop element carries the edge of its triangle inside the region that runs
/// along it, so that the triangle beyond the gate is one look-up.
class MMeshCodeWalk {
public:
    explicit MMeshCodeWalk(const MMeshCodeTopology& topology)
        : m_topology(topology)
        , m_taken(topology.GetTriangleCount())
        , m_visits(topology.GetVertexCount())
    {
        m_steps.m_vertexCount = topology.GetVertexCount();
        m_loops.ReserveVertices(topology.GetVertexCount());
    }

    MMeshCodeSteps Run()
    {
        // About what a closed surface needs: one and a half operations and one value for each triangle.
        m_steps.m_operations.reserve(2 * m_topology.GetTriangleCount() + 1);
        m_steps.m_values.reserve(m_topology.GetTriangleCount() + 3);
        for (TriangleId id = 0; id < m_topology.GetTriangleCount(); ++id) {
            if (m_taken[id] == 0 && !m_topology.IsRemoved(id))
                EncodeComponent(id);
        }
        Record(static_cast<StepType>(kMeshStreamEnd));
        return std::move(m_steps);
    }

private:
    void EncodeComponent(TriangleId start);
    void StartComponent(TriangleId start);
    /// The step at the gate, or None.
    StepType ClassifyGate();
    void ApplyStep(StepType type);
    void NextGate() { m_gate = m_loops.GetGateAfter(m_gate, m_stop); }
    void SetGate(MMeshGate gate)
    {
        m_gate = gate;
        m_stop = gate.element;
    }
    void Record(StepType type);
    /// Asks the processor for what the gate at the edge will read.
    void PrefetchBeyond(uint32_t edge) const
    {
        const MMeshCodeTopology::Beyond beyond = m_topology.GetBeyond(edge);
        // Without a branch on what may still be on its way: no edge asks for the first triangle.
        const bool found = beyond.edge != MMeshCodeTopology::kNoEdge;
        const uint32_t beyondEdge = found ? beyond.edge : 0;
        const VertexId tip = found ? beyond.tip : 0;
        m_topology.PrefetchBeyond(beyondEdge);
        FetchAhead(m_taken.data() + beyondEdge / 3);
        FetchAhead(m_visits.data() + tip);
        m_loops.PrefetchVertex(tip);
    }

    const MMeshCodeTopology& m_topology;
    MMeshCodeSteps m_steps;
    std::vector<uint8_t> m_taken;
    /// How many elements on the loops each vertex has, counted as the walk of the decoder counts them.
    std::vector<uint16_t> m_visits;
    MMeshLoopList m_loops;

    MMeshGate m_gate;
    const MMeshLoopElement* m_stop = nullptr;
    // The triangle beyond the gate, the edge of it that runs along the gate, its tip, and for a split or a
    // merge the element of the tip.
    TriangleId m_triangle = kNoTriangle;
    uint32_t m_edge = MMeshCodeTopology::kNoEdge;
    VertexId m_tip = kNoVertex;
    MMeshGate m_found;
};

void MMeshCodeWalk::EncodeComponent(TriangleId start)
{
    StartComponent(start);
    Record(StepType::Start);
    for (int64_t allowance = kIdleGateAllowance; m_gate && allowance > 0;) {
        const StepType type = ClassifyGate();
        Record(type);
        if (type != StepType::None)
            ApplyStep(type);
        else
            NextGate();
        allowance += type != StepType::None ? kIdleGatesPerTriangle : -1;
    }
    // Each loop that closes sends the gate along all the borders found so far, which on a large mesh with
    // holes takes gigabytes. The rest is then left to new components, for which these vertices must count as
    // new.
    if (m_gate) {
        for (const MMeshLoop& loop : m_loops) {
            const MMeshLoopElement* element = loop.head;
            for (size_t i = 0; i < loop.count; ++i, element = element->next)
                m_visits[element->vertex] = 0;
        }
    }
}

void MMeshCodeWalk::StartComponent(TriangleId start)
{
    const VertexTriple& vertices = m_topology.GetTriangle(start);
    m_loops.Clear();
    const MMeshGate head = m_loops.AddLoop(vertices[0]);
    const MMeshGate second = m_loops.InsertAfter(head, vertices[1]);
    const MMeshGate third = m_loops.InsertAfter(second, vertices[2]);
    head.element->halfEdge = 3 * start;
    second.element->halfEdge = 3 * start + 1;
    third.element->halfEdge = 3 * start + 2;
    for (const VertexId vertex : vertices)
        ++m_visits[vertex];
    m_taken[start] = 1;
    SetGate(head);
    m_triangle = start;
}

StepType MMeshCodeWalk::ClassifyGate()
{
    MMeshLoopElement* const gate = m_gate.element;
    if (gate->done)
        return StepType::None;
    const MMeshCodeTopology::Beyond beyond = m_topology.GetBeyond(gate->halfEdge);
    if (beyond.edge == MMeshCodeTopology::kNoEdge) {
        gate->done = true;
        return StepType::None;
    }
    m_edge = beyond.edge;
    m_triangle = beyond.edge / 3;
    m_tip = beyond.tip;
    // The next gates are the elements further on, and after a step most likely the two new edges of the
    // triangle, whose neighbours lie in the same line of memory as this edge's.
    MMeshLoopElement* ahead = gate->next;
    PrefetchBeyond(ahead->halfEdge);
    ahead = ahead->next;
    PrefetchBeyond(ahead->halfEdge);
    // Further on only the triangle, which the two steps above will find in the cache.
    for (int step = 2; step < kFarAhead; ++step)
        ahead = ahead->next;
    m_topology.PrefetchBeyond(ahead->halfEdge);
    FetchAhead(ahead->next);
    if (m_taken[m_triangle] != 0)
        return StepType::None;
    const uint32_t corner = m_edge % 3;
    PrefetchBeyond(m_edge - corner + PreviousCorner(corner));
    PrefetchBeyond(m_edge - corner + NextCorner(corner));

    MMeshLoopElement* const secondNext = gate->next->next;
    if (m_visits[m_tip] == 0)
        return StepType::NewVertex;
    // A loop of three closes only onto its own third vertex, which is the one that the decoder will take.
    if (m_tip == secondNext->vertex)
        return m_gate.loop->count == 3 ? StepType::Close : StepType::ConnectForward;
    if (m_tip == gate->previous->vertex)
        return StepType::ConnectBackward;
    m_found = m_loops.Find(m_tip, {m_gate.loop, secondNext});
    if (!m_found)
        return StepType::None;
    return m_found.loop == m_gate.loop ? StepType::Split : StepType::Merge;
}

void MMeshCodeWalk::ApplyStep(StepType type)
{
    // The triangle runs n, g, tip: its edge after the one along the gate goes from g to the tip, and the
    // edge after that from the tip to n.
    const uint32_t corner = m_edge % 3;
    const uint32_t towardTip = m_edge - corner + NextCorner(corner);
    const uint32_t fromTip = m_edge - corner + PreviousCorner(corner);
    MMeshLoopElement* const gate = m_gate.element;
    const MMeshGate next{m_gate.loop, gate->next};
    MMeshGate following;
    switch (type) {
    case StepType::NewVertex:
        following = m_loops.InsertAfter(m_gate, m_tip);
        following.element->halfEdge = fromTip;
        gate->halfEdge = towardTip;
        ++m_visits[m_tip];
        break;
    case StepType::ConnectForward:
        --m_visits[next.element->vertex];
        m_loops.Remove(next);
        gate->halfEdge = towardTip;
        following = {m_gate.loop, gate->next};
        break;
    case StepType::ConnectBackward: {
        MMeshLoopElement* const previous = gate->previous;
        --m_visits[gate->vertex];
        m_loops.Remove(m_gate);
        previous->done = false;
        previous->halfEdge = fromTip;
        following = next;
        break;
    }
    case StepType::Split:
        ++m_visits[m_tip];
        gate->halfEdge = towardTip;
        following = m_loops.Split(m_gate, m_found.element);
        following.element->halfEdge = fromTip;
        break;
    case StepType::Merge: {
        ++m_visits[m_tip];
        const MMeshGate tip = m_loops.InsertAfter(m_gate, m_tip);
        tip.element->halfEdge = fromTip;
        gate->halfEdge = towardTip;
        following = m_loops.Merge(m_gate, m_found);
        break;
    }
    default:
        for (const VertexId vertex : {m_tip, gate->vertex, next.element->vertex})
            --m_visits[vertex];
        following = m_loops.size() > 1 ? m_loops.GetHeadAfter(*m_gate.loop) : MMeshGate{};
        m_loops.DeleteLoop(*m_gate.loop);
        break;
    }
    SetGate(following);
    m_taken[m_triangle] = 1;
}

void MMeshCodeWalk::Record(StepType type)
{
    if (m_steps.m_operations.size() % kPart == 0)
        m_steps.m_partValues.push_back(m_steps.m_values.size());
    m_steps.m_operations.push_back(static_cast<uint8_t>(type));
    std::vector<uint32_t>& values = m_steps.m_values;
    switch (type) {
    case StepType::Start: {
        const VertexTriple& vertices = m_topology.GetTriangle(m_triangle);
        values.insert(values.end(), vertices.begin(), vertices.end());
        break;
    }
    case StepType::NewVertex:
        values.push_back(m_tip);
        values.push_back(m_gate.element->vertex);
        break;
    case StepType::Split:
    case StepType::Merge:
        values.push_back(m_loops.IndexOf(m_found));
        break;
    default:
        break;
    }
    if (static_cast<uint8_t>(type) < m_steps.m_counts.size())
        ++m_steps.m_counts[static_cast<size_t>(type)];
}

MMeshCodeSteps WalkMeshCode(const MMeshCodeTopology& topology)
{
    return MMeshCodeWalk(topology).Run();
}

/// Turns the steps into bytes, a part of kPart operations at a time.
class MMeshCodeWriter {
public:
    MMeshCodeWriter(const MMeshCodeSteps& steps, const MTriangleMesh& mesh)
        : m_steps(steps)
        , m_vertices(mesh.GetVertices())
    {
    }

    /// Room for the longest bytes of a part, and how much of it was used.
    struct Part {
        std::unique_ptr<uint8_t[]> bytes;
        size_t size = 0;
    };

    /// The parts of the stream in their order.
    [[nodiscard]] std::vector<Part> WriteParts() const
    {
        const size_t partCount = m_steps.m_partValues.size();
        std::vector<Part> parts(partCount);
        ParallelParts::ForEachItem(partCount, ParallelParts::Grain::kLargeItems, [&](size_t part) {
            WritePart(part * kPart, m_steps.m_partValues[part], parts[part]);
        });
        return parts;
    }

private:
    /// The bytes of the operations from `first` on, whose values begin at `value`.
    void WritePart(size_t first, size_t value, Part& part) const
    {
        const size_t last = std::min(first + kPart, m_steps.m_operations.size());
        // Only the pages that are written are ever touched.
        part.bytes = std::make_unique_for_overwrite<uint8_t[]>((last - first) * kLargestOperation);
        uint8_t* out = part.bytes.get();
        const uint32_t* values = m_steps.m_values.data() + value;
        for (size_t operation = first; operation < last; ++operation) {
            const uint8_t code = m_steps.m_operations[operation];
            if (code == static_cast<uint8_t>(StepType::NewVertex)) {
                out = WriteNewVertex(out, values[0], values[1]);
                values += 2;
                continue;
            }
            *out++ = code;
            if (code == static_cast<uint8_t>(StepType::Start)) {
                for (int corner = 0; corner < 3; ++corner)
                    out = WritePoint(out, Position(*values++));
            } else if (code == static_cast<uint8_t>(StepType::Split)
                       || code == static_cast<uint8_t>(StepType::Merge)) {
                out = WriteLittleEndian(out, *values++, 4);
            }
        }
        part.size = static_cast<size_t>(out - part.bytes.get());
    }

    [[nodiscard]] Vec3i Position(VertexId vertex) const { return m_vertices[vertex].GetPosition(); }

    static uint8_t* WriteLittleEndian(uint8_t* out, uint32_t value, int width)
    {
        for (int byte = 0; byte < width; ++byte, value >>= kMeshStreamByteBits)
            *out++ = static_cast<uint8_t>(value);
        return out;
    }

    static uint8_t* WritePoint(uint8_t* out, Vec3i point)
    {
        const Vec3<uint32_t> bits = point.As<uint32_t>();
        out = WriteLittleEndian(out, bits.x, 4);
        out = WriteLittleEndian(out, bits.y, 4);
        return WriteLittleEndian(out, bits.z, 4);
    }

    uint8_t* WriteNewVertex(uint8_t* out, VertexId tipVertex, VertexId gateVertex) const
    {
        const Vec3i tip = Position(tipVertex);
        const Vec3<int64_t> delta = tip.As<int64_t>() - Position(gateVertex).As<int64_t>();
        const int width = StoredWidth(std::max({std::abs(delta.x), std::abs(delta.y), std::abs(delta.z)}));
        auto operation = static_cast<uint8_t>(static_cast<int>(StepType::NewVertex)
                                              | (width - 1) << kMeshStreamWidthShift);
        if (width == kMeshStreamAbsoluteWidth) {
            *out++ = operation;
            return WritePoint(out, tip);
        }
        for (int axis = 0; axis < 3; ++axis)
            operation |= delta[axis] < 0 ? static_cast<uint8_t>(kMeshStreamNegativeBits[axis]) : 0;
        *out++ = operation;
        for (int axis = 0; axis < 3; ++axis)
            out = WriteLittleEndian(out, static_cast<uint32_t>(std::abs(delta[axis])), width);
        return out;
    }

    const MMeshCodeSteps& m_steps;
    std::span<const CMeshVertex> m_vertices;
};

bool WriteMeshCode(const MMeshCodeSteps& steps, const MTriangleMesh& mesh, MFileStream& stream)
{
    if (mesh.GetVertexCount() < steps.GetVertexCount())
        return false;
    // The parts go into one piece, so that the stream takes the whole in one write.
    std::vector<MMeshCodeWriter::Part> parts = MMeshCodeWriter(steps, mesh).WriteParts();
    std::vector<size_t> starts(parts.size() + 1);
    for (size_t part = 0; part < parts.size(); ++part)
        starts[part + 1] = starts[part] + parts[part].size;
    const auto bytes = std::make_unique_for_overwrite<uint8_t[]>(starts.back());
    ParallelParts::ForEachItem(parts.size(), ParallelParts::Grain::kLargeItems, [&](size_t part) {
        std::copy_n(parts[part].bytes.get(), parts[part].size, bytes.get() + starts[part]);
        parts[part].bytes.reset();
    });
    return stream.Write(bytes.get(), starts.back()) == starts.back() && stream.Flush();
}
