#pragma once

#include "core/geometry/Vec.h"

#include <deque>
#include <list>
#include <span>
#include <vector>

/// One point of a ring. Only the ring changes the links.
struct MPointNode {
    Vec2i point;
    /// For the ring's user, such as the index of a record that belongs to the point.
    intptr_t value = 0;
    MPointNode* next = nullptr;
    MPointNode* previous = nullptr;
};

/// A closed contour whose points can be inserted and removed in constant time.
/// Nodes stay where they are, removed ones too, until the ring is cleared or destroyed.
class MPointRing {
public:
    MPointRing() = default;
    explicit MPointRing(std::span<const Vec2i> points);
    MPointRing(const MPointRing&) = delete;
    MPointRing& operator=(const MPointRing&) = delete;

    /// Null when the ring is empty.
    [[nodiscard]] MPointNode* GetHead() { return m_head; }
    [[nodiscard]] const MPointNode* GetHead() const { return m_head; }
    [[nodiscard]] size_t GetCount() const { return m_count; }
    /// Once round, from the head.
    [[nodiscard]] std::vector<Vec2i> GetPoints() const;

    /// Adds the last point, just before the head.
    MPointNode* Append(Vec2i point);
    MPointNode* InsertAfter(MPointNode* node, Vec2i point);
    /// The node keeps its own links. When it was the head, the next node takes over.
    void Remove(MPointNode* node);
    /// Removes the head and returns it; null when the ring is empty.
    MPointNode* PopFront();
    void Clear();

    /// Positive when the ring runs clockwise with y pointing up.
    [[nodiscard]] double SignedArea() const;
    /// The head stays.
    void Reverse();

private:
    std::deque<MPointNode> m_nodes;
    MPointNode* m_head = nullptr;
    size_t m_count = 0;
};

/// Rings in order; fill it with emplace_back().
using MNodeList = std::list<MPointRing>;
