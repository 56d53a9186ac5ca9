#pragma once

#include "setup/install/pages/CInstallPage.h"

/// Shows the licence text of the medium.
class CCopyrightPage : public CInstallPage {
public:
    explicit CCopyrightPage(MInstallContext& context);

    /// Whether the profile names a licence file of the medium that holds some text. Without one there is
    /// nothing to agree to, and the page is not shown.
    [[nodiscard]] static bool HasLicence(const MInstallContext& context);

private:
    [[nodiscard]] static std::string ReadLicence(const MInstallContext& context);
};
