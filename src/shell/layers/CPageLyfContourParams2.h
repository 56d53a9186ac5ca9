/*
 * Declares the page for the calculation values of a layer conversion, where opening the page and
 * restoring defaults share one loading method.
 */
#pragma once

#include "shell/layers/MWizard.h"
#include "shell/layers/NumberFields.h"

/// The hatching, the layers and the filters of a layer conversion.
class CPageLyfContourParams2 : public MWizardPage {
public:
    explicit CPageLyfContourParams2(MLyfConversion& conversion);

private:
    void OnInitDialog() override { LoadFromParameters(); }
    bool Commit() override;
    void LoadFromParameters();
    void OnRestoreDefaults();
    /// Both call visit(field, value).
    void ForEachSpacing(const auto& visit);
    // Being templates through `const auto&` and defined in the .cpp, the two can be called only
    // from there.
    void ForEachFraction(const auto& visit);

    MLyfConversion& m_conversion;
    // Kept as a member because the format decides whether the whole group is enabled.
    QGroupBox* m_hatching;
    MCtrlNumEdit* m_spacingX = new MCtrlNumEdit;
    MCtrlNumEdit* m_spacingY = new MCtrlNumEdit;
    MCtrlNumEdit* m_colourSpacingX = new MCtrlNumEdit;
    MCtrlNumEdit* m_colourSpacingY = new MCtrlNumEdit;
    MCtrlNumEdit* m_thickness = new MCtrlNumEdit;
    MCtrlNumEdit* m_resolution = new MCtrlNumEdit;
    MCtrlNumEdit* m_firstHeight = new MCtrlNumEdit;
    MCtrlNumEdit* m_scale = new MCtrlNumEdit;
    // Its check mark stands for filter.enabled.
    QGroupBox* m_filters;
    MCtrlNumEdit* m_segmentLength = new MCtrlNumEdit;
    MCtrlNumEdit* m_outOfLine = new MCtrlNumEdit;
    MCtrlNumEdit* m_allContours = new MCtrlNumEdit;
    MCtrlNumEdit* m_innerContours = new MCtrlNumEdit;
};
