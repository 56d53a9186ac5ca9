#pragma once

#include "setup/install/pages/CInstallPage.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

/// Asks for the product's folder in the programs menu, and whether it gets desktop icons.
class CFolderPage : public CInstallPage {
public:
    explicit CFolderPage(MInstallContext& context);

    bool Validate() override;
    bool Apply() override;

private:
    void FillFolderList();
    [[nodiscard]] std::string GetFolderPath() const;

    QLineEdit* m_name = new QLineEdit;
    QCheckBox* m_desktopIcons = new QCheckBox("&Add Icons to Desktop");
    QListWidget* m_folders = new QListWidget;
};
