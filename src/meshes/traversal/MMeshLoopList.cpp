#include "meshes/traversal/MMeshLoopList.h"

#include <algorithm>

namespace {

void Link(MMeshLoopElement* first, MMeshLoopElement* second)
{
    first->next = second;
    second->previous = first;
}

MMeshGate FindFrom(MMeshGate start, VertexId vertex)
{
    MMeshLoopElement* element = start.element;
    for (size_t i = 0; i < start.loop->count; ++i, element = element->next) {
        if (element->vertex == vertex)
            return {start.loop, element};
    }
    return {};
}

} // namespace

std::vector<VertexId> MMeshLoop::GetVertices() const
{
    std::vector<VertexId> vertices;
    for (const MMeshLoopElement* element = head; vertices.size() < count; element = element->next)
        vertices.push_back(element->vertex);
    return vertices;
}

MMeshGate MMeshLoopList::GetFirst() const
{
    return empty() ? MMeshGate{} : MMeshGate{m_loops.front().get(), m_loops.front()->head};
}

MMeshGate MMeshLoopList::GetHeadAfter(const MMeshLoop& loop) const
{
    MMeshLoop* next = m_loops[(PlaceOf(loop) + 1) % size()].get();
    return {next, next->head};
}

uint32_t MMeshLoopList::IndexOf(MMeshGate gate) const
{
    size_t index = 0;
    for (size_t place = 0; m_loops[place].get() != gate.loop; ++place)
        index += m_loops[place]->count;
    for (const MMeshLoopElement* element = gate.loop->head; element != gate.element; element = element->next)
        ++index;
    return static_cast<uint32_t>(index);
}

MMeshGate MMeshLoopList::At(uint32_t index) const
{
    for (const auto& loop : m_loops) {
        if (index < loop->count) {
            MMeshLoopElement* element = loop->head;
            for (; index > 0; --index)
                element = element->next;
            return {loop.get(), element};
        }
        index -= loop->count;
    }
    return {};
}

MMeshGate MMeshLoopList::Find(VertexId vertex, MMeshGate start) const
{
    MMeshGate found = FindFrom(start, vertex);
    for (size_t place = 0; !found && place < size(); ++place) {
        if (m_loops[place].get() != start.loop)
            found = FindFrom({m_loops[place].get(), m_loops[place]->head}, vertex);
    }
    return found;
}

void MMeshLoopList::Clear()
{
    m_loops.clear();
    m_elements.clear();
    m_freeElements.clear();
}

MMeshGate MMeshLoopList::AddLoop(VertexId vertex)
{
    MMeshLoopElement* head = NewElement(vertex);
    Link(head, head);
    m_loops.push_back(std::make_unique<MMeshLoop>(MMeshLoop{head, 1}));
    return {m_loops.back().get(), head};
}

void MMeshLoopList::DeleteLoop(MMeshLoop& loop)
{
    for (; loop.count > 0; --loop.count, loop.head = loop.head->next)
        m_freeElements.push_back(loop.head);
    m_loops.erase(m_loops.begin() + static_cast<ptrdiff_t>(PlaceOf(loop)));
}

MMeshGate MMeshLoopList::InsertAfter(MMeshGate gate, VertexId vertex)
{
    MMeshLoopElement* element = NewElement(vertex);
    Link(element, gate.element->next);
    Link(gate.element, element);
    ++gate.loop->count;
    return {gate.loop, element};
}

void MMeshLoopList::Remove(MMeshGate gate)
{
    if (gate.loop->head == gate.element)
        gate.loop->head = gate.element->next;
    Link(gate.element->previous, gate.element->next);
    --gate.loop->count;
    m_freeElements.push_back(gate.element);
}

MMeshGate MMeshLoopList::Split(MMeshGate gate, MMeshLoopElement* end)
{
    const MMeshGate head = AddLoop(end->vertex);
    for (const MMeshLoopElement* element = gate.element->next; element != end; element = element->next) {
        --gate.loop->count;
        ++head.loop->count;
        if (element == gate.loop->head)
            gate.loop->head = end;
    }
    Link(head.element, gate.element->next);
    Link(end->previous, head.element);
    Link(gate.element, end);
    return head;
}

MMeshGate MMeshLoopList::Merge(MMeshGate gate, MMeshGate other)
{
    MMeshLoopElement* last = other.element->previous;
    Link(last, gate.element->next);
    Link(gate.element, other.element);
    gate.loop->count += other.loop->count;
    other.loop->count = 0;
    DeleteLoop(*other.loop);
    return {gate.loop, last};
}

size_t MMeshLoopList::PlaceOf(const MMeshLoop& loop) const
{
    return std::find_if(m_loops.begin(), m_loops.end(),
                        [&](const auto& other) { return other.get() == &loop; })
           - m_loops.begin();
}

MMeshLoopElement* MMeshLoopList::NewElement(VertexId vertex)
{
    if (m_freeElements.empty())
        return &m_elements.emplace_back(MMeshLoopElement{vertex});
    MMeshLoopElement* element = m_freeElements.back();
    m_freeElements.pop_back();
    *element = {vertex};
    return element;
}

void RemoveSpikes(std::vector<VertexId>& loop)
{
    std::deque<VertexId> kept;
    for (const VertexId vertex : loop) {
        if (kept.size() >= 2 && kept[kept.size() - 2] == vertex)
            kept.pop_back();
        else
            kept.push_back(vertex);
    }
    // What is left can only have spikes where its ends meet.
    while (kept.size() >= 3) {
        if (kept[kept.size() - 2] == kept.front())
            kept.erase(kept.end() - 2, kept.end());
        else if (kept.back() == kept[1])
            kept.erase(kept.begin(), kept.begin() + 2);
        else
            break;
    }
    loop.assign(kept.begin(), kept.end());
}
