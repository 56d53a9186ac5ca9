#pragma once

#include "controls/MCtrlNumEdit.h"
#include "controls/dialogs/MDialog.h"
#include "import/media/dump/MDumpDialogs.h"

#include <QLineEdit>
#include <QListWidget>

/// Asks which files of which partitions of a tape to copy, and how to name the copies. The user counts
/// files and partitions from 1.
class CTapeDumpDlg : public MDialog {
public:
    CTapeDumpDlg(int partitionCount, MTapeDumpParams& params);

private:
    bool OnOK() override;

    MTapeDumpParams& m_params;
    QListWidget* m_partitions = new QListWidget;
    MCtrlNumEdit* m_from = new MCtrlNumEdit;
    MCtrlNumEdit* m_to = new MCtrlNumEdit;
    QLineEdit* m_name = new QLineEdit;
};
