#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr char kApplicationTitle[] = "Velonmark Dental";
inline constexpr char kMakerName[] = "Kestrelvane";
inline constexpr char kLegalNotice[] = "Copyright (C) 2026";

/// What this build says about itself.
class MVersionInfo {
public:
    /// The four numbers of the version, the most significant first; 0 for any other index.
    [[nodiscard]] static uint16_t GetProductVersionPart(int index);
    /// The same four numbers as files hold them, each cut to a byte.
    using StoredVersion = std::array<uint8_t, 4>;
    [[nodiscard]] static StoredVersion GetStoredVersion();
    /// The entries are "CompanyName", "FileDescription", "FileVersion", "LegalCopyright", "ProductName" and
    /// "ProductVersion".
    [[nodiscard]] static std::optional<std::string> GetString(std::string_view entry);
};
