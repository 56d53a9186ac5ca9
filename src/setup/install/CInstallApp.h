#pragma once

#include "setup/install/CInstallDlg.h"
#include "setup/install/SystemChecks.h"

struct CInstallApp {
    /// Runs the installer to its end. The command line names the medium's directory, or is empty. False when
    /// it could not start.
    static bool InitInstance(const std::string& commandLine, const MSystemDescription& system = {});
};
