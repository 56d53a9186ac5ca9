#include "setup/install/pages/CExtroPage.h"

#include "core/text/Format.h"
#include "setup/system/SetupFiles.h"

namespace {

QLayout* ContactAddresses(const MProfileFile& profile)
{
    QStringList addresses;
    for (const std::string& address : ReadSeries(profile, "Extro", "Address"))
        addresses << ToQString(address).replace("\\n", "\n");
    return Column({"Contact Address:", TextBox(addresses.join("\n\n").toStdString())});
}

} // namespace

CExtroPage::CExtroPage(MInstallContext& context)
    : CInstallPage(context)
{
    const char* product = context.productName.c_str();
    SetContent("setup/task-done",
               Sprintf("The %s application has been succesfully installed on your computer !", product),
               Column({"How to start ?", Paragraph(Sprintf("1. Go to the %s program folder.", product)),
                       Paragraph(Sprintf("2. Double click the %s program icon.", product)), Separator(),
                       ContactAddresses(context.profile)}));
}

CErrorPage::CErrorPage(const MInstallContext& context)
{
    SetContent("setup/warning",
               Sprintf("An error has occurred during the installation of %s !", context.productName.c_str()),
               Column({Paragraph("For more information, call the Kestrelvane Support Line and specify which "
                                 "errors have occurred."),
                       ContactAddresses(context.profile)}));
}
