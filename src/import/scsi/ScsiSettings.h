#pragma once

#include <string>

/// The files beside the program that keep the SCSI flags of the device names: the shipped defaults, which
/// are only read, and the user's choice, which the SCSI settings dialog writes.
inline constexpr char kScsiDefaultsFile[] = "kvtscsi.ini";
inline constexpr char kScsiUserFile[] = "userscsi.ini";
inline constexpr char kScsiAccessSection[] = "SCSI-Access";
inline constexpr char kScsiEnableSection[] = "SCSI-Enable";

/// Reads the flags of every device name: the default access, then the user's, then the enabling, which
/// wins over both. Missing or empty keys leave a flag as it is; values are "Yes" or anything else.
void LoadScsiSettings();
/// Writes the access flag of every device name into the user's file, in place of what it held before.
bool SaveScsiUserSettings();
