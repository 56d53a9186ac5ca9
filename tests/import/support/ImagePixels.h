#pragma once

#include "core/io/MPathName.h"

#include <cstdint>
#include <string>
#include <vector>

/// The grey values that the folder import reads from a scanner file, found by its own detection; empty when
/// the file is not one image of a known kind or cannot be read.
[[nodiscard]] std::vector<uint16_t> FolderPixels(const std::string& path);

/// The grey values of a converted image file, packed or not; empty when it cannot be loaded.
[[nodiscard]] std::vector<uint16_t> ConvertedPixels(const MPathName& path);
