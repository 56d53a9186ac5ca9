#pragma once

#include "controls/MCtrlNumEdit.h"
#include "controls/dialogs/MDialog.h"
#include "import/media/dump/MDumpDialogs.h"

/// Asks which logical blocks of a disc to copy into a dump file.
class CModDumpDlg : public MDialog {
public:
    CModDumpDlg(const QString& folder, MDiscDumpParams& params);

private:
    bool OnOK() override;

    MDiscDumpParams& m_params;
    MCtrlNumEdit* m_first = new MCtrlNumEdit;
    MCtrlNumEdit* m_last = new MCtrlNumEdit;
};
