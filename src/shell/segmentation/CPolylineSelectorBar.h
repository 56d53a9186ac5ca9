#pragma once

#include "controls/MCtrlImageCombo.h"
#include "scene/polylines/MLayerdBaseGlobal.h"
#include "shell/segmentation/MToolPropertyBar.h"

#include <QCheckBox>
#include <QDoubleSpinBox>

/// The settings of Polyline Growing: which set the contours leave, which they join, and how alike two
/// contours must be for a selection to follow them from slice to slice.
class CPolylineSelectorBar : public MToolPropertyBar {
public:
    CPolylineSelectorBar();

private:
    void OnInfoNotice(const MUpdateInfo& notice) override;
    void Refill();
    void OnSourceChanged();
    void OnTargetChanged();
    void OnCorrelationChanged();

    MRefHandle<MLayerdBaseGlobal> m_database;
    MCtrlImageCombo* m_source = new MCtrlImageCombo;
    MCtrlImageCombo* m_target = new MCtrlImageCombo;
    QDoubleSpinBox* m_correlation = new QDoubleSpinBox;
    QCheckBox* m_autoMultiSelect = new QCheckBox("Auto multi-select");
};
