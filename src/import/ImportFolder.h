#pragma once

#include "core/io/MPathName.h"
#include "import/readers/MImageReader.h"

#include <vector>

/// Converts the scanner images in the folder `source` into one project for each image set, each in a folder
/// of its own below `target`. Returns the project files that were written; status lines tell the rest.
[[nodiscard]] std::vector<MPathName> ImportFolder(const std::string& source, const std::string& target,
                                                  ConversionMode mode = ConversionMode::Ct);
