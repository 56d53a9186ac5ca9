#include "import/scsi/ScsiSettings.h"

#include "import/scsi/ScsiAccess.h"
#include "platform/Folders.h"
#include "platform/MProfileFile.h"
#include "platform/TextEncoding.h"

namespace {

constexpr char kYes[] = "Yes";
constexpr char kNo[] = "No";

/// Calls `apply` with the answer for every device name whose key holds a value.
template <class Apply>
void ForEachValue(const MProfileFile& profile, const char* section, Apply apply)
{
    for (MScsiDeviceName& name : theScsiDeviceNames) {
        if (const std::string value = profile.GetString(section, name.GetName()); !value.empty())
            apply(MScsiUserSettings(name), EqualsIgnoringCase(value, kYes));
    }
}

} // namespace

void LoadScsiSettings()
{
    const MProfileFile defaults(ProgramFilePath(kScsiDefaultsFile, FileAccess::Read));
    const MProfileFile user(ProgramFilePath(kScsiUserFile, FileAccess::Read));
    ForEachValue(defaults, kScsiAccessSection,
                 [](MScsiUserSettings settings, bool yes) { settings.SetDeviceAccess(yes); });
    ForEachValue(user, kScsiAccessSection,
                 [](MScsiUserSettings settings, bool yes) { settings.SetDeviceAccess(yes); });
    ForEachValue(defaults, kScsiEnableSection,
                 [](MScsiUserSettings settings, bool yes) { settings.SetScsiEnabled(yes); });
}

bool SaveScsiUserSettings()
{
    MProfileFile user(ProgramFilePath(kScsiUserFile, FileAccess::Write));
    user.RemoveSection(kScsiAccessSection);
    for (const MScsiDeviceName& name : theScsiDeviceNames)
        user.Set(kScsiAccessSection, name.GetName(), name.HasAccess() ? kYes : kNo);
    return user.Save();
}
