#pragma once

#include "shell/planning/dialogs/Fields.h"

#include <QButtonGroup>
#include <QComboBox>

/// Asks which cross-section an implant is to stand in.
class CChooseCrossSectionDlg : public MDialog {
public:
    enum class Mode { Existing = 0, Turned = 1, OnCurve = 2 };

    CChooseCrossSectionDlg(const QStringList& crossSections, const QStringList& curves, float turnAngle);

    [[nodiscard]] Mode GetMode() const { return static_cast<Mode>(m_modes->checkedId()); }
    [[nodiscard]] float GetTurnAngle() const { return m_turnAngle->GetFloat(); }
    // Both are -1 when there was nothing to choose from.
    [[nodiscard]] int GetCrossSectionIndex() const { return m_crossSections->currentIndex(); }
    [[nodiscard]] int GetCurveIndex() const { return m_curves->currentIndex(); }

private:
    QButtonGroup* m_modes = new QButtonGroup(this);
    QComboBox* m_crossSections;
    MCtrlNumEdit* m_turnAngle;
    QComboBox* m_curves;
};
