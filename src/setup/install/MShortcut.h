#pragma once

#include "core/io/MPathName.h"

class MUninstallLog;

#include <vector>

/// A desktop entry that starts a program, or opens any other target with the desktop's handler. A drawing
/// "<target>.svg" becomes its icon.
struct MShortcut {
    std::string name;
    MPathName target;
    std::string workingDirectory;
    std::vector<std::string> arguments;

    /// Its file in the directory of `location`.
    [[nodiscard]] MPathName GetFileIn(MPathName location) const;
    /// Refuses a relative path. Of missing directories, only the desktop's own are made, and entered in the
    /// log.
    [[nodiscard]] bool Save(const MPathName& file, MUninstallLog& log) const;
};
