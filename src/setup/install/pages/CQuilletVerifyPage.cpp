/*
 * Picks the component variant that fits the browser and the kind of Windows, and publishes its
 * name as the variable %qlsource%. The constructor does this, so the variable is set as soon as
 * the page has been made. The versions and the advice on the page are there to inform the user and
 * ask for no input.
 */
#include "setup/install/pages/CQuilletVerifyPage.h"

#include "core/text/Format.h"

namespace {

struct Variant {
    const char* name;
    const char* advice;
};

Variant ChooseVariant(const MLibraryVersion& browser, SystemKind system)
{
    // With major 4, minor 70 still gets an IE3 variant, while 71 and 72 get one for IE4.
    constexpr unsigned long kLastOfThird = 70;
    constexpr unsigned long kLastKnownOfFourth = 72;
    const bool is95 = system == SystemKind::Windows95 || system == SystemKind::Windows95Osr2
                      || system == SystemKind::Windows98;
    // Minor numbers count only for majors 1 to 4. Version 5.0 would otherwise fall under the limit
    // of 70 and be taken for IE3.
    const bool goesByMinor = browser.major >= 1 && browser.major <= 4;
    if (goesByMinor && browser.minor <= kLastOfThird)
        return {is95 ? "IE3-95" : "IE3-NT", "Installation will continue with Quillet for IE3.0 ."};
    if (goesByMinor && browser.minor > kLastKnownOfFourth)
        return {"IE3-95", ""};
    // Major 0 stands for no browser found and gets IE4-95 on every system.
    return {is95 || browser.major == 0 ? "IE4-95" : "IE4-NT",
            "Installation will continue with Quillet for IE4.0 ."};
}

} // namespace

CQuilletVerifyPage::CQuilletVerifyPage(MInstallContext& context)
    : CInstallPage(context)
{
    const MLibraryVersion browser = ReadBrowserLibraryVersion(
        context.systemDirectory, "Could not get version info using GetDllVresion() !");
    const Variant variant = ChooseVariant(browser, context.system.kind);
    // Must be set before CQuilletRegisterPage::Apply() expands its INF name, which can refer to
    // it.
    context.variables.Add("%qlsource%", variant.name);

    const MSystemInfo system;
    const std::string browserText =
        browser.major == 0
            ? "No IE version found."
            : Sprintf("V%lu.%lu.%lu.%lu", browser.major, browser.minor, browser.build, browser.fourth);
    SetContent("setup/component",
               "This page verifies the requirements for the Quillet installation and gives advise on the "
               "installation.",
               Column({Form({{"Internet Explorer Version :", Paragraph(browserText)},
                             {"Platform Information :",
                              Paragraph(system.GetProcessorName() + " - " + system.GetProcessorLevelName())},
                             {"Windows Version :",
                              Paragraph(system.GetOsName() + " - " + system.GetServicePack())}}),
                       Group("Installation Advice :", Column({Paragraph(variant.advice)})), kStretch}));
}
