/*
 * Holds the pages in a map sorted by BrowserPage, so panels, notices and the command route follow
 * that order, however the pages were added.
 */
#include "shell/browser/CProjectTabSet.h"

void CProjectTabSet::AddPage(BrowserPage place, CProjectTab* page)
{
    const auto entry = m_pages.emplace(place, page).first;
    // The position in the map is the panel's index: between Masks and Stl, Models goes in at 1.
    InsertPanel(static_cast<int>(std::distance(m_pages.begin(), entry)), page);
}

CProjectTab* CProjectTabSet::GetPage(BrowserPage place) const
{
    const auto entry = m_pages.find(place);
    return entry == m_pages.end() ? nullptr : entry->second;
}

void CProjectTabSet::OnUpdateNotice(MUpdateBase& notice)
{
    for (const auto& [place, page] : m_pages)
        page->OnUpdateNotice(notice);
}

void CProjectTabSet::AppendToRoute(MCommandRoute& route) const
{
    for (const auto& [place, page] : m_pages)
        route.push_back(page);
}
