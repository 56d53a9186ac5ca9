/*
 * Keeps each element in three structures at once: the ring of its loop, the row of m_sequence and
 * the list of elements that share its vertex. Changes have to keep these and the loop's count in
 * step. Split and Merge first move elements within the sequence, while the rings still have their
 * old links, and relink last, because the sequence walks `next` to cut its segments. Even const
 * lookups reshape the sequence's tree, so they must not run concurrently on one list.
 */
#include "meshes/traversal/MMeshLoopList.h"

#include <utility>

namespace {

void Link(MMeshLoopElement* first, MMeshLoopElement* second)
{
    first->next = second;
    second->previous = first;
}

MMeshGate HeadOf(const MMeshLoop& loop)
{
    return {&*loop.place, loop.head};
}

} // namespace

std::vector<VertexId> MMeshLoop::GetVertices() const
{
    std::vector<VertexId> vertices;
    // Ends by count, so a loop without elements never touches its null head.
    for (const MMeshLoopElement* element = head; vertices.size() < count; element = element->next)
        vertices.push_back(element->vertex);
    return vertices;
}

MMeshGate MMeshLoopList::GetFirst() const
{
    return empty() ? MMeshGate{} : HeadOf(m_loops.front());
}

MMeshGate MMeshLoopList::GetHeadAfter(const MMeshLoop& loop) const
{
    return &loop == &m_loops.back() ? GetFirst() : HeadOf(*std::next(loop.place));
}

uint32_t MMeshLoopList::IndexOf(MMeshGate gate) const
{
    return m_sequence.IndexOf(gate.element);
}

MMeshGate MMeshLoopList::At(uint32_t index) const
{
    MMeshLoopElement* element = m_sequence.At(index);
    return element ? MMeshGate{m_sequence.LoopOf(element), element} : MMeshGate{};
}

MMeshGate MMeshLoopList::Find(VertexId vertex, MMeshGate start) const
{
    MMeshLoopElement* best = vertex < m_elementOfVertex.size() ? m_elementOfVertex[vertex] : nullptr;
    if (!best)
        return {};
    if (best->m_namesake) {
        const size_t count = start.loop->count;
        const size_t first = m_sequence.IndexOf(start.loop->head);
        const size_t from = m_sequence.IndexOf(start.element);
        // Ranks elements of the start's loop by their distance from the start and all others
        // behind them by index. With a loop of 5 from index 10 and the start at 13, index 11 ranks
        // (11 + 5 - 13) % 5 = 3 and index 20 ranks 25.
        const auto searchOrder = [&](MMeshLoopElement* element) {
            const size_t index = m_sequence.IndexOf(element);
            return index >= first && index < first + count ? (index + count - from) % count : count + index;
        };
        for (MMeshLoopElement* other = best->m_namesake; other; other = other->m_namesake) {
            if (searchOrder(other) < searchOrder(best))
                best = other;
        }
    }
    return {m_sequence.LoopOf(best), best};
}

void MMeshLoopList::Clear()
{
    // Resets only the entries that elements have used, so the cost does not depend on the size of
    // the vertex table. Freed elements still have their vertex and are harmlessly included.
    for (const MMeshLoopElement& element : m_elements)
        m_elementOfVertex[element.vertex] = nullptr;
    m_loops.clear();
    m_sequence.Clear();
    m_elements.clear();
    m_freeElements.clear();
}

MMeshGate MMeshLoopList::AddLoop(VertexId vertex)
{
    MMeshLoopElement* head = NewElement(vertex);
    Link(head, head);
    // The loop is put in the list empty, since its `place` can only be filled in once the iterator
    // exists.
    const auto loop = m_loops.emplace(m_loops.end());
    *loop = {head, 1, loop};
    m_sequence.Append(head);
    m_sequence.SetHeadOf(head, &*loop);
    return HeadOf(*loop);
}

void MMeshLoopList::DeleteLoop(MMeshLoop& loop)
{
    // A freed element keeps its `next` until it is reused, so the walk can go on from it. The
    // count ends it, as the ring is not relinked.
    for (; loop.count > 0; --loop.count, loop.head = loop.head->next)
        FreeElement(loop.head);
    m_loops.erase(loop.place);
}

MMeshGate MMeshLoopList::InsertAfter(MMeshGate gate, VertexId vertex)
{
    MMeshLoopElement* element = NewElement(vertex);
    m_sequence.InsertAfter(gate.element, element);
    // The new element must take over the gate's `next` before the second link overwrites it.
    Link(element, gate.element->next);
    Link(gate.element, element);
    ++gate.loop->count;
    return {gate.loop, element};
}

void MMeshLoopList::Remove(MMeshGate gate)
{
    MMeshLoopElement* const next = gate.element->next;
    const bool headLeaves = gate.loop->head == gate.element;
    Link(gate.element->previous, next);
    --gate.loop->count;
    // A head that leaves hands its place in the sequence to the next element.
    FreeElement(gate.element);
    // If the old head shared its segment, the next element is marked as head already and SetHeadOf
    // returns at once; if it was alone, its segment is gone and the mark must be set anew.
    if (headLeaves) {
        gate.loop->head = next;
        m_sequence.SetHeadOf(next, gate.loop);
    }
}

