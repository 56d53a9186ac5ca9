#pragma once

#include "core/io/MPathName.h"
#include "platform/Folders.h"
#include "platform/MProfileFile.h"

/// The program's configuration file; it lies beside the program.
inline constexpr char kConfigurationFileName[] = "kestrelv.ini";

/// The configuration file as it is now. Ask for write access to change and Save() it.
[[nodiscard]] MProfileFile OpenConfiguration(FileAccess access = FileAccess::Read);

[[nodiscard]] MPathName GetProgramDirectory();
/// The configured working directory, or else the start-up directory.
[[nodiscard]] MPathName GetConfiguredWorkingDirectory();
/// Where file dialogs start: the open project's folder, or else the configured one.
[[nodiscard]] MPathName GetWorkingDirectory();

/// An empty text means the process's current directory.
void SetStartupDirectory(const std::string& directory = {});
/// An empty text brings the configured directory back.
void SetWorkingDirectory(const std::string& directory = {});
