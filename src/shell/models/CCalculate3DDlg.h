#pragma once

#include "controls/dialogs/MDialog.h"
#include "shell/models/MQualityButtons.h"

class CPeloryNTDoc;
class MMaskCheckList;

/// Has the document make a 3D model of each mask that the user ticks.
class CCalculate3DDlg : public MDialog {
public:
    explicit CCalculate3DDlg(CPeloryNTDoc& document);

private:
    bool OnOK() override;
    void OnOptions();

    CPeloryNTDoc& m_document;
    MMaskCheckList* m_masks;
    MQualityButtons m_quality;
};
