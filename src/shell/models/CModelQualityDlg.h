#pragma once

#include "controls/MCtrlNumEdit.h"
#include "controls/dialogs/MDialog.h"
#include "shell/models/MQualityButtons.h"

#include <QCheckBox>

/// Edits the three quality presets of the 3D calculation. Only OK saves them.
class CModelQualityDlg : public MDialog {
public:
    explicit CModelQualityDlg(QualityPreset quality);

    [[nodiscard]] QualityPreset GetQuality() const { return m_shown; }

private:
    [[nodiscard]] QWidget* CreateReductionFields();
    bool OnOK() override;
    void SwitchPreset(QualityPreset to);
    void ShowPreset();
    /// False, with a message, when a field is not valid.
    [[nodiscard]] bool StorePreset();

    std::vector<MModelQuality> m_presets;
    QualityPreset m_shown;
    MQualityButtons m_quality;
    MCtrlNumEdit* m_xyResolution = new MCtrlNumEdit;
    MCtrlNumEdit* m_zResolution = new MCtrlNumEdit;
    MCtrlNumEdit* m_smoothing = new MCtrlNumEdit;
    QCheckBox* m_reduction = new QCheckBox("Triangle reduction");
    MCtrlNumEdit* m_tolerance = new MCtrlNumEdit;
    MCtrlNumEdit* m_iterations = new MCtrlNumEdit;
    MCtrlNumEdit* m_angle = new MCtrlNumEdit;
    MCtrlNumEdit* m_bufferSize = new MCtrlNumEdit;
    QWidget* m_reductionFields = nullptr;
};
