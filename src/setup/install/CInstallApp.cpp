#include "setup/install/CInstallApp.h"

#include "core/feedback/Messages.h"
#include "setup/install/MInstallContext.h"
#include "setup/system/SetupFiles.h"

bool CInstallApp::InitInstance(const std::string& commandLine, const MSystemDescription& system)
{
    if (system.architecture != Architecture::Intel) {
        Errorf(
            "This is the Intel version of the Kestrelvane Install program.\nPlease use the Alpha version.");
        return false;
    }
    const MPathName source = GetStartDirectory(commandLine);
    auto profile = OpenSetupProfile(source.FindStoredFile("Install.ini"));
    if (!profile)
        return false;

    MInstallContext context(source, std::move(*profile));
    context.system = system;
    CInstallDlg(context).exec();
    return true;
}
