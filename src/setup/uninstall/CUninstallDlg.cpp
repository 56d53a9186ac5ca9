/*
 * Runs the uninstaller's window from the log that the installer left. InitInstance() finds and
 * reads the log, the constructor builds both pages from it, and OnOK() leads from the welcome page
 * through the removal to the end. The stage governs the buttons and what OnOK() and OnCancel() may
 * do.
 */
#include "setup/uninstall/CUninstallDlg.h"

#include "controls/dialogs/CAboutDlg.h"
#include "setup/system/SetupFiles.h"
#include "setup/wizard/ExitDialogs.h"

CUninstallDlg::CUninstallDlg(const MPathName& programDirectory, MProfileFile log)
    : m_programDirectory(programDirectory)
    , m_log(std::move(log))
{
    const std::string productName = m_log.GetString("Target", "Name");
    AddAboutEntry("&About UnInstall...",
                  [] { CSystemInfoDlg(CSystemInfoDlg::Variant::Uninstaller).DoModal(); });
    SetCaption("UnInstall", productName, ReadYes(m_log, "General", "Debug"));
    AddPage(m_welcomePage = new CWelcomePage(productName));
    AddPage(m_removePage = new CRemovePage(productName));
    SetContent(programDirectory.FindStoredFile(kUninstallerPictureName), Row({kStretch, m_continue, m_exit}));
    SetStage(Stage::Welcome);
}

void CUninstallDlg::SetStage(Stage stage)
{
    m_stage = stage;
    m_continue->setEnabled(stage == Stage::Welcome);
    m_exit->setText(stage == Stage::Removing ? "&Cancel" : "E&xit");
    m_exit->SetImages(stage == Stage::Removing ? "setup/cancel" : "setup/exit");
    m_exit->setFocus();
}

void CUninstallDlg::OnOK()
{
    if (m_stage != Stage::Welcome || !m_welcomePage->Validate())
        return;
    // Set before the removal starts, so that from here on OnOK() returns early and OnCancel() asks
    // first.
    SetStage(Stage::Removing);
    ShowPage(m_removePage);
    m_removePage->RemoveAll(m_programDirectory, m_log);
    SetStage(Stage::Finished);
}

void CUninstallDlg::OnCancel()
{
    // Outside the removal the window closes without a question.
    if (m_stage != Stage::Removing || CExitUninstallDlg(this).DoModal())
        End();
}

bool CUninstallApp::InitInstance(const std::string& commandLine)
{
    const MPathName directory = GetStartDirectory(commandLine);
    auto log = OpenSetupProfile(directory.WithFileName(kUninstallLogName));
    if (log)
        CUninstallDlg(directory, std::move(*log)).exec();
    // Tells only whether the log could be read: leaving at the welcome page counts as success too.
    return log.has_value();
}
