#pragma once

#include <string_view>

/// Asks for a ".txt" file and writes the text to it. A failure is reported, and leaves an old file as it was.
void ExportTextFile(std::string_view proposedName, std::string_view text);
