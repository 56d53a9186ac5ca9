#include "setup/install/pages/CCopyrightPage.h"

#include "platform/FileSystem.h"
#include "platform/TextEncoding.h"

CCopyrightPage::CCopyrightPage(MInstallContext& context)
    : CInstallPage(context, "I Agree")
{
    SetContent("setup/licence", "License Agreement.",
               Column({TextBox(ReadLicence(context)), "Do you agree with this license agreement ?"}));
}

bool CCopyrightPage::HasLicence(const MInstallContext& context)
{
    // A file of blanks alone counts as no licence.
    return !Trimmed(ReadLicence(context)).empty();
}

// A missing name or an unreadable file gives empty text, not an error.
std::string CCopyrightPage::ReadLicence(const MInstallContext& context)
{
    const std::string name = context.profile.GetString("Copyright", "File");
    if (Trimmed(name).empty())
        return {};
    const MPathName file = context.sourceDirectory.FindStoredFile(name);
    return DecodeStoredText(ReadWholeFile(file.GetFullPath()).value_or(""));
}
