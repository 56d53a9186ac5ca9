/*
 * Builds a modal question with one radio button for each medium in kMedia. The constructor fills
 * the button group, and Ask reads the checked button after OK, while the dialog still exists.
 */
#include "shell/import/CPhilipsOptionsDlg.h"

#include <QRadioButton>

namespace {

constexpr std::pair<const char*, MPhilipsReader::Medium> kMedia[] = {
    {"&Tape", MPhilipsReader::Medium::Tape},
    {"&Disk", MPhilipsReader::Medium::Disk},
};

} // namespace

CPhilipsOptionsDlg::CPhilipsOptionsDlg()
    : MDialog("Philips Conversion Options", "dlg_philips.htm")
{
    auto* media = new QVBoxLayout;
    for (const auto& [text, medium] : kMedia) {
        auto* button = new QRadioButton(text);
        // The enum value serves as the id, so Ask can cast checkedId() straight back.
        m_media->addButton(button, static_cast<int>(medium));
        button->setChecked(medium == MPhilipsReader::Medium::Disk);
        media->addWidget(button);
    }
    SetContent(Column({"Please specify the type of medium where the original images were stored.",
                       Group("Original Medium", media)}));
}

std::optional<MPhilipsReader::Medium> CPhilipsOptionsDlg::Ask()
{
    CPhilipsOptionsDlg dialog;
    if (!dialog.DoModal())
        return std::nullopt;
    // One button is checked from the start and the group is exclusive, so there is an id to read.
    return static_cast<MPhilipsReader::Medium>(dialog.m_media->checkedId());
}
