/*
 * Keeps a row of elements in short segments, the nodes of a splay tree ordered by position, so
 * that an index is the size of what lies to the left. Inserting, and erasing from a segment that
 * keeps other elements, only changes a count and queues the segment in m_changed; Flush carries
 * queued counts into the subtree sizes before a question or move reads them. Splay does not know
 * m_root, so its callers have to set it. Segments are searched and cut along `next`, so the links
 * inside a segment must match the row whenever Flush may run.
 */
#include "meshes/traversal/MLoopSequence.h"

using Element = MMeshLoopElement;
using Segment = MLoopSegment;

namespace {

/// A segment that has grown beyond this is divided into segments of half of it; so each question walks
/// through a few dozen elements at most.
constexpr uint32_t kLongestSegment = 32;
/// A way down the tree that need not be shortened.
constexpr uint32_t kShortPath = 16;

} // namespace

void MLoopSequence::Clear()
{
    m_root = nullptr;
    m_changed.clear();
    m_segments.clear();
    m_freeSegments.clear();
}

uint32_t MLoopSequence::GetSize()
{
    Flush();
    return SizeOf(m_root);
}

// Once the element's segment is the root, all that precedes it is in the left subtree: 40 elements
// there and an offset of 3 give index 43.
uint32_t MLoopSequence::IndexOf(Element* element)
{
    Flush();
    m_root = Splay(element->m_segment);
    return SizeOf(m_root->m_children[kLeft]) + OffsetOf(element);
}

Element* MLoopSequence::At(uint32_t index)
{
    Flush();
    for (Segment* node = m_root; node;) {
        const uint32_t before = SizeOf(node->m_children[kLeft]);
        // With 10 elements before a segment of 5, index 12 is step 2 within it, while 17 goes on
        // to the right as 17 - 15 = 2. An index past the end runs into a null child.
        if (index >= before && index - before < node->m_count) {
            m_root = Splay(node);
            Element* element = node->m_first;
            for (uint32_t step = index - before; step > 0; --step)
                element = element->next;
            return element;
        }
        const bool right = index >= before;
        if (right)
            index -= before + node->m_count;
        node = node->m_children[right ? kRight : kLeft];
    }
    return nullptr;
}

MMeshLoop* MLoopSequence::LoopOf(Element* element)
{
    Flush();
    Segment* segment = element->m_segment;
    m_root = Splay(segment);
    if (segment->m_loop)
        return segment->m_loop;
    // The nearest head is the last one in the left subtree, so the walk prefers the right child,
    // then the node itself, then the left child. It relies on a head standing somewhere before the
    // element.
    Segment* node = segment->m_children[kLeft];
    uint32_t depth = 0;
    for (;; ++depth) {
        if (HoldsHead(node->m_children[kRight]))
            node = node->m_children[kRight];
        else if (!node->m_loop)
            node = node->m_children[kLeft];
        else
            break;
    }
    // Splaying the head would move the tree's root away from the element, which is likely asked about next;
    // only a long way down is worth shortening.
    if (depth > kShortPath)
        m_root = Splay(node);
    return node->m_loop;
}

void MLoopSequence::SetHeadOf(Element* element, MMeshLoop* loop)
{
    Segment* const current = element->m_segment;
    if (current->m_first == element && current->m_loop == loop)
        return;
    // Only the first element of a segment can be a head. The cut may give the element a new
    // segment, hence the second read of m_segment below.
    if (loop)
        CutBefore(element);
    Flush();
    Segment* segment = element->m_segment;
    // The root has no ancestors whose m_holdsHead could go stale, so recounting this one node is
    // enough.
    m_root = Splay(segment);
    segment->m_loop = loop;
    Recount(segment);
}

void MLoopSequence::Append(Element* element)
{
    Flush();
    Segment* segment = NewSegment();
    segment->m_first = element;
    segment->m_count = 1;
    element->m_segment = segment;
    Recount(segment);
    m_root = Join(m_root, segment);
}

// Reads no links, so the element may be linked after this call, but it must be linked before the
// next Flush.
void MLoopSequence::InsertAfter(Element* anchor, Element* element)
{
    Segment* segment = anchor->m_segment;
    element->m_segment = segment;
    ++segment->m_count;
    MarkChanged(segment);
}

