/*
 * Splits the flood settings into a base class with the mask lists and the notices, and one derived
 * bar for each tool. The derived bars lay out the inherited controls and say, through
 * IsMultipleLayer and SetMultipleLayer, which flag of the mask volume is theirs.
 */
#pragma once

#include "controls/MCtrlImageCombo.h"
#include "segmentation/masks/MMaskVolume.h"
#include "shell/segmentation/MToolPropertyBar.h"

#include <QCheckBox>

/// Chooses the mask that a flood starts from, the one that receives it, and whether it leaves the slice.
class MFloodBar : public MToolPropertyBar {
protected:
    MFloodBar(const QString& title, const char* helpPage, NoticeCode settingsCode);

    void OnInfoNotice(const MUpdateInfo& notice) override;
    void SelectMasks(int source, int target);
    void SendSettings();

    // Called only while m_masks is set, as the overrides use it unchecked.
    [[nodiscard]] virtual bool IsMultipleLayer() const = 0;
    virtual void SetMultipleLayer(bool multiple) = 0;
    // Runs whenever the shown masks may have changed, and before the settings notice goes out.
    virtual void OnSelectionShown() {}

    MMaskVolumeRef m_masks;
    MCtrlImageCombo* m_source = new MCtrlImageCombo;
    MCtrlImageCombo* m_target = new MCtrlImageCombo;
    QCheckBox* m_multipleLayer = new QCheckBox("&Multiple Layer");

private:
    void FillLists();

    // The notice that this bar both sends and listens to.
    NoticeCode m_settingsCode;
};

// Adds a button that exchanges source and target, which the ToggleDrawErase notice can also
// trigger.
class CRegionGrowBar : public MFloodBar {
public:
    CRegionGrowBar();

private:
    void OnInfoNotice(const MUpdateInfo& notice) override;
    void OnOtherNotice(MUpdateBase& notice) override;
    [[nodiscard]] bool IsMultipleLayer() const override { return m_masks->GrowsInMultipleLayers(); }
    void SetMultipleLayer(bool multiple) override { m_masks->SetGrowInMultipleLayers(multiple); }
    void OnSelectionShown() override;
    void OnSwap();

    QPushButton* m_swap;
};

class CCavityFillBar : public MFloodBar {
public:
    CCavityFillBar();

private:
    void OnOtherNotice(MUpdateBase& notice) override;
    [[nodiscard]] bool IsMultipleLayer() const override { return m_masks->FillsInMultipleLayers(); }
    void SetMultipleLayer(bool multiple) override { m_masks->SetFillInMultipleLayers(multiple); }
};
