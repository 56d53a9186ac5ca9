#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

struct SystemFacts {
    /// Such as "Linux".
    std::string systemName;
    std::string release;
    /// Such as "x86_64".
    std::string machine;
    uint64_t totalMemory = 0;
    uint64_t freeMemory = 0;
    uint64_t freeSwap = 0;
};

[[nodiscard]] SystemFacts QuerySystemFacts();
/// The file of the loaded program or shared library that holds the address; empty when there is none.
[[nodiscard]] std::string ModulePathOf(const void* address);
/// The login name of the user of that id; empty when the system knows none.
[[nodiscard]] std::string UserNameOf(uid_t user);
