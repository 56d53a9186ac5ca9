#pragma once

#include "setup/install/pages/CInstallPage.h"

/// Ends an installation that has succeeded.
class CExtroPage : public CInstallPage {
public:
    explicit CExtroPage(MInstallContext& context);
};

/// Stands in for the last page when the run has failed. It is no step of the sequence.
class CErrorPage : public CSetupPage {
public:
    explicit CErrorPage(const MInstallContext& context);
};
