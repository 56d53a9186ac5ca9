#include "setup/install/pages/CExtroPage.h"

#include "core/text/Format.h"
#include "setup/system/SetupFiles.h"

namespace {

/// Nothing when the profile gives no address: an empty box would only ask the user where it went.
QLayout* ContactAddresses(const MProfileFile& profile, bool afterSeparator)
{
    QStringList addresses;
    for (const std::string& address : ReadSeries(profile, "Extro", "Address"))
        addresses << ToQString(address).replace("\\n", "\n");
    // The lines above keep their places at the top, as they would above the box.
    if (addresses.join("").trimmed().isEmpty())
        return Column({kStretch});
    QVBoxLayout* contact = Column({"Contact Address:", TextBox(addresses.join("\n\n").toStdString())});
    if (afterSeparator)
        contact->insertWidget(0, Separator());
    return contact;
}

} // namespace

CExtroPage::CExtroPage(MInstallContext& context)
    : CInstallPage(context)
{
    const char* product = context.productName.c_str();
    SetContent("setup/task-done",
               Sprintf("The %s application has been succesfully installed on your computer !", product),
               Column({"How to start ?", Paragraph(Sprintf("1. Go to the %s program folder.", product)),
                       Paragraph(Sprintf("2. Double click the %s program icon.", product)),
                       ContactAddresses(context.profile, true)}));
}

CErrorPage::CErrorPage(const MInstallContext& context)
{
    SetContent("setup/warning",
               Sprintf("An error has occurred during the installation of %s !", context.productName.c_str()),
               Column({Paragraph("For more information, call the Kestrelvane Support Line and specify which "
                                 "errors have occurred."),
                       ContactAddresses(context.profile, false)}));
}
