#pragma once

#include "import/readers/MImageReader.h"

#include <memory>
#include <vector>

class MPathName;

/// The images of a disk file, each with its reader, identified and without a stream, in the file's order:
/// one for most formats, several for the volumes and archives that hold more. Empty when no reader of the
/// table takes the file. A status line says what the file is, or why it is refused.
[[nodiscard]] std::vector<std::unique_ptr<MImageReader>> DetectImageFileType(const MPathName& path);
