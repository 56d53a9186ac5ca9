/*
 * Builds the resolution list and the margin group of the print dialogs. The list stores the chosen
 * factor before it calls back, so a preview refreshed by the callback uses the new one. The margin
 * fields hold numbers in the units of m_units, and the two have to change together.
 */
#include "printing/dialogs/PrintFields.h"

#include "controls/Layouts.h"
#include "controls/MCtrlNumEdit.h"
#include "controls/QtValues.h"
#include "render/PrintSettings.h"

#include <QComboBox>
#include <QKeyEvent>

namespace {

constexpr int kDecimals = 2;

// Takes the first choice whose factor is not below the given one: in an ascending table of 1, 2
// and 4, a 3 would get the name of 4. A factor above them all gets the default's name, so the
// table must cover the default for the recursion to end.
std::string_view GetResolutionName(uint32_t factor)
{
    for (const MPrintResolution& choice : kPrintResolutions) {
        if (factor <= choice.factor)
            return choice.name;
    }
    return GetResolutionName(kDefaultPrintResolutionFactor);
}

} // namespace

QComboBox* MakeResolutionCombo(std::function<void()> onChange)
{
    auto* combo = new QComboBox;
    for (const MPrintResolution& choice : kPrintResolutions)
        combo->addItem(ToQString(choice.name));
    combo->setCurrentText(ToQString(GetResolutionName(GetPrintResolutionFactor())));
    // This signal comes from the user's choice alone; code that sets the index leaves the factor
    // untouched.
    QObject::connect(combo, &QComboBox::activated, [onChange = std::move(onChange)](int index) {
        SetPrintResolutionFactor(kPrintResolutions.at(index).factor);
        onChange();
    });
    return combo;
}

MMarginFields::MMarginFields(const MPageMargins& margins)
    : QGroupBox("Margins")
    , m_units(margins.units)
{
    // The same order as in m_fields, although the form below shows top and bottom first.
    const std::array values{margins.left, margins.right, margins.top, margins.bottom};
    for (size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i] = new MCtrlNumEdit;
        m_fields[i]->SetFloat(values[i], kDecimals);
        // The handler is looked up at each commit, so it can be set, replaced or cleared after
        // this.
        connect(m_fields[i], &MCtrlNumEdit::Committed, this, [this] {
            if (m_onCommit)
                m_onCommit();
        });
    }

    auto* units = new QComboBox;
    for (const MarginUnits choice : kNamedMarginUnits)
        units->addItem(ToQString(GetUnitsText(choice)));
    units->setCurrentText(ToQString(GetUnitsText(m_units)));
    // Connected after the current units are selected, so that the initial choice converts nothing.
    connect(units, &QComboBox::currentIndexChanged, this,
            [this](int index) { ChangeUnits(kNamedMarginUnits.at(index)); });

    const auto [left, right, top, bottom] = m_fields;
    setLayout(Form(
        {{"Top :", top}, {"Bottom :", bottom}, {"Left :", left}, {"Right :", right}, {"Units :", units}}));
}

MPageMargins MMarginFields::GetMargins() const
{
    const auto [left, right, top, bottom] = m_fields;
    return {left->GetFloat(), right->GetFloat(), top->GetFloat(), bottom->GetFloat(), m_units};
}

void MMarginFields::keyPressEvent(QKeyEvent* event)
{
    // Without the call of the base class the event stays accepted, so Enter ends here and does not
    // reach the dialog.
    if (!m_onCommit || (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter))
        QGroupBox::keyPressEvent(event);
}

void MMarginFields::ChangeUnits(MarginUnits units)
{
    // The exchange stores the new units and yields the old ones. From centimetres to millimetres
    // the factor is 1 / 0.1 = 10, and 1.5 becomes 15.
    const float factor = UnitsPerMillimetre(units) / UnitsPerMillimetre(std::exchange(m_units, units));
    for (MCtrlNumEdit* field : m_fields) {
        if (field->IsValid())
            field->SetFloat(field->GetFloat() * factor, kDecimals);
    }
}
