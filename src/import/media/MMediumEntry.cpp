#include "import/media/MMediumEntry.h"

#include <algorithm>

void MMediumEntry::AddChild(std::unique_ptr<MMediumEntry> child)
{
    child->m_parent = this;
    m_children.push_back(std::move(child));
}

bool MMediumEntry::IsAnySelected() const
{
    if (m_children.empty())
        return m_selected;
    return std::any_of(m_children.begin(), m_children.end(),
                       [](const auto& child) { return child->IsAnySelected(); });
}

void MMediumEntry::SetSelected(bool selected)
{
    m_selected = selected;
    for (const auto& child : m_children)
        child->SetSelected(selected);
}
