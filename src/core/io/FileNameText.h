#pragma once

#include <string>
#include <string_view>

/// Outside text (a patient name, a medium's label, a typed name) made fit to stand inside one component of
/// a file name. ASCII digits and letters, every character beyond ASCII and the given `signs` stay; any other
/// character, and every byte that is no UTF-8, becomes one blank. So no "/", "\\", control character or
/// dot is left unless `signs` holds it. At most `maximum` characters are taken, and none is split; they come
/// to no more than `maximumBytes`.
[[nodiscard]] std::string CleanNameText(std::string_view text, std::string_view signs,
                                        size_t maximum = std::string::npos,
                                        size_t maximumBytes = std::string::npos);