void MLoopSequence::Erase(Element* element)
{
    Segment* segment = element->m_segment;
    if (segment->m_count == 1) {
        Remove(segment);
        return;
    }
    // The segment keeps its m_loop, so when a head goes, the next element takes over without a
    // change to the tree.
    if (segment->m_first == element)
        segment->m_first = element->next;
    --segment->m_count;
    MarkChanged(segment);
}

// The cuts turn the run into whole segments and end one at the anchor. The run is then taken out,
// the rest joined, and the run put in behind the anchor: moving B to C behind D turns A B C D E
// into A D B C E.
void MLoopSequence::MoveAfter(Element* anchor, Element* first, Element* last)
{
    CutBefore(first);
    CutAfter(last);
    CutAfter(anchor);
    Flush();
    Segment* const firstSegment = first->m_segment;
    Segment* const lastSegment = last->m_segment;
    Segment* const anchorSegment = anchor->m_segment;
    Segment* before = Detach(Splay(firstSegment), kLeft);
    Segment* after = Detach(Splay(lastSegment), kRight);
    m_root = Join(before, after);
    Attach(lastSegment, kRight, Detach(Splay(anchorSegment), kRight));
    Attach(anchorSegment, kRight, lastSegment);
    m_root = anchorSegment;
}

void MLoopSequence::Flush()
{
    while (!m_changed.empty()) {
        Segment* segment = m_changed.back();
        m_changed.pop_back();
        segment->m_dirty = false;
        // Adding the change along the way up is cheaper than splaying the segment, which mostly lies near
        // the root already.
        if (const uint32_t change = segment->m_count - segment->m_summed; change != 0) {
            uint32_t depth = 0;
            // The change is unsigned and wraps: a count that fell from 5 to 3 adds 2^32 - 2, which
            // takes 2 off each size.
            for (Segment* node = segment; node; node = node->m_parent, ++depth)
                node->m_size += change;
            segment->m_summed = segment->m_count;
            if (depth > kShortPath)
                m_root = Splay(segment);
        }
        if (segment->m_count > kLongestSegment)
            Divide(segment);
    }
}

// Of 40 elements, those at steps 16 and 32 start new parts: the last 8 go off first, then 16, and
// the segment keeps its first 16.
void MLoopSequence::Divide(Segment* segment)
{
    constexpr uint32_t kPart = kLongestSegment / 2;
    m_starts.clear();
    Element* element = segment->m_first;
    for (uint32_t step = 0; step < segment->m_count; ++step, element = element->next) {
        if (step > 0 && step % kPart == 0)
            m_starts.push_back(element);
    }
    // The last part goes off first, so that each part follows the segment directly.
    uint32_t count = segment->m_count - static_cast<uint32_t>(m_starts.size()) * kPart;
    for (auto start = m_starts.rbegin(); start != m_starts.rend(); ++start, count = kPart)
        SplitOff(*start, count);
}

void MLoopSequence::Remove(Segment* segment)
{
    // Takes the segment out of m_changed before it is freed, and makes the sizes right for the
    // subtraction below.
    Flush();
    Segment* const parent = segment->m_parent;
    const auto [left, right] = segment->m_children;
    if (left && right) {
        Splay(segment);
        m_root = Join(Detach(segment, kLeft), Detach(segment, kRight));
    } else {
        // Splice it out, and take its count off the sizes on the way up; only a head changes more.
        Segment* child = left ? left : right;
        if (child)
            child->m_parent = parent;
        if (!parent)
            m_root = child;
        else
            parent->m_children[parent->m_children[kRight] == segment] = child;
        uint32_t depth = 0;
        for (Segment* node = parent; node; node = node->m_parent, ++depth) {
            if (segment->m_loop)
                Recount(node);
            else
                node->m_size -= segment->m_count;
        }
        if (parent && depth > kShortPath)
            m_root = Splay(parent);
    }
    FreeSegment(segment);
}

void MLoopSequence::MarkChanged(Segment* segment)
{
    if (!segment->m_dirty) {
        segment->m_dirty = true;
        m_changed.push_back(segment);
    }
}

