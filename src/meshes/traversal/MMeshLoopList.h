#pragma once

#include "core/geometry/Vec.h"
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

/// The loops around the part of a mesh that a traversal has covered.
class MMeshLoopList {
public:
    [[nodiscard]] size_t size() const { return m_loops.size(); }
    [[nodiscard]] bool empty() const { return m_loops.empty(); }
    [[nodiscard]] const MMeshLoop& operator[](size_t index) const { return *m_loops[index]; }

private:
    std::vector<std::unique_ptr<MMeshLoop>> m_loops;
};
