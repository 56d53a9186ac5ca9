#pragma once

#include "core/io/MFileStream.h"

// Texts and paths as job files hold them: a 32-bit length and the bytes (docs/formats/job.md).

/// In bytes.
inline constexpr size_t kLongestJobPath = 259;

[[nodiscard]] bool WriteJobText(MFileStream& stream, std::string_view text);
[[nodiscard]] bool ReadJobText(MFileStream& stream, std::string& text);
/// Both fail for a path that is too long.
[[nodiscard]] bool WriteJobPath(MFileStream& stream, const MPathName& path);
[[nodiscard]] bool ReadJobPath(MFileStream& stream, MPathName& path);
