#pragma once

#include <cstdint>
#include <string>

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
