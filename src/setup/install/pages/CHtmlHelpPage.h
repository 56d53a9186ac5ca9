#pragma once

#include "setup/install/pages/CInstallPage.h"

/// Judges the web browser, and has the help engine updated when the browser is new enough for it.
class CHtmlHelpPage : public CInstallPage {
public:
    explicit CHtmlHelpPage(MInstallContext& context);
    bool Apply() override;

private:
    bool m_update = false;
};
