#pragma once

#include "meshes/MTriangleMesh.h"
#include "meshes/traversal/MAxisFrame.h"
#include "meshes/traversal/MMeshLoopList.h"

/// Where the tip of the triangle beyond the gate lies. The values are the codes of the stored mesh format.
enum class StepType : uint8_t {
    /// No triangle can be taken.
    None = 0,
    /// The first triangle of a component.
    Start = 1,
    /// On no loop.
    NewVertex = 2,
    /// Two elements after the gate.
    ConnectForward = 3,
    /// At the element before the gate.
    ConnectBackward = 4,
    /// Elsewhere on the gate's loop.
    Split = 5,
    /// On another loop.
    Merge = 6,
    /// At the third element of a loop of three.
    Close = 7
};

/// Which triangle at the gate is meant.
enum class GateSide {
    /// It runs the same way as the gate: the one inside the region.
    Inner,
    /// It runs the opposite way: the one beyond.
    Outer
};

/// Grows a region over a mesh, triangle by triangle, and keeps its border as loops. The border edge in hand
/// is the gate. The step rules and the order of the gates are the stored mesh format and must not change.
///
/// The mark of a vertex counts its elements on the loops, and the visit mark of a triangle says that it has
/// been taken. Clear them (MTriangleMesh::ClearAllMarks) before a walk.
class MMeshTraversal {
public:
    /// What CanStep() demands of the border as the frame projects it.
    enum class CheckMode { None, Corners, CornersAndCrossings };

    struct Options {
        bool collectVertices = false;
        bool collectTriangles = false;
        /// Only triangles with the region mark are accepted.
        bool stayInRegion = false;
        /// Triangles that are taken get the region mark.
        bool markRegion = false;
        /// After a step the gate moves on along the loop.
        bool advance = true;
        CheckMode checkMode = CheckMode::None;
        MAxisFrame frame;
    };

    MMeshTraversal() = default;
    explicit MMeshTraversal(const Options& options)
        : m_options(options)
    {
    }
    MMeshTraversal(const MMeshTraversal&) = delete;
    MMeshTraversal& operator=(const MMeshTraversal&) = delete;
    virtual ~MMeshTraversal() = default;

    /// The mesh must outlive the walk.
    void SetMesh(MTriangleMesh* mesh) { m_mesh = mesh; }
    /// Sets the mark of a vertex to 0.
    void ClearVisits(VertexId vertex) { VisitsOf(vertex) = 0; }
    /// The triangle has its visit mark.
    [[nodiscard]] bool IsTaken(TriangleId triangle) const
    {
        return m_mesh->GetTriangle(triangle).visitMark != 0;
    }
    [[nodiscard]] MTriangleMesh* GetMesh() const { return m_mesh; }
    /// Forgets the loops, the gate and what was collected.
    void Reset();

    // Whole walks

    /// Takes all that can be reached from the triangle, unless that is kNoTriangle.
    virtual void Run(TriangleId start);
    /// Steps until a whole round of the gates gives nothing.
    virtual void Grow(GateSide side);
    /// Leaves the borders of all accepted regions as the loops, and the mesh's marks cleared.
    virtual void GrowAll();

    // Single steps

    /// Replaces the loops by the outline of the triangle, with the gate at its first edge.
    virtual void StartComponent(TriangleId triangle);
    /// Finds and classifies the triangle at the gate, and says whether it may be taken.
    virtual bool CanStep(GateSide side);
    /// Sets the triangle and the tip; false unless exactly one triangle lies on that side.
    bool FindGateTriangle(GateSide side);
    /// Works out the step type for the tip that was found.
    StepType ClassifyGate();
    /// Takes the place of FindGateTriangle() and ClassifyGate() when the step is known.
    void SetStep(StepType type, TriangleId triangle, VertexId tip, MMeshGate found = {});
    /// Takes the triangle. The new gate is also the one at which the next round ends.
    bool ApplyStep();
    /// Moves on through the loops; false, and no gate is left, when the round is complete.
    bool NextGate();
    /// Whether the projected segment meets a loop edge that ends at neither of its vertices.
    [[nodiscard]] bool CrossesLoops(VertexId a, VertexId b) const;

    [[nodiscard]] bool HasGate() const { return static_cast<bool>(m_gate); }
    [[nodiscard]] MMeshGate GetGate() const { return m_gate; }
    /// Begins a round at this gate.
    void SetGate(MMeshGate gate);
    /// Begins a round at the head of the first loop; there is no gate when there is no loop.
    void RewindGate();
    /// Loop by loop, each from its head. They hold until the next step.
    [[nodiscard]] std::vector<MMeshGate> GetAllGates() const;

    [[nodiscard]] TriangleId GetTriangle() const { return m_triangle; }
    [[nodiscard]] VertexId GetTip() const { return m_tip; }
    [[nodiscard]] StepType GetStepType() const { return m_stepType; }
    /// The element of the tip, for a split or a merge.
    [[nodiscard]] MMeshGate GetFound() const { return m_found; }
    [[nodiscard]] const MMeshLoopList& GetLoops() const { return m_loops; }
    /// In the order in which they were reached.
    [[nodiscard]] const std::vector<VertexId>& GetCollectedVertices() const { return m_collectedVertices; }
    [[nodiscard]] const std::vector<TriangleId>& GetCollectedTriangles() const
    {
        return m_collectedTriangles;
    }

protected:
    /// The vertex has got an element on the loops, or has lost one.
    virtual void CountVisit(VertexId vertex);
    virtual void ReleaseVisit(VertexId vertex);
    /// Returns whether the region is being marked.
    virtual bool MarkTriangle(TriangleId triangle);
    [[nodiscard]] virtual bool AcceptTriangle(TriangleId triangle) const;

private:
    [[nodiscard]] uint16_t& VisitsOf(VertexId vertex) { return m_mesh->GetVertex(vertex).mark; }
    [[nodiscard]] uint16_t VisitsOf(VertexId vertex) const { return m_mesh->GetVertex(vertex).mark; }
    [[nodiscard]] Vec2d Project(VertexId vertex) const;
    [[nodiscard]] bool KeepsCorners() const;
    [[nodiscard]] bool NewEdgesCross() const;
    [[nodiscard]] MMeshGate ChangeLoops();

    MTriangleMesh* m_mesh = nullptr;
    Options m_options;
    MMeshLoopList m_loops;
    std::vector<VertexId> m_collectedVertices;
    std::vector<TriangleId> m_collectedTriangles;

    MMeshGate m_gate;
    const MMeshLoopElement* m_stop = nullptr;
    TriangleId m_triangle = kNoTriangle;
    VertexId m_tip = kNoVertex;
    StepType m_stepType = StepType::None;
    MMeshGate m_found;
};
