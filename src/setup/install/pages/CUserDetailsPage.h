#pragma once

#include "setup/install/pages/CInstallPage.h"

#include <QLineEdit>

/// The base of the two pages that ask for name, organisation and dealer ID, and store them in the registry.
class CUserDetailsPage : public CInstallPage {
public:
    bool Apply() override;

protected:
    /// Fills in what the registry knows of the user. The web component has a key of its own.
    CUserDetailsPage(MInstallContext& context, bool forWebComponent);
    [[nodiscard]] bool CheckDealerId() const;

    const bool m_forWebComponent;
    QLineEdit* m_name = new QLineEdit;
    QLineEdit* m_organisation = new QLineEdit;
    QLineEdit* m_dealerId = new QLineEdit;
};

class CUserInfoPage : public CUserDetailsPage {
public:
    explicit CUserInfoPage(MInstallContext& context);
    bool Validate() override;
};

class CQuilletUserInfoPage : public CUserDetailsPage {
public:
    explicit CQuilletUserInfoPage(MInstallContext& context);
    bool Validate() override { return CheckDealerId(); }
};
