/*
 * Judges the browser once in the constructor, shows the finding with advice, and leaves the
 * decision in m_update for Apply(), which queues the update program only if it is set.
 */
#include "setup/install/pages/CHtmlHelpPage.h"

#include "core/text/Format.h"

CHtmlHelpPage::CHtmlHelpPage(MInstallContext& context)
    : CInstallPage(context)
{
    constexpr unsigned long kOldestUsableGeneration = 4;
    const auto browser = GetBrowserVersion(context.systemDirectory);
    // No browser and one older than generation 4 both end in false: 3 brings the advice to install
    // a newer one, 4 allows the update.
    m_update = browser && browser->generation >= kOldestUsableGeneration;

    // Generation 4 with sublevel 72 reads "V04.72 installed."
    const std::string browserText =
        browser ? Sprintf("V%02lu.%02lu installed.", browser->generation, browser->subLevel)
                : "No installed !";
    const char* advice =
        m_update
            ? "The HTML Help engine will be updated with the latest version."
            : "You need to install Internet Explorer 4.0 or above in order to get help for this application.";
    SetContent("help", "HTML help verification",
               Column({Paragraph("The application you are about to install requires the HTML help engine to "
                                 "be installed on your computer."),
                       Form({{"Internet Explorer:", Paragraph(browserText)},
                             {"HTML Help Engine:",
                              Paragraph(IsHtmlHelpInstalled() ? "Installed." : "Not Installed !")}}),
                       Group("Installation Advice:", Column({Paragraph(advice)})), kStretch}));
}

bool CHtmlHelpPage::Apply()
{
    // An empty Update entry falls back to a program below %main%.
    const std::string program = m_context.profile.GetString("HHVerify", "Update");
    if (m_update)
        m_context.commands.programs.emplace_back(program.empty() ? "%main%\\ZIVav.exe" : program);
    return true;
}
