#pragma once

#include "setup/install/pages/CInstallPage.h"

#include <QRadioButton>

/// Asks whether the product is for all users or for this one.
class CScopePage : public CInstallPage {
public:
    explicit CScopePage(MInstallContext& context);
    bool Validate() override;

private:
    QRadioButton* m_common = new QRadioButton("Install in Common Menu");
};
