#pragma once

#include "core/io/MPathName.h"
#include "platform/MProfileFile.h"

// The files that pass from Install to UnInstall. They lie in the main directory.
inline constexpr char kUninstallLogName[] = "UnInstall.ini";
inline constexpr char kUninstallerName[] = "UnInstall";
inline constexpr char kUninstallerPictureName[] = "UnInstall.bmp";

/// The settings of every program of the maker: the registry's files, and the profiles that the installer
/// names without a folder.
[[nodiscard]] std::string SharedSettingsFolder();

/// A path as profiles write it, with either separator and "~" for the home folder, in its native form.
[[nodiscard]] std::string NativePath(std::string_view profilePath);
[[nodiscard]] bool IsAbsolute(const MPathName& path);
/// True when a component of the native path is "..".
[[nodiscard]] bool LeadsUpwards(std::string_view path);
/// `base` combined with `path`.
[[nodiscard]] MPathName Resolve(MPathName base, const MPathName& path);
/// The absolute path as it is spelt on the medium: a component that is not there may differ in case.
[[nodiscard]] MPathName FindOnMedium(const MPathName& path);

/// True for a link that leads nowhere, too.
[[nodiscard]] bool IsNameTaken(const std::string& path);
/// Goes by the owner's write bit, since root may write anyway.
[[nodiscard]] bool IsReadOnly(const std::string& path);

/// The directory that the command line names, or else the program's own.
[[nodiscard]] MPathName GetStartDirectory(const std::string& commandLine);
/// Tells the user when the file cannot be read.
[[nodiscard]] std::optional<MProfileFile> OpenSetupProfile(const MPathName& path);

/// The values of numbered keys such as File1, File2, up to the first that is missing or empty.
[[nodiscard]] std::vector<std::string> ReadSeries(const MProfileFile& profile, std::string_view section,
                                                  const std::string& series, int first = 1);
/// Whether the value is "Yes" in any case; `fallback` when it is missing or empty.
[[nodiscard]] bool ReadYes(const MProfileFile& profile, std::string_view section, std::string_view key,
                           bool fallback = false);
