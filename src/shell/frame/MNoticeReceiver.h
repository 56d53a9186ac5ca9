#pragma once

#include "core/notices/MUpdateInfo.h"

/// A bar, tab or modeless dialog that the main frame hands every notice to.
class MNoticeReceiver {
public:
    virtual ~MNoticeReceiver() = default;

    /// Unless overridden: ignores what the receiver sent itself, and sorts the rest into the two below.
    virtual void OnUpdateNotice(MUpdateBase& notice);

protected:
    virtual void OnInfoNotice(const MUpdateInfo& /*notice*/) {}
    virtual void OnOtherNotice(MUpdateBase& /*notice*/) {}
};
