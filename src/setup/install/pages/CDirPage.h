#pragma once

#include "controls/MCtrlDirTree.h"
#include "setup/install/pages/CInstallPage.h"

#include <QCheckBox>
#include <QLineEdit>

/// Asks for the main or the data directory, and reads the commands that fill it.
class CDirPage : public CInstallPage {
public:
    CDirPage(MInstallContext& context, TargetBase base);

    bool Validate() override;
    bool Apply() override;

private:
    void ReadDefault();
    void OnTreeSelChanged();
    void OnDemoDataClicked();
    [[nodiscard]] MPathName GetTarget() const;
    [[nodiscard]] bool CheckPath() const;
    [[nodiscard]] bool CheckFreeSpace() const;

    TargetBase m_base;
    const char* m_section;
    unsigned long m_requiredMegabytes;
    QLineEdit* m_target = new QLineEdit;
    /// Checked and hidden when the user has no choice.
    QCheckBox* m_demoData = new QCheckBox("Install demo data files");
    MCtrlDirTree* m_tree = new MCtrlDirTree;
};
