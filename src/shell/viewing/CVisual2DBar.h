#pragma once

#include "controls/MCtrlImageCombo.h"
#include "controls/MCtrlNumEdit.h"
#include "controls/MCtrlRange.h"
#include "imaging/pixels/GreyValues.h"
#include "segmentation/masks/MMaskVolume.h"
#include "shell/frame/MPropertyBar.h"

class MCtrlBitmapButton;

/// The contrast of the slices, and how masks show on them. Every change goes out as a notice.
class CVisual2DBar : public MPropertyBar {
public:
    CVisual2DBar();

private:
    [[nodiscard]] QLayout* CreateMaskButtons();
    void OnInfoNotice(const MUpdateInfo& notice) override;
    void OnOtherNotice(MUpdateBase& notice) override;

    void ShowWindow(int first, int second);
    void SetRange(int low, int high);
    void SendWindow();
    void OnWindowTyped();
    void OnOptimize();
    void OnReset();
    void SendModes(DisplayModeChange which);

    void RefreshMasks();
    void OnMaskButton(int mask);
    void OnActiveMaskChange();
    void SendMaskChange(MaskChange change, int mask);

    /// Null while no project is open.
    MNoticeTarget* m_document = nullptr;
    MMaskVolumeRef m_masks;
    MGreyRange m_fullRange = kFullGreyRange;

    MCtrlContrast* m_contrast = new MCtrlContrast;
    MCtrlNumEdit* m_min = new MCtrlNumEdit;
    MCtrlNumEdit* m_max = new MCtrlNumEdit;
    QPushButton* m_optimize;
    QComboBox* m_shades = new QComboBox;
    QComboBox* m_maskMode = new QComboBox;
    MCtrlImageCombo* m_activeMask = new MCtrlImageCombo;
    /// Button k stands for item k of the active mask's list.
    std::array<MCtrlBitmapButton*, kMaskCount> m_maskButtons{};
};
