#include "framework/MDocument.h"

#include "framework/MView.h"

MDocument::~MDocument()
{
    while (!m_views.empty())
        m_views.back()->SetDocument(nullptr);
}

void MDocument::OnUpdateNotice(MUpdateBase&) {}

void MDocument::SendUpdate(MUpdateBase& notice)
{
    OnUpdateNotice(notice);
    // A view may go away while an earlier one handles the notice.
    for (MView* view : std::vector(m_views)) {
        if (std::find(m_views.begin(), m_views.end(), view) != m_views.end())
            view->OnUpdate(notice);
    }
}
