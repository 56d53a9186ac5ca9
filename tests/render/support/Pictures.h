#pragma once

#include "render/context/MMemoryDC.h"

#include <string>

/// Leaves the picture as NAME.png among the artifacts, for people to look at.
void SavePicture(const MMemoryDC& picture, const std::string& name);

/// The pixels of exactly this colour.
[[nodiscard]] int CountPixels(const MMemoryDC& picture, IVColor colour);
/// The smallest rectangle that holds every pixel of another colour; empty when there is none.
[[nodiscard]] MRect BoundsOfDrawing(const MMemoryDC& picture, IVColor background = IVColor::Black);
/// One text for each row, with '.' for the background and '#' for anything else.
[[nodiscard]] std::vector<std::string> Sketch(const MMemoryDC& picture, IVColor background = IVColor::Black);
