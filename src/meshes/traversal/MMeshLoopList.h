#pragma once

#include "meshes/kernel/MeshIds.h"

#include <deque>
#include <memory>
#include <vector>

/// A corner of a loop. Its edge runs from its vertex to that of the next element.
struct MMeshLoopElement {
    VertexId vertex = kNoVertex;
    /// No triangle lies beyond the edge.
    bool done = false;
    MMeshLoopElement* next = nullptr;
    MMeshLoopElement* previous = nullptr;
};

/// A ring of elements. When the head leaves, the next element that remains becomes the head.
struct MMeshLoop {
    MMeshLoopElement* head = nullptr;
    size_t count = 0;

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
    [[nodiscard]] const MMeshLoop& operator[](size_t index) const { return *m_loops[index]; }

    /// The head of the first loop; empty when there is none.
    [[nodiscard]] MMeshGate GetFirst() const;
    /// The head of the loop after this one, or of the first loop after the last.
    [[nodiscard]] MMeshGate GetHeadAfter(const MMeshLoop& loop) const;
    [[nodiscard]] uint32_t IndexOf(MMeshGate gate) const;
    /// Empty when there are not that many elements.
    [[nodiscard]] MMeshGate At(uint32_t index) const;
    /// The first element of a vertex from `start` on round its loop, or else the first on another loop.
    [[nodiscard]] MMeshGate Find(VertexId vertex, MMeshGate start) const;

    void Clear();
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
    [[nodiscard]] size_t PlaceOf(const MMeshLoop& loop) const;
    MMeshLoopElement* NewElement(VertexId vertex);

    std::vector<std::unique_ptr<MMeshLoop>> m_loops;
    std::deque<MMeshLoopElement> m_elements;
    std::vector<MMeshLoopElement*> m_freeElements;
};

/// Takes out of a loop every pair of edges that goes to a vertex and straight back.
void RemoveSpikes(std::vector<VertexId>& loop);
