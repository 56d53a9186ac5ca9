/*
 * Collects name, organisation and dealer ID on two pages that share one base. The base constructor
 * fills the first two fields from the registry, the derived constructors lay the fields out,
 * Validate() checks them, and Apply() adds all three to the registry commands of the context.
 * m_forWebComponent is fixed at construction and decides which key Apply() names; on CUserInfoPage
 * it also decides the hint, the button and the checks.
 */
#include "setup/install/pages/CUserDetailsPage.h"

#include "controls/dialogs/MDialog.h"
#include "core/feedback/Messages.h"
#include "platform/MProcess.h"
#include "setup/system/RegistryValues.h"

namespace {

// Serves Apply() alone: the fields are never prefilled from this key.
constexpr char kProductKey[] = "SOFTWARE\\Kestrelvane\\LumbraV\\UserInfo";

// The machine-wide value of the web component is consulted only when the current user's entry has
// none. With neither, the field starts empty.
QString ReadKnownDetail(const char* ownerValue, const char* webComponentValue)
{
    auto text = ReadRegistry(RegistryHive::CurrentUser, "SOFTWARE\\Microsoft\\MS Setup (ACME)\\User Info",
                             ownerValue);
    if (!text)
        text = ReadRegistry(RegistryHive::LocalMachine, kWebComponentKey, webComponentValue);
    return ToQString(text.value_or(""));
}

} // namespace

CUserDetailsPage::CUserDetailsPage(MInstallContext& context, bool forWebComponent)
    : CInstallPage(context)
    , m_forWebComponent(forWebComponent)
{
    // Only these two are looked up. The dealer ID stays empty unless a derived constructor presets
    // it.
    m_name->setText(ReadKnownDetail("DefName", "UserName"));
    m_organisation->setText(ReadKnownDetail("DefCompany", "CompanyName"));
}

bool CUserDetailsPage::CheckDealerId() const
{
    constexpr int kFirstRefusedId = 99999;
    const std::string text = m_dealerId->text().toStdString();
    std::string_view digits = text;
    // Text that yields no number becomes 0, which lies below the range and is refused like any
    // other bad ID.
    const int64_t id = TakeInt(digits).value_or(0);
    if (id >= 1 && id < kFirstRefusedId)
        return true;
    Warnf(text.empty() ? "Please enter your Dealer ID number."
                       : "Please enter a Dealer ID between 1 and 99999.");
    return false;
}

bool CUserDetailsPage::Apply()
{
    for (const auto& [name, field] :
         {std::pair{"UserName", m_name}, {"CompanyName", m_organisation}, {"DealerID", m_dealerId}}) {
        // Nothing is written to the registry here. Each call appends three more entries, and an
        // empty field is passed on as empty text.
        m_context.commands.registryValues.emplace_back(RegistryHive::LocalMachine,
                                                       m_forWebComponent ? kWebComponentKey : kProductKey,
                                                       name, field->text().toStdString());
    }
    return true;
}

CUserInfoPage::CUserInfoPage(MInstallContext& context)
    : CUserDetailsPage(
        context, EqualsIgnoringCase(Trimmed(context.profile.GetString("UserInfo", "Target")), "Quillet"))
{
    QPushButton* lookUp =
        MakeButton("Look Up", [address = context.profile.GetString("UserInfo", "DealerList")] {
            // Holds its own copy of the address because it is handed to OpenWithDesktop(), so it
            // does not depend on the locals of this handler.
            const auto refuse = [address] {
                Warnf("Cannot open the dealer list '%s'.\nThe desktop has no program that shows web pages.",
                      address.c_str());
            };
            if (Trimmed(address).empty())
                Warnf("The installation profile gives no address for the dealer list.");
            else if (!OpenWithDesktop(address, refuse))
                refuse();
        });
    const char* hint = m_forWebComponent ? "You can find the dealer ID at the back of the CD sleeve\n"
                                           "or you can use the 'Look Up' button to open the Kestrelvane "
                                           "website where you can find a list of dealer IDs.\n"
                                           "If you don't know your dealer ID code, enter '1'."
                                         : "If you don't know your dealer ID code, leave it blank.";
    SetContent(
        "setup/user", "Entry of your personal information.",
        Column({Paragraph("The application you are about to install requires your personal information. "
                          "Please enter your name, organization and dealer ID code."),
                Form({{"N&ame:", m_name},
                      {"&Organization:", m_organisation},
                      {"&Dealer ID:", Row({m_dealerId, lookUp, kStretch})}}),
                Paragraph(hint), kStretch}));
    // Hidden only after SetContent(), as the form includes the button in both cases. Qt would show
    // a widget that has no parent as a window of its own.
    lookUp->setVisible(m_forWebComponent);
}

bool CUserInfoPage::Validate()
{
    // CheckDealerId() has already warned by the time the right side runs, so an empty field needs
    // no second message.
    if (m_forWebComponent)
        return CheckDealerId() || (m_dealerId->text().isEmpty() && RefuseField(m_dealerId));
    // For other products only the name is required; the dealer ID is stored unchecked.
    if (!m_name->text().isEmpty())
        return true;
    Warnf("Please enter your name.");
    return RefuseField(m_name);
}

CQuilletUserInfoPage::CQuilletUserInfoPage(MInstallContext& context)
    : CUserDetailsPage(context, true)
{
    constexpr int kLongestId = 5;
    m_dealerId->setMaxLength(kLongestId);
    // The preset lies in the range that CheckDealerId() accepts, so the user can leave the field
    // untouched.
    m_dealerId->setText("1");
    SetContent("setup/user",
               "The Quillet application requires your personal information. "
               "Please type your name, organization and dealer ID code.",
               Column({Form({{"N&ame:", m_name},
                             {"&Organization:", m_organisation},
                             {"&DealerID:", Row({m_dealerId, kStretch})}}),
                       Paragraph("If you don't know your dealer ID code, leave it as it is."), kStretch}));
}
