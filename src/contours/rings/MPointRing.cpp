#include "contours/rings/MPointRing.h"

#include "contours/model/MContourLoop.h"

MPointRing::MPointRing(std::span<const Vec2i> points)
{
    for (const Vec2i point : points)
        Append(point);
}

std::vector<Vec2i> MPointRing::GetPoints() const
{
    std::vector<Vec2i> points;
    points.reserve(m_count);
    for (const MPointNode* node = m_head; points.size() < m_count; node = node->next)
        points.push_back(node->point);
    return points;
}

MPointNode* MPointRing::Append(Vec2i point)
{
    if (m_head)
        return InsertAfter(m_head->previous, point);
    m_head = &m_nodes.emplace_back(MPointNode{point});
    m_head->next = m_head->previous = m_head;
    m_count = 1;
    return m_head;
}

MPointNode* MPointRing::InsertAfter(MPointNode* node, Vec2i point)
{
    MPointNode* added =
        &m_nodes.emplace_back(MPointNode{.point = point, .next = node->next, .previous = node});
    node->next->previous = added;
    node->next = added;
    ++m_count;
    return added;
}

void MPointRing::Remove(MPointNode* node)
{
    node->previous->next = node->next;
    node->next->previous = node->previous;
    if (--m_count == 0)
        m_head = nullptr;
    else if (node == m_head)
        m_head = node->next;
}

MPointNode* MPointRing::PopFront()
{
    MPointNode* head = m_head;
    if (head)
        Remove(head);
    return head;
}

void MPointRing::Clear()
{
    m_nodes.clear();
    m_head = nullptr;
    m_count = 0;
}

double MPointRing::SignedArea() const
{
    return TrapezoidSum(GetPoints());
}

void MPointRing::Reverse()
{
    for (MPointNode& node : m_nodes)
        std::swap(node.next, node.previous);
}
