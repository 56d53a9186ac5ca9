#pragma once

#include "meshes/traversal/FetchAhead.h"
#include "meshes/traversal/MLoopSequence.h"

#include <cstddef>
#include <deque>
#include <list>
#include <vector>

/// A ring of elements. When the head leaves, the next element that remains becomes the head.
struct MMeshLoop {
    MMeshLoopElement* head = nullptr;
    size_t count = 0;
    /// Its own place in the list.
    std::list<MMeshLoop>::iterator place;

    /// From the head on.
    [[nodiscard]] std::vector<VertexId> GetVertices() const;
};

/// An element together with its loop; empty by default.
struct MMeshGate {
    MMeshLoop* loop = nullptr;
    MMeshLoopElement* element = nullptr;

    explicit operator bool() const { return element != nullptr; }
};

/// The loops around the part of a mesh that a traversal has covered. Elements are counted through the loops
/// in their order, each from its head. Loops and elements keep their addresses while they exist.
class MMeshLoopList {
public:
    [[nodiscard]] size_t size() const { return m_loops.size(); }
    [[nodiscard]] bool empty() const { return m_loops.empty(); }
    [[nodiscard]] auto begin() const { return m_loops.begin(); }
    [[nodiscard]] auto end() const { return m_loops.end(); }

    /// The head of the first loop; empty when there is none.
    [[nodiscard]] MMeshGate GetFirst() const;
    /// The head of the loop after this one, or of the first loop after the last.
    [[nodiscard]] MMeshGate GetHeadAfter(const MMeshLoop& loop) const;
    /// The gate that follows in a round of the gates: the next element of the loop, or after its last the
    /// head of the next loop. Empty when that is `stop`, the element at which the round began.
    [[nodiscard]] MMeshGate GetGateAfter(MMeshGate gate, const MMeshLoopElement* stop) const
    {
        gate.element = gate.element->next;
        if (gate.element == gate.loop->head)
            gate = GetHeadAfter(*gate.loop);
        return gate.element == stop ? MMeshGate{} : gate;
    }
    [[nodiscard]] uint32_t IndexOf(MMeshGate gate) const;
    /// Empty when there are not that many elements.
    [[nodiscard]] MMeshGate At(uint32_t index) const;
    /// The first element of a vertex from `start` on round its loop, or else the first on another loop.
    [[nodiscard]] MMeshGate Find(VertexId vertex, MMeshGate start) const;

    void Clear();
    /// Makes room for the elements of so many vertices.
    void ReserveVertices(size_t count)
    {
        if (m_elementOfVertex.size() < count)
            m_elementOfVertex.resize(count);
    }
    /// Asks the processor for what adding or finding an element of the vertex reads first.
    void PrefetchVertex(VertexId vertex) const
    {
        if (vertex < m_elementOfVertex.size())
            FetchAhead(m_elementOfVertex.data() + vertex);
    }
    /// A new last loop of one element.
    MMeshGate AddLoop(VertexId vertex);
    void DeleteLoop(MMeshLoop& loop);
    MMeshGate InsertAfter(MMeshGate gate, VertexId vertex);
    /// The loop must have another element.
    void Remove(MMeshGate gate);
    /// Moves the elements between `gate` and `end`, of which there must be some, to a new last loop, behind a
    /// new head that has the vertex of `end`. Returns that head.
    MMeshGate Split(MMeshGate gate, MMeshLoopElement* end);
    /// Moves another loop, from `other` on, behind `gate` and deletes it. Returns the last element moved.
    MMeshGate Merge(MMeshGate gate, MMeshGate other);

private:
    MMeshLoopElement* NewElement(VertexId vertex);
    void FreeElement(MMeshLoopElement* element);
    void SetHead(MMeshLoop& loop, MMeshLoopElement* head);
    /// Moves a part of a loop, which may pass its head, within the sequence; the rings stay as they are.
    void MoveRun(MMeshLoopElement* anchor, MMeshGate first, MMeshLoopElement* last, bool passesHead);

    std::list<MMeshLoop> m_loops;
    mutable MLoopSequence m_sequence;
    /// For each vertex, the first of its elements.
    std::vector<MMeshLoopElement*> m_elementOfVertex;
    std::deque<MMeshLoopElement> m_elements;
    std::vector<MMeshLoopElement*> m_freeElements;
};

/// Takes out of a loop every pair of edges that goes to a vertex and straight back.
void RemoveSpikes(std::vector<VertexId>& loop);
