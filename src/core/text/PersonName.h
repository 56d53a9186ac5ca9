#pragma once

#include <string>
#include <string_view>

/// A person's name as it is written for people to read. A name that is stored in parts, family name,
/// given name, middle name, prefix and suffix, separated by "^", becomes "Family, Prefix Given Middle,
/// Suffix", leaving out the parts that are empty. Of several spellings separated by "=" the first that is
/// not empty is shown. A name without "^" is given back as it is, blanks at the ends aside.
[[nodiscard]] std::string ShownPersonName(std::string_view stored);
