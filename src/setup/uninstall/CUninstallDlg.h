#pragma once

#include "setup/uninstall/UninstallPages.h"
#include "setup/wizard/CSetupDlg.h"

/// The uninstaller's frame: the welcome page, then the removal.
class CUninstallDlg : public CSetupDlg {
public:
    CUninstallDlg(const MPathName& programDirectory, MProfileFile log);

private:
    enum class Stage { Welcome, Removing, Finished };

    void SetStage(Stage stage);
    void OnOK() override;
    void OnCancel() override;

    MPathName m_programDirectory;
    MProfileFile m_log;
    Stage m_stage = Stage::Welcome;
    CWelcomePage* m_welcomePage = nullptr;
    CRemovePage* m_removePage = nullptr;
    MCtrlBitmapButton* m_continue =
        MakeFrameButton("setup/next", "&Continue", Qt::RightToLeft, [this] { OnOK(); });
    MCtrlBitmapButton* m_exit =
        MakeFrameButton("setup/exit", "E&xit", Qt::RightToLeft, [this] { OnCancel(); });
};

struct CUninstallApp {
    /// Runs the uninstaller to its end. The command line names the log's directory, or is empty. False when
    /// it could not start.
    static bool InitInstance(const std::string& commandLine);
};
