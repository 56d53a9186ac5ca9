#pragma once

#include "setup/install/pages/CInstallPage.h"

/// Greets the user, lists the steps, and tests the rights and the screen.
class CIntroPage : public CInstallPage {
public:
    explicit CIntroPage(MInstallContext& context);

    void AddStep(const QString& description);
    bool Validate() override;

private:
    QLabel* m_steps = Paragraph();
};
