/*
 * Declares the page for a surface conversion, which loads its fields from the conversion when it
 * opens and writes them back in Commit.
 */
#pragma once

#include "shell/layers/MWizard.h"
#include "shell/layers/NumberFields.h"

#include <QCheckBox>

/// The range, resolution and reduction of a surface.
class CPageLyfSTLParams : public MWizardPage {
public:
    explicit CPageLyfSTLParams(MLyfConversion& conversion);

private:
    void OnInitDialog() override;
    bool Commit() override;

    MLyfConversion& m_conversion;
    MSliceRangeFields m_range;
    QLabel* m_method = new QLabel;
    MCtrlNumEdit* m_xyResolution = new MCtrlNumEdit;
    MCtrlNumEdit* m_zResolution = new MCtrlNumEdit;
    MCtrlNumEdit* m_smoothing = new MCtrlNumEdit;
    // Kept so that OnInitDialog can hide its smoothing row.
    QFormLayout* m_sampling;
    // Its check mark decides whether Commit stores the four reduction fields.
    QGroupBox* m_reduction;
    MCtrlNumEdit* m_tolerance = new MCtrlNumEdit;
    MCtrlNumEdit* m_angle = new MCtrlNumEdit;
    MCtrlNumEdit* m_iterations = new MCtrlNumEdit;
    MCtrlNumEdit* m_bufferSize = new MCtrlNumEdit;
};
