/*
 * Fetches the file type registrations for this executable's path and publishes them one by one.
 */
#include "shell/app/DesktopFileTypes.h"

#include "core/system/FileTypeRegistration.h"
#include "platform/Folders.h"

void RegisterShellFileTypes()
{
    for (const MDesktopRegistration& registration : GetFileTypeRegistration(ExecutablePath()))
        PublishRegistration(registration);
}