void MLoopSequence::CutBefore(Element* element)
{
    Flush();
    const uint32_t offset = OffsetOf(element);
    // In a segment of 10, an offset of 4 sends 6 elements off and leaves 4.
    if (offset > 0)
        SplitOff(element, element->m_segment->m_count - offset);
}

void MLoopSequence::CutAfter(Element* element)
{
    Flush();
    const uint32_t offset = OffsetOf(element);
    if (offset + 1 < element->m_segment->m_count)
        SplitOff(element->next, element->m_segment->m_count - offset - 1);
}

// The count must reach to the end of the segment, and the element must not be its first, or an
// empty segment would stay behind.
void MLoopSequence::SplitOff(Element* element, uint32_t count)
{
    Segment* segment = element->m_segment;
    Segment* part = NewSegment();
    part->m_first = element;
    part->m_count = count;
    for (uint32_t step = 0; step < count; ++step, element = element->next)
        element->m_segment = part;
    m_root = Splay(segment);
    // Lowered before Detach, which recounts the segment from it. The part then takes over the old
    // right subtree, which gives the order segment, part, rest.
    segment->m_count -= count;
    Attach(part, kRight, Detach(segment, kRight));
    Attach(segment, kRight, part);
}

uint32_t MLoopSequence::OffsetOf(const Element* element)
{
    uint32_t offset = 0;
    for (const Element* walker = element->m_segment->m_first; walker != element; walker = walker->next)
        ++offset;
    return offset;
}

Segment* MLoopSequence::NewSegment()
{
    Segment* segment = nullptr;
    if (m_freeSegments.empty()) {
        // A deque that grows at its end leaves its other elements in place, so pointers to
        // segments stay valid.
        segment = &m_segments.emplace_back();
    } else {
        segment = m_freeSegments.back();
        m_freeSegments.pop_back();
        *segment = {};
    }
    return segment;
}

void MLoopSequence::FreeSegment(Segment* segment)
{
    m_freeSegments.push_back(segment);
}

// The sums of the children must be right already. Setting m_summed settles a change that is still
// queued, so that Flush does not add it twice.
void MLoopSequence::Recount(Segment* node)
{
    const auto [left, right] = node->m_children;
    node->m_size = SizeOf(left) + node->m_count + SizeOf(right);
    node->m_summed = node->m_count;
    node->m_holdsHead = node->m_loop || HoldsHead(left) || HoldsHead(right);
}

void MLoopSequence::Attach(Segment* node, int side, Segment* child)
{
    node->m_children[side] = child;
    if (child)
        child->m_parent = node;
    Recount(node);
}

// Only the node itself is recounted, so callers make it the root first; sizes above it would still
// include the child.
Segment* MLoopSequence::Detach(Segment* node, int side)
{
    Segment* child = node->m_children[side];
    if (child)
        child->m_parent = nullptr;
    Attach(node, side, nullptr);
    return child;
}

void MLoopSequence::RotateUp(Segment* node)
{
    Segment* parent = node->m_parent;
    Segment* grandparent = parent->m_parent;
    const int side = parent->m_children[kRight] == node;
    // The parent takes over the node's inner subtree and is recounted first, because the sums of
    // the node then include it.
    Attach(parent, side, node->m_children[1 - side]);
    Attach(node, 1 - side, parent);
    node->m_parent = grandparent;
    if (grandparent)
        grandparent->m_children[grandparent->m_children[kRight] == parent] = node;
}

Segment* MLoopSequence::Splay(Segment* node)
{
    const auto isRightChild = [](const Segment* child) {
        return child->m_parent->m_children[kRight] == child;
    };
    while (Segment* parent = node->m_parent) {
        // With node and parent on the same side the parent goes up first, otherwise the node goes
        // up twice. This order is what gives a splay tree its amortized logarithmic cost.
        if (parent->m_parent)
            RotateUp(isRightChild(node) == isRightChild(parent) ? parent : node);
        RotateUp(node);
    }
    return node;
}

Segment* MLoopSequence::Join(Segment* left, Segment* right)
{
    if (!left)
        return right;
    while (left->m_children[kRight])
        left = left->m_children[kRight];
    // As root, the last segment of the left tree has no right child, so the right tree fits there
    // in order.
    Attach(Splay(left), kRight, right);
    return left;
}
