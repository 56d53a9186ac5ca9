#include "meshes/traversal/MLoopSequence.h"

using Element = MMeshLoopElement;

uint32_t MLoopSequence::IndexOf(Element* element)
{
    m_root = Splay(element);
    return SizeOf(element->m_children[kLeft]);
}

Element* MLoopSequence::At(uint32_t index)
{
    for (Element* node = m_root; node;) {
        const uint32_t before = SizeOf(node->m_children[kLeft]);
        if (index == before)
            return m_root = Splay(node);
        node = node->m_children[index < before ? kLeft : kRight];
        if (index > before)
            index -= before + 1;
    }
    return nullptr;
}

MMeshLoop* MLoopSequence::LoopOf(Element* element)
{
    m_root = Splay(element);
    if (element->m_loop)
        return element->m_loop;
    Element* node = element->m_children[kLeft];
    for (;;) {
        if (HoldsHead(node->m_children[kRight]))
            node = node->m_children[kRight];
        else if (!node->m_loop)
            node = node->m_children[kLeft];
        else
            break;
    }
    m_root = Splay(node);
    return node->m_loop;
}

void MLoopSequence::SetHeadOf(Element* element, MMeshLoop* loop)
{
    m_root = Splay(element);
    element->m_loop = loop;
    Recount(element);
}

void MLoopSequence::InsertAfter(Element* anchor, Element* element)
{
    Attach(element, kRight, Detach(Splay(anchor), kRight));
    Attach(element, kLeft, anchor);
    m_root = element;
}

void MLoopSequence::Erase(Element* element)
{
    Splay(element);
    m_root = Join(Detach(element, kLeft), Detach(element, kRight));
}

void MLoopSequence::MoveAfter(Element* anchor, Element* first, Element* last)
{
    Element* before = Detach(Splay(first), kLeft);
    Element* after = Detach(Splay(last), kRight);
    m_root = Join(before, after);
    Attach(last, kRight, Detach(Splay(anchor), kRight));
    Attach(anchor, kRight, last);
    m_root = anchor;
}

void MLoopSequence::Recount(Element* node)
{
    const auto [left, right] = node->m_children;
    node->m_size = SizeOf(left) + 1 + SizeOf(right);
    node->m_holdsHead = node->m_loop || HoldsHead(left) || HoldsHead(right);
}

void MLoopSequence::Attach(Element* node, int side, Element* child)
{
    node->m_children[side] = child;
    if (child)
        child->m_parent = node;
    Recount(node);
}

Element* MLoopSequence::Detach(Element* node, int side)
{
    Element* child = node->m_children[side];
    if (child)
        child->m_parent = nullptr;
    Attach(node, side, nullptr);
    return child;
}

void MLoopSequence::RotateUp(Element* node)
{
    Element* parent = node->m_parent;
    Element* grandparent = parent->m_parent;
    const int side = parent->m_children[kRight] == node;
    Attach(parent, side, node->m_children[1 - side]);
    Attach(node, 1 - side, parent);
    node->m_parent = grandparent;
    if (grandparent)
        grandparent->m_children[grandparent->m_children[kRight] == parent] = node;
}

Element* MLoopSequence::Splay(Element* node)
{
    const auto isRightChild = [](const Element* child) {
        return child->m_parent->m_children[kRight] == child;
    };
    while (Element* parent = node->m_parent) {
        if (parent->m_parent)
            RotateUp(isRightChild(node) == isRightChild(parent) ? parent : node);
        RotateUp(node);
    }
    return node;
}

Element* MLoopSequence::Join(Element* left, Element* right)
{
    if (!left)
        return right;
    while (left->m_children[kRight])
        left = left->m_children[kRight];
    Attach(Splay(left), kRight, right);
    return left;
}
