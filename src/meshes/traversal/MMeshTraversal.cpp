/*
 * Grows a region over a mesh one triangle at a time, across a current edge of its border loops,
 * the gate. CanStep looks up the triangle beyond the gate and leaves it, its tip and the kind of
 * step in members; ApplyStep reads these, changes the loops and marks the triangle, so it must
 * follow a successful CanStep directly. Each applied step starts a new round of the gates at the
 * gate it returns, and growth ends when a round comes back to m_stop without a step. Visit counts
 * tell how often a vertex stands on the loops, and the kind of step depends on them.
 */
#include "meshes/traversal/MMeshTraversal.h"

#include "meshes/topology/MeshEdges.h"
#include "meshes/traversal/PlanarLoops.h"

// Marks on the mesh itself stay as they are.
void MMeshTraversal::Reset()
{
    m_loops.Clear();
    m_collectedVertices.clear();
    m_collectedTriangles.clear();
    SetGate({});
    SetStep(StepType::None, kNoTriangle, kNoVertex);
}

void MMeshTraversal::Run(TriangleId start)
{
    if (start == kNoTriangle)
        return;
    StartComponent(start);
    Grow(GateSide::Outer);
}

void MMeshTraversal::Grow(GateSide side)
{
    while (HasGate()) {
        // A step can open up gates that failed before, which is why ApplyStep begins a new round
        // and only a full round of failures empties the gate.
        if (!CanStep(side) || !ApplyStep())
            NextGate();
    }
}

void MMeshTraversal::GrowAll()
{
    m_mesh->ClearAllMarks();
    std::vector<std::vector<VertexId>> borders;
    for (TriangleId triangle = 0; triangle < m_mesh->GetTriangles().size(); ++triangle) {
        if (IsTaken(triangle) || !AcceptTriangle(triangle))
            continue;
        // The next component clears m_loops, so the borders are copied out now. Visits left on
        // them would make a later component that touches such a vertex look for it on its own
        // loops in vain, and refuse the step.
        Run(triangle);
        // Only the vertices on the loops are still marked; clearing them all each time would be quadratic.
        for (const MMeshGate gate : GetAllGates())
            ClearVisits(gate.element->vertex);
        for (const MMeshLoop& loop : m_loops)
            RemoveSpikes(borders.emplace_back(loop.GetVertices()));
    }

    m_loops.Clear();
    for (const std::vector<VertexId>& border : borders) {
        // After its spikes are gone, such a border encloses nothing.
        if (border.size() < 3)
            continue;
        MMeshGate last = m_loops.AddLoop(border.front());
        for (const VertexId vertex : std::span(border).subspan(1))
            last = m_loops.InsertAfter(last, vertex);
    }
    // Clearing the loops has dropped the element that m_stop may still point to.
    SetGate({});
    m_mesh->ClearAllMarks();
}

void MMeshTraversal::StartComponent(TriangleId triangle)
{
    const VertexTriple vertices = m_mesh->GetTriangle(triangle).GetVertices();
    // Only the loops start afresh; the collected vertices and triangles add up over components
    // until Reset.
    m_loops.Clear();
    const MMeshGate head = m_loops.AddLoop(vertices[0]);
    m_loops.InsertAfter(m_loops.InsertAfter(head, vertices[1]), vertices[2]);
    for (const VertexId vertex : vertices)
        CountVisit(vertex);
    MarkTriangle(triangle);
    SetGate(head);
    SetStep(StepType::Start, triangle, kNoVertex);
}

bool MMeshTraversal::CanStep(GateSide side)
{
    if (!m_gate || m_gate.element->done)
        return false;
    // Remembered in the element, so that later rounds skip the lookup. The refusals below are not
    // remembered, as they can change while the region grows.
    if (!FindGateTriangle(side)) {
        m_gate.element->done = true;
        return false;
    }
    if (IsTaken(m_triangle) || !AcceptTriangle(m_triangle) || ClassifyGate() == StepType::None)
        return false;
    // Closing adds no edge to the loops, so there is no corner or crossing to check.
    if (m_options.checkMode == CheckMode::None || m_stepType == StepType::Close)
        return true;
    return KeepsCorners() && (m_options.checkMode == CheckMode::Corners || !NewEdgesCross());
}

bool MMeshTraversal::FindGateTriangle(GateSide side)
{
    // Forgets the last lookup first, so that a failure leaves no old triangle, tip or found gate
    // behind.
    SetStep(StepType::None, kNoTriangle, kNoVertex);
    if (!m_gate)
        return false;
    const VertexId from = m_gate.element->vertex;
    const VertexId to = m_gate.element->next->vertex;
    const MEdgeTriangles edge = MeshEdgeTriangles(*m_mesh, from, to);
    const MEdgeSide& found = side == GateSide::Inner ? edge.forward : edge.backward;
    // With no triangle on this side, or several, there is no single one to step to.
    if (found.count != 1)
        return false;
    m_triangle = found.triangle;
    m_tip = m_mesh->GetTriangle(m_triangle).GetThirdVertex(from, to);
    return true;
}

