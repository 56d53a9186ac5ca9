#pragma once

#include "controls/dialogs/MDialog.h"
#include "shell/frame/MNoticeReceiver.h"
#include "shell/viewing/MProfileGraph.h"

/// Shows the latest profile. Closing it takes the profile lines off the slices.
class CProfileDlg : public MDialog, public MNoticeReceiver {
public:
    explicit CProfileDlg(QWidget& frame);

private:
    void OnInfoNotice(const MUpdateInfo& notice) override;
    bool OnCancel() override;
    void showEvent(QShowEvent* event) override;

    MProfileGraph* m_graph = new MProfileGraph;
    MNoticeTarget* m_document = nullptr;
    bool m_placed = false;
};