MMeshGate MMeshLoopList::Split(MMeshGate gate, MMeshLoopElement* end)
{
    MMeshLoop& loop = *gate.loop;
    const uint32_t gateIndex = m_sequence.IndexOf(gate.element);
    const uint32_t endIndex = m_sequence.IndexOf(end);
    // The end stands before the gate in the row, so the run between them wraps around. In a loop
    // of 8 from index 0, with gate 6 and end 2, (2 + 8 - 6 - 1) % 8 = 3 elements leave: 7, 0 and
    // 1.
    const bool headLeaves = endIndex < gateIndex;
    // The elements after the gate and before the end, which leave; they pass the head unless one of them is
    // the head or the end is.
    const size_t moved = (endIndex + loop.count - gateIndex - 1) % loop.count;
    const bool passesHead = headLeaves && gate.element->next != loop.head && end != loop.head;
    const MMeshGate head = AddLoop(end->vertex);
    MoveRun(head.element, {gate.loop, gate.element->next}, end->previous, passesHead);
    if (headLeaves)
        SetHead(loop, end);
    head.loop->count = moved + 1;
    loop.count -= moved;

    // The first two links read `gate.element->next` and `end->previous`, which the third
    // overwrites.
    Link(head.element, gate.element->next);
    Link(end->previous, head.element);
    Link(gate.element, end);
    return head;
}

MMeshGate MMeshLoopList::Merge(MMeshGate gate, MMeshGate other)
{
    MMeshLoopElement* last = other.element->previous;
    MoveRun(gate.element, other, last, other.element != other.loop->head);
    // Done before the links change, while the old head still starts a segment of its own loop.
    m_sequence.SetHeadOf(other.loop->head, nullptr);
    Link(last, gate.element->next);
    Link(gate.element, other.element);
    gate.loop->count += other.loop->count;
    m_loops.erase(other.loop->place);
    return {gate.loop, last};
}

MMeshLoopElement* MMeshLoopList::NewElement(VertexId vertex)
{
    if (m_freeElements.empty())
        m_freeElements.push_back(&m_elements.emplace_back());
    MMeshLoopElement* element = m_freeElements.back();
    m_freeElements.pop_back();

    if (vertex >= m_elementOfVertex.size())
        m_elementOfVertex.resize(vertex + 1);
    *element = {};
    element->vertex = vertex;
    element->m_namesake = std::exchange(m_elementOfVertex[vertex], element);
    return element;
}

void MMeshLoopList::FreeElement(MMeshLoopElement* element)
{
    // Walking over the links rather than the elements lets the first of a vertex be taken out like
    // any other. The vertex of an element must therefore not change while it is in a loop.
    MMeshLoopElement** link = &m_elementOfVertex[element->vertex];
    while (*link != element)
        link = &(*link)->m_namesake;
    *link = element->m_namesake;
    m_sequence.Erase(element);
    m_freeElements.push_back(element);
}

void MMeshLoopList::SetHead(MMeshLoop& loop, MMeshLoopElement* head)
{
    // Clearing comes first, so that the mark survives when the new head is the old one.
    m_sequence.SetHeadOf(loop.head, nullptr);
    m_sequence.SetHeadOf(head, &loop);
    loop.head = head;
}

void MMeshLoopList::MoveRun(MMeshLoopElement* anchor, MMeshGate first, MMeshLoopElement* last,
                            bool passesHead)
{
    // Such a run lies in the row as two pieces, the loop's end and its start. The start goes
    // behind the anchor first and the end then goes in before it: a run 7, 0, 1 moves as 0, 1 and
    // then 7.
    if (passesHead) {
        m_sequence.MoveAfter(anchor, first.loop->head, last);
        last = first.loop->head->previous;
    }
    m_sequence.MoveAfter(anchor, first.element, last);
}

void RemoveSpikes(std::vector<VertexId>& loop)
{
    std::deque<VertexId> kept;
    for (const VertexId vertex : loop) {
        // In 1 2 3 2 4 the second 2 takes the 3 off and is not added itself, which leaves 1 2 4.
        if (kept.size() >= 2 && kept[kept.size() - 2] == vertex)
            kept.pop_back();
        else
            kept.push_back(vertex);
    }
    // What is left can only have spikes where its ends meet.
    while (kept.size() >= 3) {
        // Here 1 2 3 1 5 loses its last two and becomes 1 2 3, and 1 2 3 4 2 loses its first two
        // and becomes 3 4 2.
        if (kept[kept.size() - 2] == kept.front())
            kept.erase(kept.end() - 2, kept.end());
        else if (kept.back() == kept[1])
            kept.erase(kept.begin(), kept.begin() + 2);
        else
            break;
    }
    loop.assign(kept.begin(), kept.end());
}
