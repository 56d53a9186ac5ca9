#pragma once

#include "import/readers/MImageReader.h"

#include <memory>

class MPathName;

/// The first reader of the table that recognises the file, identified and without a stream; null when there
/// is none. A status line says what the file is, or why it is refused.
[[nodiscard]] std::unique_ptr<MImageReader> DetectImageFileType(const MPathName& path);
