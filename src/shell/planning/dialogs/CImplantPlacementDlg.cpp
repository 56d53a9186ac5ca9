/*
 * Edits three angles, each in a field between two step buttons, and shows the turn angle of the
 * implant as a plain label. Preview and Reset hand the present values to the callback given to the
 * constructor, and GetValues puts the same values together for the caller. Each angle keeps its
 * starting number beside the text that it was shown as.
 */
#include "shell/planning/dialogs/CImplantPlacementDlg.h"

#include <QToolButton>

namespace {

QWidget* MakeStepButton(MCtrlNumEdit* field, float step, const QString& name)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setArrowType(step < 0 ? Qt::LeftArrow : Qt::RightArrow);
    button->setAutoRepeat(true);
    // The button takes no focus, so a click on it leaves the focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    // The step starts from what the field holds now, so a typed 12.5 becomes 13.50 after a step of
    // 1. With the field as context object, the connection ends when the field is destroyed.
    QObject::connect(button, &QToolButton::clicked, field,
                     [=] { field->SetFloat(field->GetFloat() + step, 2); });
    return button;
}

QLabel* MakeEndLabel(const QString& text, Qt::Alignment alignment)
{
    auto* label = new QLabel(text);
    label->setAlignment(alignment | Qt::AlignVCenter);
    // One width for all, so that the fields of the groups stand below each other.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance("Lingual "));
    return label;
}

} // namespace

// Members are initialised in the order of their declaration, so field has to be declared before
// initialText, which reads from it.
CImplantPlacementDlg::Angle::Angle(float angle)
    : initial(angle)
    , field(MakeDecimalField(angle))
    , initialText(field->text())
{
}

// A start of 12.3456 is shown as 12.35 and comes back as 12.3456 while the field reads 12.35. That
// also holds after one step up and one down, because the texts are compared and not the edits
// counted.
float CImplantPlacementDlg::Angle::Get() const
{
    return field->text() == initialText ? initial : field->GetFloat();
}

QWidget* CImplantPlacementDlg::Angle::MakeGroup(const QString& title, const QString& less,
                                                const QString& more) const
{
    field->setObjectName(title);
    return Group(title,
                 Row({kStretch, MakeEndLabel(less, Qt::AlignRight), MakeStepButton(field, -1, less), field,
                      "deg", MakeStepButton(field, 1, more), MakeEndLabel(more, Qt::AlignLeft), kStretch}));
}

CImplantPlacementDlg::CImplantPlacementDlg(const MPlacementValues& initial,
                                           MPlanningDialogs::PlacementPreview preview)
    : MDialog("Implant Placement", "dlg_implantplacement.htm")
    , m_turnAngle(initial.turnAngle)
    , m_buccoLingual(initial.tilt.buccoLingual)
    , m_mesioDistal(initial.tilt.mesioDistal)
    , m_abutment(initial.abutmentTurnAngle)
    , m_preview(std::move(preview))
{
    // The callback gets values only when all the fields pass the numeric check.
    QPushButton* previewButton = MakeButton("&Preview", [this] {
        if (CheckNumericFields(*this))
            m_preview(GetValues());
    });
    SetContent(Column(
        {Form({{"Implant Turn Angle :", WithUnit(ValueLabel(QString::number(m_turnAngle, 'f', 2)), "deg")}}),
         m_buccoLingual.MakeGroup("Bucco-lingual Inclination", "Lingual", "Buccal"),
         m_mesioDistal.MakeGroup("Mesio-Distal Angle", "Left", "Right"),
         m_abutment.MakeGroup("Abutment Turn Angle", {}, {}),
         Row({kStretch, previewButton, MakeButton("&Reset", [this] { OnReset(); })})}));
}

MPlacementValues CImplantPlacementDlg::GetValues() const
{
    return {m_turnAngle, {m_buccoLingual.Get(), m_mesioDistal.Get()}, m_abutment.Get()};
}

void CImplantPlacementDlg::OnReset()
{
    // Putting back the text, and not a number, makes Get return the exact starting values again.
    for (const Angle* angle : {&m_buccoLingual, &m_mesioDistal, &m_abutment})
        angle->field->setText(angle->initialText);
    m_preview(GetValues());
}
