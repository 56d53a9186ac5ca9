#pragma once

#include "controls/MCtrlImageCombo.h"
#include "controls/dialogs/MDialog.h"
#include "scene/objects/IVLabel.h"

#include <QLineEdit>
#include <QRadioButton>

class MMaskTable;

/// The text of a label, its mask, its size and how it lies.
class CLabelPropertiesDlg : public MDialog {
public:
    CLabelPropertiesDlg(const MLabelValues& values, const MMaskTable& masks);
    [[nodiscard]] MLabelValues GetValues() const;

private:
    int m_initialMask;
    QLineEdit* m_text = new QLineEdit;
    MCtrlImageCombo* m_mask = new MCtrlImageCombo;
    QComboBox* m_size;
    QComboBox* m_depth;
    QRadioButton* m_vertical = new QRadioButton("Vertical");
    QRadioButton* m_fromBottom = new QRadioButton("View from Bottom");
};
