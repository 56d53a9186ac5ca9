/*
 * Serves the build's version and names from constants, as numbers, text or bytes.
 */
#include "core/system/MVersionInfo.h"

#include "core/text/Format.h"

namespace {

constexpr uint16_t kVersion[] = {VELONMARK_VERSION};

} // namespace

uint16_t MVersionInfo::GetProductVersionPart(int index)
{
    // std::ssize is signed, so the comparison with an int index mixes no signs.
    return index >= 0 && index < std::ssize(kVersion) ? kVersion[index] : 0;
}

std::optional<std::string> MVersionInfo::GetString(std::string_view entry)
{
    if (entry == "CompanyName")
        return kMakerName;
    if (entry == "LegalCopyright")
        return kLegalNotice;
    if (entry == "ProductName" || entry == "FileDescription")
        return kApplicationTitle;
    // Reads four elements unchecked, so VELONMARK_VERSION must list at least four numbers.
    if (entry == "ProductVersion" || entry == "FileVersion")
        return Sprintf("%d.%d.%d.%d", kVersion[0], kVersion[1], kVersion[2], kVersion[3]);
    return std::nullopt;
}

MVersionInfo::StoredVersion MVersionInfo::GetStoredVersion()
{
    StoredVersion version;
    // The cast keeps the low byte: a part of 300 would be stored as 44.
    for (int index = 0; index < std::ssize(version); ++index)
        version[index] = static_cast<uint8_t>(GetProductVersionPart(index));
    return version;
}
