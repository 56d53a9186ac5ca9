#pragma once

#include "controls/dialogs/MDialog.h"
#include "imaging/files/MPeloryProjectInfo.h"

class MCtrlList;

/// Lists how the scan of an imported plan differs from that of the project. OK is "Continue".
class CPlanningMismatchDlg : public MDialog {
public:
    explicit CPlanningMismatchDlg(std::span<const MPlanningDifference> differences);

private:
    void AddRow(const MPlanningDifference& difference);

    MCtrlList* m_list;
};
