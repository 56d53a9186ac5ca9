#pragma once

#include "core/io/MPathName.h"
#include "core/system/MSystemInfo.h"

#include <array>
#include <cerrno>
#include <optional>

/// What profiles and pages go by when they choose between variants.
struct MSystemDescription {
    SystemKind kind = MSystemInfo().GetKind();
    Architecture architecture = MSystemInfo().GetArchitecture();

    /// Whether a list of tokens such as "Win98 Intel" is empty or has one that holds here.
    [[nodiscard]] bool Satisfies(std::string_view conditions) const;
};

/// The version that a library tells through its function DllGetVersion.
class MDllVersion {
public:
    [[nodiscard]] bool Load(const MPathName& library);
    /// Major, minor, build and platform; 0 for any other index.
    [[nodiscard]] uint32_t GetPart(size_t index) const { return index < m_parts.size() ? m_parts[index] : 0; }

private:
    std::array<uint32_t, 4> m_parts{};
};

struct MLibraryVersion {
    unsigned long major = 0;
    unsigned long minor = 0;
    unsigned long build = 0;
    unsigned long fourth = 0;
};

/// The version of the browser library in the system directory. When that tells none, `fallbackTrace` is
/// traced, and a desktop that opens web pages counts as 5.0.0.0. All 0 when there is no browser.
[[nodiscard]] MLibraryVersion ReadBrowserLibraryVersion(const MPathName& systemDirectory,
                                                        const char* fallbackTrace);

struct MBrowserVersion {
    unsigned long generation = 0;
    unsigned long subLevel = 0;
    unsigned long fourth = 0;
    unsigned long build = 0;
};

[[nodiscard]] std::optional<MBrowserVersion> GetBrowserVersion(const MPathName& systemDirectory);
[[nodiscard]] bool IsHtmlHelpInstalled();

/// Tries a write to the machine's hive and takes it back. Tells the user when it fails.
[[nodiscard]] bool TestAdministratorRights(const std::string& productName);

struct Setup {
    /// The system's text for an error code.
    [[nodiscard]] static std::string GetResultMessage(int code = errno);
};
