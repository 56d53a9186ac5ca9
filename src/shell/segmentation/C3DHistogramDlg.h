#pragma once

#include "controls/MCtrlNumEdit.h"
#include "controls/dialogs/MDialog.h"
#include "shell/frame/MNoticeReceiver.h"
#include "shell/segmentation/MHistogramGraph.h"

#include <QCheckBox>

/// The grey values of the whole scan. It is modeless, and follows the thresholds while they are dragged.
class C3DHistogramDlg : public MDialog, public MNoticeReceiver {
public:
    explicit C3DHistogramDlg(QWidget& frame);

    void SetHistogram(std::span<const uint32_t> counts);

private:
    struct Axis {
        MCtrlNumEdit* min = new MCtrlNumEdit;
        MCtrlNumEdit* max = new MCtrlNumEdit;
        QCheckBox* automatic = new QCheckBox("Automatic");
        MAxisRange range;
        /// The end of the automatic range; a typed one cannot go beyond it.
        int64_t limit = 0;
    };

    [[nodiscard]] QBoxLayout* CreateAxisFields(Axis& axis);
    void OnInfoNotice(const MUpdateInfo& notice) override;
    void keyPressEvent(QKeyEvent* event) override;
    [[nodiscard]] int64_t FindHighestCount(MAxisRange greys) const;
    void ShowRanges();
    void OnUpdate();
    void OnSave();

    MHistogramGraph* m_graph = new MHistogramGraph;
    Axis m_x;
    Axis m_y;
    QCheckBox* m_logarithmic = new QCheckBox("Logarithmic");
    QPushButton* m_update;
};
