#pragma once

#include "controls/dialogs/MDialog.h"

class CPeloryNTDoc;
class MMaskCheckList;

/// Has the document trace the contours of the masks that the user ticks.
class CCreatePolylinesDlg : public MDialog {
public:
    explicit CCreatePolylinesDlg(CPeloryNTDoc& document);

private:
    bool OnOK() override;

    CPeloryNTDoc& m_document;
    MMaskCheckList* m_masks;
};
