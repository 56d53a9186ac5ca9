/*
 * Edits the label, radius and colour of a tube or a nerve; the kind only picks the title and help
 * page, and is passed through unchanged. The label and radius stay in their fields until GetValues
 * reads them. The colour has no field, so m_values holds it, and SetColour changes it together
 * with the swatch.
 */
#include "shell/planning/dialogs/CTubePropertiesDlg.h"

#include "controls/dialogs/MDesktopServices.h"

CTubePropertiesDlg::CTubePropertiesDlg(const MTubeValues& values)
    : MDialog(values.isNerve ? "Nerve Properties" : "Tube Properties",
              values.isNerve ? "dlg_nerveproperties.htm" : "dlg_tubeproperties.htm")
    , m_values(values)
    , m_label(new QLineEdit(ToQString(values.label)))
    , m_radius(MakeDecimalField(values.radius))
{
    // When no colour is chosen, the present one stays.
    QPushButton* change = MakeButton("&Change...", [this] {
        if (const std::optional<QColor> chosen = ChooseColor(ToQColor(m_values.colour)))
            SetColour(ToIVColor(*chosen, m_values.colour));
    });
    m_swatch->setFrameShape(QFrame::Box);
    // Without this the frame would not paint the Window colour that SetColour gives it.
    m_swatch->setAutoFillBackground(true);
    m_swatch->setFixedSize(change->sizeHint());
    SetColour(values.colour);
    SetContent(Column({Form({{"&Label : ", m_label}, {"&Radius :", WithUnit(m_radius)}}),
                       Group("Color", Row({m_swatch, change, kStretch}))}));
}

MTubeValues CTubePropertiesDlg::GetValues() const
{
    return {m_values.isNerve, m_label->text().toStdString(), m_radius->GetFloat(), m_values.colour};
}

bool CTubePropertiesDlg::OnOK()
{
    const float radius = m_radius->GetFloat();
    // Both limits are themselves accepted. The checks stop at the first that fails, so one message
    // appears at a time.
    return Require(radius >= MTubeValues::kLeastRadius, m_radius,
                   "Please specify a radius of at least 0.1 mm.", MessageIcon::Warning)
           && Require(radius <= MTubeValues::kLargestRadius, m_radius,
                      "Please specify a radius of no more than 10.0 mm.", MessageIcon::Warning)
           && Require(!m_label->text().isEmpty(), m_label, "Please specify a label.", MessageIcon::Warning);
}

void CTubePropertiesDlg::SetColour(IVColor colour)
{
    m_values.colour = colour;
    // This is a copy, so the new colour takes effect only with setPalette.
    QPalette colours = m_swatch->palette();
    colours.setColor(QPalette::Window, ToQColor(colour));
    m_swatch->setPalette(colours);
}