// The neighbours are tried before the search, which would find them too. On a loop 1 2 3 4 5 6
// with its gate at 1, an unvisited tip gives NewVertex, 3 ConnectForward, 6 ConnectBackward and 4
// Split; a tip found on another loop gives Merge.
StepType MMeshTraversal::ClassifyGate()
{
    MMeshLoopElement* const secondNext = m_gate.element->next->next;
    if (VisitsOf(m_tip) == 0)
        return m_stepType = StepType::NewVertex;
    // A loop of three closes only onto its own third vertex, which is the one that the decoder will take.
    if (m_tip == secondNext->vertex)
        return m_stepType = m_gate.loop->count == 3 ? StepType::Close : StepType::ConnectForward;
    if (m_tip == m_gate.element->previous->vertex)
        return m_stepType = StepType::ConnectBackward;
    m_found = m_loops.Find(m_tip, {m_gate.loop, secondNext});
    if (!m_found)
        return m_stepType = StepType::None;
    return m_stepType = m_found.loop == m_gate.loop ? StepType::Split : StepType::Merge;
}

void MMeshTraversal::SetStep(StepType type, TriangleId triangle, VertexId tip, MMeshGate found)
{
    m_stepType = type;
    m_triangle = triangle;
    m_tip = tip;
    m_found = found;
}

bool MMeshTraversal::ApplyStep()
{
    if (m_stepType == StepType::None || m_stepType == StepType::Start)
        return false;
    SetGate(ChangeLoops());
    MarkTriangle(m_triangle);
    // Keeps a second call from applying the same step again.
    m_stepType = StepType::None;
    return true;
}

// Returns the gate to go on from. The neighbours are taken down first, because a step may remove
// the gate's element.
MMeshGate MMeshTraversal::ChangeLoops()
{
    const MMeshGate previous{m_gate.loop, m_gate.element->previous};
    const MMeshGate next{m_gate.loop, m_gate.element->next};
    switch (m_stepType) {
    case StepType::NewVertex: {
        // The edge 1 2 becomes 1 9 2 for a new tip 9.
        const MMeshGate tip = m_loops.InsertAfter(m_gate, m_tip);
        CountVisit(m_tip);
        return m_options.advance ? tip : m_gate;
    }
    case StepType::ConnectForward:
        ReleaseVisit(next.element->vertex);
        // With gate 1 and tip 3, the loop 1 2 3 4 becomes 1 3 4.
        m_loops.Remove(next);
        return m_options.advance ? MMeshGate{m_gate.loop, m_gate.element->next} : m_gate;
    case StepType::ConnectBackward:
        ReleaseVisit(m_gate.element->vertex);
        // With gate 1 and tip 4, the loop 1 2 3 4 becomes 2 3 4.
        m_loops.Remove(m_gate);
        // The edge of the previous element now runs to another vertex, so what was found out about
        // its old edge no longer holds.
        previous.element->done = false;
        return m_options.advance ? next : previous;
    case StepType::Split:
        // The tip now stands on both loops: 1 2 3 4 5 6 with gate 1 and tip 4 becomes 1 4 5 6 and
        // a new loop 4 2 3.
        CountVisit(m_tip);
        return m_loops.Split(m_gate, m_found.element);
    case StepType::Merge:
        CountVisit(m_tip);
        // The tip is needed at both ends of the run that comes in: 1 2 3 with gate 1 and 7 8 9
        // with tip 8 become 1 8 9 7 8 2 3, and the gate moves on to 7.
        m_loops.InsertAfter(m_gate, m_tip);
        return m_loops.Merge(m_gate, m_found);
    default: {
        for (const VertexId vertex : {m_tip, m_gate.element->vertex, next.element->vertex})
            ReleaseVisit(vertex);
        // Looked up while the loop still exists. A sole loop would be its own successor, so the
        // gate is left empty then.
        const MMeshGate following = m_loops.size() > 1 ? m_loops.GetHeadAfter(*m_gate.loop) : MMeshGate{};
        m_loops.DeleteLoop(*m_gate.loop);
        return following;
    }
    }
}

bool MMeshTraversal::NextGate()
{
    if (!m_gate)
        return false;
    m_gate = m_loops.GetGateAfter(m_gate, m_stop);
    return HasGate();
}

void MMeshTraversal::SetGate(MMeshGate gate)
{
    m_gate = gate;
    // A round ends where it begins, so the stop moves with each gate that is set, but not in
    // NextGate.
    m_stop = gate.element;
}

void MMeshTraversal::RewindGate()
{
    SetGate(m_loops.GetFirst());
}

