/*
 * Builds a form of three radio buttons, each next to the field that goes with it, and gives every
 * button the number of its Mode as id, so that the checked id can be cast straight back to a Mode.
 */
#include "shell/planning/dialogs/CChooseCrossSectionDlg.h"

#include <QRadioButton>

namespace {

QComboBox* MakeNameList(const QStringList& names)
{
    auto* list = new QComboBox;
    list->addItems(names);
    // Without names the list is greyed out and its current index stays at -1.
    list->setEnabled(!names.empty());
    return list;
}

} // namespace

CChooseCrossSectionDlg::CChooseCrossSectionDlg(const QStringList& crossSections, const QStringList& curves,
                                               float turnAngle)
    : MDialog("Choose Cross-Section for Implant")
    , m_crossSections(MakeNameList(crossSections))
    , m_turnAngle(MakeDecimalField(turnAngle))
    , m_curves(MakeNameList(curves))
{
    auto* form = new QFormLayout;
    const auto addMode = [&](Mode mode, const QString& text, QLayout* field) {
        auto* button = new QRadioButton(text);
        m_modes->addButton(button, static_cast<int>(mode));
        // The turn angle has a value even when both lists are empty, so this choice can be used as
        // it stands.
        button->setChecked(mode == Mode::Turned);
        form->addRow(button, field);
    };
    addMode(Mode::Existing, "&Existing cross-section:", Row({m_crossSections}));
    addMode(Mode::Turned, "New cross-section with &turn angle:", WithUnit(m_turnAngle, "deg"));
    addMode(Mode::OnCurve, "New cross-section on &panoramic curve:", Row({m_curves}));
    SetContent(form);
}
