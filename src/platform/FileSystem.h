#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Whole-file and folder operations on native paths. None of them throws.

[[nodiscard]] bool IsFile(const std::string& path);
[[nodiscard]] bool IsFolder(const std::string& path);
[[nodiscard]] bool IsWritableFolder(const std::string& path);
/// True for a file that exists and that this user may not write.
[[nodiscard]] bool IsReadOnlyFile(const std::string& path);
/// Gives the owner the right to write. True when this user may write the file afterwards.
[[nodiscard]] bool MakeFileWritable(const std::string& path);
/// True when both names exist and lead to one file.
[[nodiscard]] bool IsSameFile(const std::string& first, const std::string& second);

/// The names in a folder, sorted by their bytes; empty when it cannot be read.
[[nodiscard]] std::vector<std::string> ListFolder(const std::string& folder);
/// `name` when the folder holds it, else the only name that differs from it in case alone.
[[nodiscard]] std::optional<std::string> FindNameIgnoringCase(const std::string& folder,
                                                              const std::string& name);

/// True when the folder exists afterwards.
[[nodiscard]] bool CreateFolders(const std::string& path);
/// Brings everything written below the folder to the disk.
[[nodiscard]] bool SyncFolder(const std::string& path);

[[nodiscard]] std::optional<std::string> ReadWholeFile(const std::string& path);
/// Replaces the file atomically.
[[nodiscard]] bool WriteWholeFile(const std::string& path, std::string_view bytes);

/// The bytes available to this user on the disk of the path, or of its nearest existing ancestor.
[[nodiscard]] uint64_t FreeDiskBytes(const std::string& path);
