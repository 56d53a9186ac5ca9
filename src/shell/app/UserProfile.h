#pragma once

#include "core/geometry/MRect.h"
#include "core/io/MPathName.h"

#include <optional>

// What the program remembers in the registry from one run to the next.

inline constexpr int kRecentFileCount = 4;

/// The latest first.
[[nodiscard]] MPathArray GetRecentFiles();
void AddRecentFile(const MPathName& path);
void RemoveRecentFile(const MPathName& path);

struct FramePlacement {
    /// Of the window when it is not maximised, from the corner of the desktop's work area.
    MRect normal;
    bool maximised = false;
};

[[nodiscard]] std::optional<FramePlacement> LoadFramePlacement();
void SaveFramePlacement(const FramePlacement& placement);
