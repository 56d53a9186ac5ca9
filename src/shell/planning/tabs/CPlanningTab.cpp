/*
 * Follows the notices about projects and objects for the pages derived from it. Opening or closing
 * a project refills a page at once; a notice about an object it lists only starts a timer.
 */
#include "shell/planning/tabs/CPlanningTab.h"

#include "core/feedback/Messages.h"
#include "scene/notices/ObjectNotices.h"

namespace {

/// The object that is added, changed or deleted; null for any other notice.
const MDynBase* GetSubject(const MUpdateBase& notice)
{
    if (const auto* deletion = notice.DynCast<MUpdateDeleteTreeItem>())
        return deletion->GetItem().Get();
    const auto* info = notice.DynCast<MUpdateInfo>();
    using enum NoticeCode;
    return info && (info->code == ObjectAdded || info->code == ObjectChanged || info->code == ObjectDeleted)
               ? info->GetParamObject(0)
               : nullptr;
}

} // namespace

CPlanningTab::CPlanningTab(const QString& title, const char* helpPage)
    : CProjectTab(title, helpPage)
{
    // With the default interval of 0 the timer fires when control is back in the event loop.
    // Starting it again before that only restarts it, so ten notices in a row lead to one
    // FillList().
    m_refill.setSingleShot(true);
    connect(&m_refill, &QTimer::timeout, this, [this] { FillList(); });
}

void CPlanningTab::OnUpdateNotice(MUpdateBase& notice)
{
    const auto* info = notice.DynCast<MUpdateInfo>();
    if (info && info->code == NoticeCode::ProjectOpened)
        SetDocument(dynamic_cast<CPeloryNTDoc*>(notice.GetTarget()));
    else if (info && info->code == NoticeCode::ProjectClosing && notice.GetTarget() == m_document)
        SetDocument(nullptr);
    else if (const MDynBase* subject = GetSubject(notice); subject && Lists(*subject))
        m_refill.start();
}

void CPlanningTab::SetDocument(CPeloryNTDoc* document)
{
    m_document = document;
    // Not delayed, so no rows of the previous document remain once this returns.
    FillList();
}

MDynHandleArray CPlanningTab::ChooseForDeletion(const MCtrlList& list, const char* none, const char* question)
{
    MDynHandleArray selected;
    for (const MRefHandle<MDynBase>& object : list.GetSelectedObjects<MDynBase>())
        selected.Add(object);
    if (selected.empty())
        Warnf("%s", none);
    else if (!ConfirmDeletion(question))
        selected.clear();
    // Empty both when nothing was selected and when the user declined, so callers can simply loop
    // over it.
    return selected;
}

void CPlanningTab::DeleteTreeItem(const MDynHandle& object) const
{
    MUpdateDeleteTreeItem(this, m_document, object).Send();
}
