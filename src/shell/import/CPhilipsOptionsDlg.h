#pragma once

#include "controls/dialogs/MDialog.h"
#include "import/readers/MPhilipsReader.h"

#include <QButtonGroup>

#include <optional>

/// Asks where Philips images were stored by the scanner, which decides the size of their header.
class CPhilipsOptionsDlg : public MDialog {
public:
    /// Nothing when the user cancels.
    [[nodiscard]] static std::optional<MPhilipsReader::Medium> Ask();

private:
    CPhilipsOptionsDlg();

    QButtonGroup* m_media = new QButtonGroup(this);
};