std::vector<MMeshGate> MMeshTraversal::GetAllGates() const
{
    std::vector<MMeshGate> gates;
    MMeshGate gate = m_loops.GetFirst();
    for (size_t loop = 0; loop < m_loops.size(); ++loop, gate = m_loops.GetHeadAfter(*gate.loop)) {
        // After `count` steps the gate is at its head again, still with its loop, from which the
        // outer loop goes on.
        for (size_t i = 0; i < gate.loop->count; ++i, gate.element = gate.element->next)
            gates.push_back(gate);
    }
    return gates;
}

void MMeshTraversal::CountVisit(VertexId vertex)
{
    // Collected only when the count rises from zero, so a second place on the loops, as after a
    // split, adds nothing.
    if (VisitsOf(vertex)++ == 0 && m_options.collectVertices)
        m_collectedVertices.push_back(vertex);
}

void MMeshTraversal::ReleaseVisit(VertexId vertex)
{
    // Pairs with an earlier CountVisit for the element that leaves; at zero, ClassifyGate takes
    // the vertex for a new one.
    --VisitsOf(vertex);
}

bool MMeshTraversal::MarkTriangle(TriangleId triangle)
{
    // Tested before the triangle is marked below, so that it is not collected again.
    if (m_options.collectTriangles && !IsTaken(triangle))
        m_collectedTriangles.push_back(triangle);
    m_mesh->GetTriangle(triangle).visitMark = 1;
    if (m_options.markRegion)
        m_mesh->GetTriangle(triangle).SetVisited();
    return m_options.markRegion;
}

bool MMeshTraversal::AcceptTriangle(TriangleId triangle) const
{
    return !m_options.stayInRegion || m_mesh->GetTriangle(triangle).IsVisited();
}

Vec2d MMeshTraversal::Project(VertexId vertex) const
{
    return m_options.frame.Project(m_mesh->GetPosition(vertex).As<double>()).XY();
}

bool MMeshTraversal::CrossesLoops(VertexId a, VertexId b) const
{
    const std::vector<MMeshGate> gates = GetAllGates();
    return std::any_of(gates.begin(), gates.end(), [&](MMeshGate gate) {
        const VertexId e = gate.element->vertex;
        const VertexId f = gate.element->next->vertex;
        // Loop edges that share a vertex with the new edge meet it there anyway and do not count
        // as crossing.
        return e != a && e != b && f != a && f != b
               && LoopSegmentsCross(Project(a), Project(b), Project(e), Project(f));
    });
}

bool MMeshTraversal::KeepsCorners() const
{
    // Whether the corner at an element widens when it gets another vertex after it, or before it.
    const auto widens = [this](const MMeshLoopElement* corner, VertexId before, VertexId after) {
        const Vec2d point = Project(corner->vertex);
        return LoopTurnMeasure(Project(corner->previous->vertex), point, Project(corner->next->vertex))
               < LoopTurnMeasure(Project(before), point, Project(after));
    };
    const auto widensToward = [&](const MMeshLoopElement* corner, VertexId after) {
        return widens(corner, corner->previous->vertex, after);
    };
    const auto widensFrom = [&](const MMeshLoopElement* corner, VertexId before) {
        return widens(corner, before, corner->next->vertex);
    };

    const MMeshLoopElement* gate = m_gate.element;
    const MMeshLoopElement* next = gate->next;
    // Each step is tested at the corners that get a new neighbour. For ConnectForward these are
    // the gate, which is now followed by the tip, and the tip, which now follows the gate; the
    // vertex between them leaves the loop.
    switch (m_stepType) {
    case StepType::NewVertex:
        return widensToward(gate, m_tip) && widensFrom(next, m_tip);
    case StepType::ConnectForward:
        return widensToward(gate, m_tip) && widensFrom(next->next, gate->vertex);
    case StepType::ConnectBackward:
        return widensToward(gate->previous, next->vertex) && widensFrom(next, m_tip);
    default:
        // The tip's corner is tested toward both ends of the gate. A tip that already stands on
        // the loops twice is refused.
        return VisitsOf(m_tip) < 2 && widensToward(gate, m_tip) && widensFrom(next, m_tip)
               && widensToward(m_found.element, gate->vertex) && widensToward(m_found.element, next->vertex);
    }
}

bool MMeshTraversal::NewEdgesCross() const
{
    // Connecting backward, the edge from tip to gate is on the loop already, and connecting
    // forward, the one from the gate's next vertex to the tip; only the remaining edge is new.
    const bool hasFirst = m_stepType != StepType::ConnectBackward;
    const bool hasSecond = m_stepType != StepType::ConnectForward;
    return (hasFirst && CrossesLoops(m_gate.element->vertex, m_tip))
           || (hasSecond && CrossesLoops(m_tip, m_gate.element->next->vertex));
}
