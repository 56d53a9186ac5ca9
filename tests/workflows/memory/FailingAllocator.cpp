/*
 * Replaces the global operator new and delete on top of malloc and free, so that one chosen
 * allocation can be made to fail. The throwing and the nothrow forms of new all pass their size
 * and their caller's address to Allocate(), which counts the request if a fault is armed and
 * throws when the count reaches the chosen number. The settings and the count are atomics shared
 * by all threads; Arm() resets them, and Disarm() ends the counting but leaves the results to be
 * read.
 */
#include "workflows/memory/FailingAllocator.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <link.h>
#include <new>
#include <string_view>

namespace {

std::atomic<bool> g_armed = false;
std::atomic<size_t> g_largeBytes = 0;
std::atomic<size_t> g_counted = 0;
std::atomic<size_t> g_failAt = 0;
std::atomic<bool> g_failed = false;
std::atomic<bool> g_sparesToolkit = false;

/// The code of a library, from its first byte to behind its last.
struct CodeRange {
    uintptr_t begin = 0;
    uintptr_t end = 0;
};
/// Those of the toolkit's libraries and plugins; filled while nothing is armed, and read without allocating.
constexpr size_t kMaxToolkitRanges = 256;
std::array<CodeRange, kMaxToolkitRanges> g_toolkit;
size_t g_toolkitCount = 0;

void FindToolkitCode()
{
    // Each search starts afresh, since libraries may have come, gone or moved.
    g_toolkitCount = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            // Returning 0 tells dl_iterate_phdr to go on with the next library; any other value
            // would end the search.
            if (name.find("libQt6") == std::string_view::npos && name.find("/qt6/") == std::string_view::npos)
                return 0;
            for (int segment = 0; segment < info->dlpi_phnum && g_toolkitCount < kMaxToolkitRanges;
                 ++segment) {
                const ElfW(Phdr)& header = info->dlpi_phdr[segment];
                if (header.p_type == PT_LOAD && (header.p_flags & PF_X) != 0) {
                    // Segment addresses are relative to where the library was loaded: loaded at
                    // 0x10000, a segment at 0x2000 of 0x500 bytes covers 0x12000 up to, but not
                    // including, 0x12500.
                    const uintptr_t begin = info->dlpi_addr + header.p_vaddr;
                    g_toolkit[g_toolkitCount++] = {begin, begin + header.p_memsz};
                }
            }
            return 0;
        },
        nullptr);
}

bool IsToolkitCode(const void* caller)
{
    const auto address = reinterpret_cast<uintptr_t>(caller);
    return std::any_of(
        g_toolkit.begin(), g_toolkit.begin() + static_cast<std::ptrdiff_t>(g_toolkitCount),
        [address](const CodeRange& range) { return address >= range.begin && address < range.end; });
}

bool Counts(size_t bytes, const void* caller)
{
    if (!g_armed.load(std::memory_order_relaxed) || bytes < g_largeBytes.load(std::memory_order_relaxed))
        return false;
    // The ranges are searched only for allocations that are large enough, and only when the
    // toolkit is spared.
    return !g_sparesToolkit.load(std::memory_order_relaxed) || !IsToolkitCode(caller);
}

void* Allocate(size_t bytes, const void* caller)
{
    if (Counts(bytes, caller)) {
        // The increment is atomic, so two threads never get the same number and the fault is
        // thrown once. With Arm(2, 8192), requests of 9000, 100 and 8192 bytes get 1, no number
        // and 2: the third request throws, and later ones succeed but are still counted.
        const size_t number = ++g_counted;
        if (number == g_failAt.load()) {
            g_failed = true;
            throw std::bad_alloc();
        }
    }
    // malloc may return null for zero bytes, which would look like a shortage, while operator new
    // must return a pointer.
    if (void* memory = std::malloc(bytes > 0 ? bytes : 1))
        return memory;
    throw std::bad_alloc();
}

} // namespace

namespace FailingAllocator {

void Arm(size_t count, size_t largeBytes, bool sparesToolkit)
{
    // Plugins may have been loaded since the last time.
    if (sparesToolkit)
        FindToolkitCode();
    g_sparesToolkit = sparesToolkit;
    g_counted = 0;
    g_failAt = count;
    g_failed = false;
    g_largeBytes = largeBytes;
    g_armed = true;
}

size_t Disarm()
{
    g_armed = false;
    return g_counted;
}

bool HasFailed()
{
    return g_failed;
}

} // namespace FailingAllocator

// Every form but the aligned ones, which stay the library's together with their deletes: what one form
// allocates, another may free, and a sanitizer's own operators would take malloc's memory for a mismatch.
void* operator new(size_t bytes)
{
    // Taken here and not in Allocate(), where it could lead back to this operator instead of to
    // the code that asked for memory.
    return Allocate(bytes, __builtin_return_address(0));
}

void* operator new[](size_t bytes)
{
    return Allocate(bytes, __builtin_return_address(0));
}

void* operator new(size_t bytes, const std::nothrow_t&) noexcept
{
    // An exception that left this noexcept function would end the program; a planned failure
    // therefore becomes null, though HasFailed() still reports it.
    try {
        return Allocate(bytes, __builtin_return_address(0));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](size_t bytes, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(bytes, __builtin_return_address(0));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
