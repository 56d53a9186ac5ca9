#pragma once

#include "platform/MRegistry.h"

enum class KeyAccess { Read, Full };

/// A connection to one hive, with at most one open key. Every operation records its result code.
class CRegistryKey {
public:
    bool Connect(RegistryHive root);
    void Close() { *this = {}; }

    // These paths start at the root. A key that cannot be had leaves the open one as it was.
    bool Open(std::string_view path, KeyAccess access);
    bool Create(std::string_view path);
    /// Connects, and opens the key for writing; the levels that are missing are made.
    bool OpenOrCreatePath(std::string_view path, RegistryHive root);

    [[nodiscard]] std::optional<std::string> GetString(std::string_view name);
    bool SetString(std::string_view name, std::string_view text);
    bool DeleteValue(std::string_view name);
    /// A sub key of the open key or, with backslashes, a path from the root. It must have no sub keys.
    bool DeleteKey(std::string_view name);
    /// Changes are saved as they are made, so this only asks for an open key.
    bool Flush();

    /// 0 or an errno value.
    [[nodiscard]] int GetErrorCode() const { return m_result; }

private:
    bool Record(bool succeeded, int error);
    bool CheckWritable();

    std::optional<MRegistry> m_hive;
    std::optional<std::string> m_key;
    KeyAccess m_access = KeyAccess::Read;
    int m_result = 0;
};
