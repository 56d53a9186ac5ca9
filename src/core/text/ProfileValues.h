#pragma once

#include "core/text/Format.h"
#include "platform/MProfileFile.h"

#include <type_traits>

// Flags and numbers as the parameter records keep them in profile files. A flag is "TRUE" or "FALSE".

/// A missing or empty key leaves the value. Only the exact word "TRUE" sets a flag, and a text that is no
/// number gives 0.
template <class T>
void ReadProfileValue(const MProfileFile& profile, std::string_view section, std::string_view key, T& value)
{
    const std::string text = profile.GetString(section, key);
    if (text.empty())
        return;
    if constexpr (std::is_same_v<T, bool>)
        value = text == "TRUE";
    else if constexpr (std::is_integral_v<T>)
        value = static_cast<T>(LeadingInt(text));
    else
        value = static_cast<T>(LeadingDouble(text));
}

template <class T>
void WriteProfileValue(MProfileFile& profile, std::string_view section, std::string_view key, T value)
{
    if constexpr (std::is_same_v<T, bool>)
        profile.Set(section, key, value ? "TRUE" : "FALSE");
    else if constexpr (std::is_integral_v<T>)
        profile.SetInt(section, key, value);
    else
        profile.Set(section, key, Sprintf("%f", value));
}
