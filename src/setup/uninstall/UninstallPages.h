#pragma once

#include "core/io/MPathName.h"
#include "platform/MProfileFile.h"
#include "setup/uninstall/MUninstaller.h"
#include "setup/wizard/CSetupPage.h"
#include "setup/wizard/MTaskList.h"

#include <QProgressBar>

class CUninstallPage : public CSetupPage {
public:
    /// Whether the frame may go on; the page tells the user why not.
    [[nodiscard]] virtual bool Validate() { return true; }
};

class CWelcomePage : public CUninstallPage {
public:
    explicit CWelcomePage(const std::string& productName);
    bool Validate() override;
};

/// Shows the removal, and then its result.
class CRemovePage : public CUninstallPage {
public:
    explicit CRemovePage(std::string productName);
    /// Takes no input meanwhile.
    void RemoveAll(const MPathName& programDirectory, const MProfileFile& log);

private:
    void ShowResult(const std::vector<std::string>& failures, const std::vector<MKeptItem>& kept,
                    const std::vector<std::string>& removedFolders);

    std::string m_productName;
    MTaskList* m_tasks = new MTaskList(
        {"1. Removing all the installed files.", "2. Removing Program Folder and Program Icons",
         "3. Removing UnInstall program.", "4. Removing all the application specific directories."});
    QProgressBar* m_progress = new QProgressBar;
    QVBoxLayout* m_result = Column({});
};
