/*
 * Loading overwrites the initial true, so a value other than "Yes" turns unloading off.
 */
#include "project/ImageUnloading.h"

#include "core/system/Directories.h"
#include "platform/TextEncoding.h"

bool g_Unload2D = true;

void LoadUnload2D()
{
    const std::string unload = OpenConfiguration().GetString("Pelory", "Unload2D");
    g_Unload2D = unload.empty() || EqualsIgnoringCase(unload, "Yes");
}
