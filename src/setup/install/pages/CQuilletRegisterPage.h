#pragma once

#include "setup/install/pages/CInstallPage.h"
#include "setup/wizard/MTaskList.h"

/// Has system files backed up by the run, then installs the web component's script and registers its control.
class CQuilletRegisterPage : public CInstallPage {
public:
    explicit CQuilletRegisterPage(MInstallContext& context);
    bool Apply() override;

private:
    enum Task { kBackup, kScript, kRegistration };

    [[nodiscard]] std::string ReadInfName() const;
    void ReadBackups();
    /// False when the user has cancelled meanwhile.
    bool Finish(Task task);
    bool InstallInf();
    [[nodiscard]] bool RegisterControl() const;

    MTaskList* m_tasks =
        new MTaskList({"Creating backup of system files.", "Installation of the Internet Support Modules.",
                       "Registration of the Quillet components."});
};
