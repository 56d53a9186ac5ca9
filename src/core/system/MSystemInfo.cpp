/*
 * Answers questions about the machine from the facts gathered when the object was made, but asks
 * for free disk space anew at each call.
 */
#include "core/system/MSystemInfo.h"

#include "platform/FileSystem.h"

std::string MSystemInfo::GetProcessorName() const
{
    return m_facts.machine.find("86") != std::string::npos ? "Intel X86" : "Unknown";
}

uint64_t MSystemInfo::GetDiskFreeSpace(const std::string& path)
{
    return FreeDiskBytes(path);
}

ColorClass GetDisplayColorClass(int bitsPerPixel)
{
    // The ranges have no gaps: 5 bits count as Colors16, 15 and 16 as HighColor.
    if (bitsPerPixel < 4)
        return ColorClass::Monochrome;
    if (bitsPerPixel < 8)
        return ColorClass::Colors16;
    if (bitsPerPixel == 8)
        return ColorClass::Colors256;
    if (bitsPerPixel < 24)
        return ColorClass::HighColor;
    return bitsPerPixel < 32 ? ColorClass::TrueColor24 : ColorClass::TrueColor32;
}
