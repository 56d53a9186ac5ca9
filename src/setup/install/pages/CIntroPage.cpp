/*
 * Builds the welcome text, collects the list of steps and checks the machine before the
 * installation goes on. The steps come from outside, one AddStep() call for each. Missing
 * administrator rights make Validate() fail, while a screen with too few colors only brings a
 * message.
 */
#include "setup/install/pages/CIntroPage.h"

#include "core/feedback/Messages.h"

namespace {

struct ColorRequirement {
    const char* profileValue;
    ColorClass colorClass;
    const char* shownCount;
};

/// The first one is the default.
constexpr ColorRequirement kColorRequirements[] = {{"16", ColorClass::Colors16, "16"},
                                                   {"256", ColorClass::Colors256, "256"},
                                                   {"HiColor", ColorClass::HighColor, "65535"},
                                                   {"TrueColor", ColorClass::TrueColor24, "16K"}};

// Case does not matter, so "hicolor" finds HiColor. An absent or unknown value asks for 16 colors.
ColorRequirement FindColorRequirement(const std::string& value)
{
    for (const ColorRequirement& requirement : kColorRequirements) {
        if (EqualsIgnoringCase(value, requirement.profileValue))
            return requirement;
    }
    return kColorRequirements[0];
}

} // namespace

CIntroPage::CIntroPage(MInstallContext& context)
    : CInstallPage(context)
{
    SetContent(
        "application",
        Sprintf("Welcome to the Kestrelvane Install program.\nThis program will install %s on your computer.",
                context.productName.c_str()),
        Column({"The following steps are involved :", m_steps, kStretch}));
    m_steps->setMargin(layout()->spacing());
}

// An empty description adds nothing, so it leaves no bare dash. Two steps A and B give "- A", a
// blank line and "- B".
void CIntroPage::AddStep(const QString& description)
{
    if (!description.isEmpty())
        m_steps->setText(m_steps->text() + (m_steps->text().isEmpty() ? "- " : "\n\n- ") + description);
}

bool CIntroPage::Validate()
{
    if (!TestAdministratorRights(m_context.productName))
        return false;
    const ColorRequirement required = FindColorRequirement(m_context.profile.GetString("General", "Colors"));
    // This relies on ColorClass being declared in rising order.
    if (GetDisplayColorClass(depth()) < required.colorClass) {
        Errorf("The application you are about to install requires a video resolution capable of displaying "
               "at least %s colors.\n"
               "Please change the video settings to meet this requirement, before running the application.",
               required.shownCount);
    }
    return true;
}
