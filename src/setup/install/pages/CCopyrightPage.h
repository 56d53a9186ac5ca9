#pragma once

#include "setup/install/pages/CInstallPage.h"

/// Shows the licence text of the medium.
class CCopyrightPage : public CInstallPage {
public:
    explicit CCopyrightPage(MInstallContext& context);
};
