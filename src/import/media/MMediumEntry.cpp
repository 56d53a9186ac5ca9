/*
 * Keeps parent links and selection flags in step with the children that an entry owns.
 */
#include "import/media/MMediumEntry.h"

#include <algorithm>

bool MMediumEntry::Collapse()
{
    DeleteChildren();
    return true;
}

MMediumEntry& MMediumEntry::AddChild(std::unique_ptr<MMediumEntry> child)
{
    child->m_parent = this;
    m_children.push_back(std::move(child));
    return *m_children.back();
}

MMediumEntry::Children MMediumEntry::TakeChildren()
{
    Children children = std::move(m_children);
    m_children.clear();
    // The children may outlive this entry, so they must not go on pointing to it.
    for (const auto& child : children)
        child->m_parent = nullptr;
    return children;
}

bool MMediumEntry::IsAnySelected()
{
    if (m_children.empty())
        return m_selected;
    // Stops at the first selected child, so the stored flags of later siblings are not refreshed
    // here.
    m_selected = std::any_of(m_children.begin(), m_children.end(),
                             [](const auto& child) { return child->IsAnySelected(); });
    return m_selected;
}

void MMediumEntry::SetSelected(bool selected)
{
    m_selected = selected;
    // Without this, a parent's stored flag would miss the new selection until its next
    // IsAnySelected().
    if (selected && m_parent && !m_parent->m_children.empty())
        m_parent->m_selected = std::any_of(m_parent->m_children.begin(), m_parent->m_children.end(),
                                           [](const auto& child) { return child->IsAnySelected(); });
    for (const auto& child : m_children)
        child->SetSelected(selected);
}
