#pragma once

#include "core/io/MPathName.h"

enum class CopyResult { Done, NoSource, NoTarget, Failed };

/// Replaces the target in one step, even a running program, and leaves it alone on any failure; errno then
/// tells why. The copy keeps the source's times and execute bits and can be written. A link is copied as a
/// link. A target that is the source is refused.
[[nodiscard]] CopyResult CopyInstalledFile(const MPathName& source, const MPathName& target);
/// Whether replacing `target` would do away with the source, or with what the source links to.
[[nodiscard]] bool IsCopyOntoItself(const MPathName& source, const MPathName& target);

// Tell the user, and give false.
bool RefuseSource(const std::string& path);
bool RefuseTarget(const std::string& path);
