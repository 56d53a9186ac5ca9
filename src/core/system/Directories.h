#pragma once

#include "core/io/MPathName.h"
#include "platform/Folders.h"
#include "platform/MProfileFile.h"

/// The program's configuration file; its installed defaults lie beside the program.
inline constexpr char kConfigurationFileName[] = "kestrelv.ini";

/// The configuration as it is now: the user's settings over the installed defaults. What is changed and
/// saved goes to the user's copy (`OpenProgramProfile`).
[[nodiscard]] MProfileFile OpenConfiguration();

[[nodiscard]] MPathName GetProgramDirectory();
/// Where imported series go and where file dialogs start while no project is open, unless the user says
/// otherwise: the configured working directory, which an installation sets to the data folder that the user
/// chose, or else the folder that an installation offers. Never the folder that the program was started in,
/// which may be its own or a source checkout. It need not exist yet.
[[nodiscard]] MPathName GetConfiguredWorkingDirectory();
/// Where file dialogs start: the open project's folder, or else the configured one.
[[nodiscard]] MPathName GetWorkingDirectory();
/// The open project's folder; empty while no project is open.
[[nodiscard]] MPathName GetProjectDirectory();

/// An empty text brings the configured directory back.
void SetWorkingDirectory(const std::string& directory = {});
