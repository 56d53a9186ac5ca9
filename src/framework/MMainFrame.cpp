/*
 * Makes a frame the notice frame for its lifetime and names the targets that its commands are
 * offered to.
 */
#include "framework/MMainFrame.h"

#include "framework/MView.h"

MMainFrame::MMainFrame()
    : m_previous(SetNoticeFrame(this))
{
}

MMainFrame::~MMainFrame()
{
    // Puts back the frame that was set before, so nested frames must be destroyed in reverse
    // order.
    SetNoticeFrame(m_previous);
}

MMainFrame* MMainFrame::Get()
{
    return dynamic_cast<MMainFrame*>(GetNoticeFrame());
}

MDocument* MMainFrame::GetActiveDoc() const
{
    const MView* view = GetActiveChildView();
    return view ? view->GetDocument() : nullptr;
}

void MMainFrame::OnUpdateNotice(MUpdateBase&) {}

MCommandRoute MMainFrame::GetCommandRoute()
{
    return {GetActiveChildView(), GetActiveDoc(), this};
}
