#pragma once

#include "meshes/kernel/MeshIds.h"

#include <array>
#include <deque>
#include <vector>

struct MMeshLoop;
class MLoopSegment;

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
    MLoopSegment* m_segment = nullptr;
};

/// A run of elements of one loop that follow each other through `next`, counted as one node of the sequence's
/// tree.
class MLoopSegment {
private:
    friend class MLoopSequence;

    MMeshLoopElement* m_first = nullptr;
    /// Set when the first element is the head of a loop.
    MMeshLoop* m_loop = nullptr;
    MLoopSegment* m_parent = nullptr;
    std::array<MLoopSegment*, 2> m_children{};
    uint32_t m_count = 0;
    /// The count that the sizes of the subtrees that hold it include.
    uint32_t m_summed = 0;
    // Of the subtree.
    uint32_t m_size = 0;
    bool m_holdsHead = false;
    /// Its count may have changed since the sizes above it were last summed.
    bool m_dirty = false;
};

/// The elements of all loops in one row, loop by loop and each from its head, so that they can be counted and
/// moved in logarithmic time. A surface with many tunnels has borders far too long to walk at every split.
///
/// The row is cut into short segments, each of one loop and starting at every head, and a splay tree keeps
/// the segments: work near the last place costs next to nothing, and even a question reshapes it. Adding or
/// removing an element only counts it in its segment; the tree learns of it at the next question or move,
/// which is rare beside them. Questions and moves need the links of the elements between `next` and the
/// elements' own places as they stand, so a caller that changes links makes them after its moves.
class MLoopSequence {
public:
    using Element = MMeshLoopElement;

    void Clear();
    [[nodiscard]] uint32_t GetSize();
    [[nodiscard]] uint32_t IndexOf(Element* element);
    /// Null beyond the end.
    [[nodiscard]] Element* At(uint32_t index);
    /// The loop of the nearest head at or before the element.
    [[nodiscard]] MMeshLoop* LoopOf(Element* element);

    /// Makes an element the head of a loop, or with null an ordinary element.
    void SetHeadOf(Element* element, MMeshLoop* loop);
    /// As a new segment at the end.
    void Append(Element* element);
    void InsertAfter(Element* anchor, Element* element);
    /// The element's `next` must still be the one that followed it.
    void Erase(Element* element);
    /// Moves the run from `first` to `last` behind an element outside it.
    void MoveAfter(Element* anchor, Element* first, Element* last);

private:
    using Segment = MLoopSegment;
    enum Side { kLeft, kRight };

    [[nodiscard]] static uint32_t SizeOf(const Segment* tree) { return tree ? tree->m_size : 0; }
    [[nodiscard]] static bool HoldsHead(const Segment* tree) { return tree && tree->m_holdsHead; }
    static void Recount(Segment* node);
    static void Attach(Segment* node, int side, Segment* child);
    static Segment* Detach(Segment* node, int side);
    static void RotateUp(Segment* node);
    /// Makes the node the root of its tree and returns it.
    static Segment* Splay(Segment* node);
    [[nodiscard]] static Segment* Join(Segment* left, Segment* right);
    /// How far the element stands behind the first of its segment.
    [[nodiscard]] static uint32_t OffsetOf(const Element* element);

    /// Brings the sizes of the tree up to date, and divides segments that have grown too long.
    void Flush();
    /// Cuts a long segment into short ones.
    void Divide(Segment* segment);
    void MarkChanged(Segment* segment);
    /// Takes an empty segment out of the tree.
    void Remove(Segment* segment);
    /// Makes the element the first of a segment.
    void CutBefore(Element* element);
    /// Makes the element the last of its segment.
    void CutAfter(Element* element);
    /// A new segment from the element on, of so many elements, behind the element's segment.
    void SplitOff(Element* element, uint32_t count);
    Segment* NewSegment();
    void FreeSegment(Segment* segment);

    Segment* m_root = nullptr;
    std::vector<Segment*> m_changed;
    std::vector<Element*> m_starts;
    std::deque<Segment> m_segments;
    std::vector<Segment*> m_freeSegments;
};
