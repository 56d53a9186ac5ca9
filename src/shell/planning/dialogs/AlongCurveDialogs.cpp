/*
 * Builds three dialogs that place or move implants along a curve the user picks from a list. The
 * base class owns the shared fields and makes the choices in pairs; each dialog calls just the
 * Make methods it needs and arranges the results with SetContent.
 */
#include "shell/planning/dialogs/AlongCurveDialogs.h"

#include <QButtonGroup>

namespace {

constexpr float kUsualDistance = 7;
constexpr int kUsualNumber = 4;

// Only the second button is handed back: exactly one of the two is checked, so its state tells the
// whole choice. The first is the default.
QLayout* MakePair(const QString& firstText, const QString& secondText, QRadioButton*& second)
{
    auto* first = new QRadioButton(firstText);
    second = new QRadioButton(secondText);
    // Qt makes radio buttons with the same parent exclude each other. CImplantAtDistanceDlg puts
    // direction and orientation in one form, so without a group for each pair, choosing "Right"
    // would clear "Parallel". The first button owns the group and deletes it.
    auto* pair = new QButtonGroup(first);
    pair->addButton(first);
    pair->addButton(second);
    first->setChecked(true);
    return Row({first, second});
}

} // namespace

MAlongCurveDlg::MAlongCurveDlg(const QString& title, const char* helpPage, const QStringList& curves)
    : MDialog(title, helpPage)
    , m_distance(MakeDecimalField(kUsualDistance))
{
    m_curves->addItems(curves);
}

QLayout* MAlongCurveDlg::MakeSideChoice()
{
    // Sets m_right as a side effect, so a dialog that does not call this, such as
    // CAutoPlanBetweenImplantsDlg, gets no such button. The two methods below do the same with
    // m_vertical and m_default.
    return MakePair("&Left", "&Right", m_right);
}

QLayout* MAlongCurveDlg::MakeOrientationChoice()
{
    return MakePair("&Parallel", "&Vertical", m_vertical);
}

QWidget* MAlongCurveDlg::MakeParameterGroup()
{
    return Group("Implant Parameters", MakePair("Cop&y", "De&fault", m_default));
}

CTranslateImplantDlg::CTranslateImplantDlg(const QStringList& curves)
    : MAlongCurveDlg("Translate Implant", "dlg_translateimplant.htm", curves)
{
    SetContent(Column({Form({{"&Distance :", WithUnit(m_distance)}, {"&Along :", m_curves}}),
                       Group("Direction", MakeSideChoice())}));
}

CImplantAtDistanceDlg::CImplantAtDistanceDlg(const QStringList& curves)
    : MAlongCurveDlg("Implant At Distance", "dlg_implantatdistance.htm", curves)
{
    SetContent(Column({Group("Placement", Form({{"&Distance :", WithUnit(m_distance)},
                                                {"&Along :", m_curves},
                                                {"Direction :", MakeSideChoice()},
                                                {"Orientation :", MakeOrientationChoice()}})),
                       MakeParameterGroup()}));
}

CAutoPlanBetweenImplantsDlg::CAutoPlanBetweenImplantsDlg(const QStringList& curves)
    : MAlongCurveDlg("Automatic Planning Between 2 Implants", "dlg_planningbetween.htm", curves)
{
    // This button and m_specify need no group of their own, because they end up in the same box
    // and Qt keeps them exclusive there.
    auto* maximum = new QRadioButton("&Maximum number of implants possible");
    maximum->setChecked(true);
    m_number->SetInt(kUsualNumber);
    m_number->setObjectName("Number");
    m_number->setEnabled(false);
    // toggled also fires when the button is released, so going back to the maximum disables the
    // number field again.
    connect(m_specify, &QRadioButton::toggled, this, [this](bool specified) {
        m_number->setEnabled(specified);
        if (specified)
            m_number->setFocus();
    });
    SetContent(
        Column({Group("Number of Implants", Column({maximum, Row({m_specify, m_number, kStretch})})),
                Group("Placement", Form({{"Minimal distance\nbetween implants :", WithUnit(m_distance)},
                                         {"&Along :", m_curves},
                                         {"Orientation :", MakeOrientationChoice()}})),
                MakeParameterGroup()}));
}

bool CAutoPlanBetweenImplantsDlg::OnOK()
{
    // Zero and negative distances are refused with a warning, and OnOK then returns false; 0.5
    // passes.
    return Require(GetDistance() > 0, m_distance, "Please specify a distance greater than zero.",
                   MessageIcon::Warning);
}
