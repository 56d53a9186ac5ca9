#pragma once

#include "setup/install/pages/CInstallPage.h"

/// Chooses the variant of the web component that suits the browser and the system: "%qlsource%".
class CQuilletVerifyPage : public CInstallPage {
public:
    explicit CQuilletVerifyPage(MInstallContext& context);
};
