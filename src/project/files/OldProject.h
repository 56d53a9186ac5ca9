#pragma once

#include "core/io/MPathName.h"

#include <optional>

/// The first line of the "ct_mod.inf" beside an old project, which names the patient. Nothing when that file
/// cannot be read.
[[nodiscard]] std::optional<std::string> ReadOldPatientName(const MPathName& oldProject);
[[nodiscard]] MPathName GetOldInformationPath(const MPathName& oldProject);
/// All files of an old project are named after the patient, whichever of them the user has chosen.
[[nodiscard]] MPathName GetOldProjectPath(const MPathName& chosen, std::string_view patientName);
