#pragma once

#include "controls/MCtrlList.h"
#include "scene/image/IVParImageSeg3D.h"
#include "segmentation/masks/MMaskVolume.h"
#include "shell/segmentation/MToolPropertyBar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

/// The brush that edits a mask: its shape, and whether it draws, erases or thresholds.
class CMaskDrawBar : public MToolPropertyBar {
public:
    CMaskDrawBar();

private:
    [[nodiscard]] QLayout* CreateModeButtons();
    void SetUpThresholdList();
    void OnInfoNotice(const MUpdateInfo& notice) override;
    void OnOtherNotice(MUpdateBase& notice) override;

    void ShowSize(int width, int height);
    void OnSizeChanged(int width, int height);
    void ShowMode(int mode);
    void SwapDrawAndErase();
    void SendBrush(BrushChange change);

    void FillThresholds(const MMaskInfo& mask);
    /// The list is one row high, and the row on show is the pair that the brush uses.
    [[nodiscard]] int GetShownPair() const;
    /// Nothing when the edit leaves no valid pair.
    [[nodiscard]] std::optional<MThresholds> ReadEditedPair(const MCtrlListChange& change) const;
    void OnPairEdited(const MCtrlListChange& change);

    MMaskVolumeRef m_masks;
    QComboBox* m_type = new QComboBox;
    QSpinBox* m_width = new QSpinBox;
    QSpinBox* m_height = new QSpinBox;
    QCheckBox* m_same = new QCheckBox("Same Width && Height");
    /// The ids are values of MaskDrawMode.
    QButtonGroup* m_modes = new QButtonGroup(this);
    MCtrlList* m_thresholds = new MCtrlList;
};
