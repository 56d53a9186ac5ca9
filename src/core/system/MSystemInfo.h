#pragma once

#include "platform/SystemFacts.h"

/// The systems and processors that installation profiles tell apart.
enum class SystemKind {
    Unknown,
    Win32s,
    Windows95,
    Windows95Osr2,
    WindowsNt35,
    WindowsNt351,
    WindowsNt40,
    Windows98,
    WindowsNt50
};
enum class Architecture { Unknown, Intel, Mips, Alpha, PowerPc };

/// The machine that the program runs on.
class MSystemInfo {
public:
    /// Linux is none of the named kinds.
    [[nodiscard]] SystemKind GetKind() const { return SystemKind::Unknown; }
    [[nodiscard]] Architecture GetArchitecture() const { return Architecture::Intel; }

    [[nodiscard]] const std::string& GetOsName() const { return m_facts.systemName; }
    /// The kernel's release.
    [[nodiscard]] const std::string& GetServicePack() const { return m_facts.release; }
    [[nodiscard]] std::string GetProcessorName() const;
    [[nodiscard]] const std::string& GetProcessorLevelName() const { return m_facts.machine; }

    // In bytes.
    [[nodiscard]] uint64_t GetTotalMemory() const { return m_facts.totalMemory; }
    [[nodiscard]] uint64_t GetFreeMemory() const { return m_facts.freeMemory; }
    [[nodiscard]] uint64_t GetFreeVirtualMemory() const { return m_facts.freeMemory + m_facts.freeSwap; }
    [[nodiscard]] static uint64_t GetDiskFreeSpace(const std::string& path);

private:
    SystemFacts m_facts = QuerySystemFacts();
};

enum class ColorClass { Monochrome, Colors16, Colors256, HighColor, TrueColor24, TrueColor32 };

[[nodiscard]] ColorClass GetDisplayColorClass(int bitsPerPixel);
