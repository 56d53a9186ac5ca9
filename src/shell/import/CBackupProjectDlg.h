#pragma once

#include "controls/dialogs/MDialog.h"

#include <QLineEdit>

class MProject;

/// Offers to keep a copy of the project before its images change.
class CBackupProjectDlg : public MDialog {
public:
    explicit CBackupProjectDlg(MProject& project);

private:
    bool OnOK() override;

    MProject& m_project;
    QLineEdit* m_name = new QLineEdit;
};
