#pragma once

#include "controls/dialogs/MDialog.h"

/// Asks before a setup program is left half-way. DoModal() is true for Exit; Resume is the default.
class CExitSetupDlg : public MDialog {
protected:
    CExitSetupDlg(const QString& title, const QString& exitText,
                  std::initializer_list<const char*> paragraphs, QWidget* frame);
};

class CExitInstallDlg : public CExitSetupDlg {
public:
    explicit CExitInstallDlg(QWidget* frame);
};

class CExitUninstallDlg : public CExitSetupDlg {
public:
    explicit CExitUninstallDlg(QWidget* frame);
};
