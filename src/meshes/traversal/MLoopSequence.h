#pragma once

#include "meshes/kernel/MeshIds.h"

struct MMeshLoop;

/// A corner of a loop. Its edge runs from its vertex to that of the next element.
class MMeshLoopElement {
public:
    VertexId vertex = kNoVertex;
    /// No triangle lies beyond the edge.
    bool done = false;
    /// Left to the walk: the mesh coder keeps here which edge of which triangle the element's edge is.
    uint32_t halfEdge = 0;
    MMeshLoopElement* next = nullptr;
    MMeshLoopElement* previous = nullptr;

private:
    friend class MLoopSequence;
    friend class MMeshLoopList;

    /// The next element with the same vertex.
    MMeshLoopElement* m_namesake = nullptr;
    /// Set in the head of a loop only.
    MMeshLoop* m_loop = nullptr;

    MMeshLoopElement* m_parent = nullptr;
    std::array<MMeshLoopElement*, 2> m_children{};
    // Of the subtree.
    uint32_t m_size = 1;
    bool m_holdsHead = false;
};

/// The elements of all loops in one row, loop by loop and each from its head, so that they can be counted and
/// moved in logarithmic time. A surface with many tunnels has borders far too long to walk at every split.
///
/// It is a splay tree: work near the last place costs next to nothing, and even a question reshapes it.
class MLoopSequence {
public:
    using Element = MMeshLoopElement;

    void Clear() { m_root = nullptr; }
    [[nodiscard]] uint32_t GetSize() const { return SizeOf(m_root); }
    [[nodiscard]] uint32_t IndexOf(Element* element);
    /// Null beyond the end.
    [[nodiscard]] Element* At(uint32_t index);
    /// The loop of the nearest head at or before the element.
    [[nodiscard]] MMeshLoop* LoopOf(Element* element);

    /// Makes an element the head of a loop, or with null an ordinary element.
    void SetHeadOf(Element* element, MMeshLoop* loop);
    void Append(Element* element) { m_root = Join(m_root, element); }
    void InsertAfter(Element* anchor, Element* element);
    void Erase(Element* element);
    /// Moves the run from `first` to `last` behind an element outside it.
    void MoveAfter(Element* anchor, Element* first, Element* last);

private:
    enum Side { kLeft, kRight };

    [[nodiscard]] static uint32_t SizeOf(const Element* tree) { return tree ? tree->m_size : 0; }
    [[nodiscard]] static bool HoldsHead(const Element* tree) { return tree && tree->m_holdsHead; }
    static void Recount(Element* node);
    static void Attach(Element* node, int side, Element* child);
    static Element* Detach(Element* node, int side);
    static void RotateUp(Element* node);
    /// Makes the node the root of its tree and returns it.
    static Element* Splay(Element* node);
    [[nodiscard]] static Element* Join(Element* left, Element* right);

    Element* m_root = nullptr;
};
