/*
 * Keeps a view's document pointer and the documents' view lists in step.
 */
#include "framework/MView.h"

#include "framework/MDocument.h"

void MView::SetDocument(MDocument* document)
{
    if (m_document)
        std::erase(m_document->m_views, this);
    m_document = document;
    if (m_document)
        m_document->m_views.push_back(this);
}
