#pragma once

#include "shell/layers/MWizard.h"
#include "shell/layers/NumberFields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>

class MCtrlList;

/// The range, direction and labels of a layer conversion, and which of its outputs are coloured.
class CPageLyfContourParams1 : public MWizardPage {
public:
    explicit CPageLyfContourParams1(MLyfConversion& conversion);

private:
    void OnInitDialog() override;
    bool Commit() override;
    [[nodiscard]] QLayout* MakeLabelChoice();
    void FillOutputList();

    MLyfConversion& m_conversion;
    QLabel* m_description = new QLabel;
    MSliceRangeFields m_range;
    QCheckBox* m_cubic = new QCheckBox("Cubic &Interpolation");
    QRadioButton* m_ascending = new QRadioButton("Ascending Table Position");
    QRadioButton* m_descending = new QRadioButton("Descending Table Position");
    /// The buttons' ids are label modes.
    QButtonGroup m_labelChoice;
    QLabel* m_noLabels = new QLabel("No\nLabels\nPresent");
    MCtrlList* m_outputs;
};
