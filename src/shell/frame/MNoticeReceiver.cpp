/*
 * Hands each notice from another sender to exactly one of two handlers.
 */
#include "shell/frame/MNoticeReceiver.h"

void MNoticeReceiver::OnUpdateNotice(MUpdateBase& notice)
{
    if (notice.IsFrom(this))
        return;
    if (const auto* info = notice.DynCast<MUpdateInfo>())
        OnInfoNotice(*info);
    else
        OnOtherNotice(notice);
}
