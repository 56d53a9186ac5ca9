#pragma once

#include "dental/curve/IVDentalPolyline.h"
#include "shell/planning/dialogs/Fields.h"

#include <QComboBox>
#include <QRadioButton>

/// The base of the dialogs that ask for a distance along one of the panoramic curves.
class MAlongCurveDlg : public MDialog {
public:
    /// In millimetres.
    [[nodiscard]] float GetDistance() const { return m_distance->GetFloat(); }
    /// Into the names that the dialog was given.
    [[nodiscard]] int GetCurveIndex() const { return m_curves->currentIndex(); }
    [[nodiscard]] CurveSide GetSide() const { return IsChosen(m_right) ? CurveSide::Right : CurveSide::Left; }
    [[nodiscard]] MImplantModelling GetModelling() const
    {
        return {IsChosen(m_vertical), IsChosen(m_default)};
    }

protected:
    MAlongCurveDlg(const QString& title, const char* helpPage, const QStringList& curves);

    // Each makes a pair of radio buttons, of which the first is chosen.
    [[nodiscard]] QLayout* MakeSideChoice();
    [[nodiscard]] QLayout* MakeOrientationChoice();
    [[nodiscard]] QWidget* MakeParameterGroup();

    MCtrlNumEdit* m_distance;
    QComboBox* m_curves = new QComboBox;

private:
    [[nodiscard]] static bool IsChosen(const QRadioButton* button) { return button && button->isChecked(); }

    QRadioButton* m_right = nullptr;
    QRadioButton* m_vertical = nullptr;
    QRadioButton* m_default = nullptr;
};

class CTranslateImplantDlg : public MAlongCurveDlg {
public:
    explicit CTranslateImplantDlg(const QStringList& curves);
};

class CImplantAtDistanceDlg : public MAlongCurveDlg {
public:
    explicit CImplantAtDistanceDlg(const QStringList& curves);
};

/// Its distance is the least that two implants may have.
class CAutoPlanBetweenImplantsDlg : public MAlongCurveDlg {
public:
    explicit CAutoPlanBetweenImplantsDlg(const QStringList& curves);
    /// 0 for as many as possible.
    [[nodiscard]] int GetNumber() const { return m_specify->isChecked() ? m_number->GetInt() : 0; }

private:
    bool OnOK() override;

    QRadioButton* m_specify = new QRadioButton("&Specify number :");
    MCtrlNumEdit* m_number = new MCtrlNumEdit;
};
