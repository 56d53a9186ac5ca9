#include "setup/install/pages/CCopyrightPage.h"

#include "platform/FileSystem.h"
#include "platform/TextEncoding.h"

CCopyrightPage::CCopyrightPage(MInstallContext& context)
    : CInstallPage(context, "I Agree")
{
    const MPathName file =
        context.sourceDirectory.FindStoredFile(context.profile.GetString("Copyright", "File"));
    SetContent("setup/licence", "License Agreement.",
               Column({TextBox(DecodeStoredText(ReadWholeFile(file.GetFullPath()).value_or(""))),
                       "Do you agree with this license agreement ?"}));
}
