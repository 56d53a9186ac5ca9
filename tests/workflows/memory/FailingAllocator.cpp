#include "workflows/memory/FailingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_armed = false;
std::atomic<size_t> g_largeBytes = 0;
std::atomic<size_t> g_counted = 0;
std::atomic<size_t> g_failAt = 0;
std::atomic<bool> g_failed = false;

void* Allocate(size_t bytes)
{
    if (g_armed.load(std::memory_order_relaxed) && bytes >= g_largeBytes.load(std::memory_order_relaxed)) {
        const size_t number = ++g_counted;
        if (number == g_failAt.load()) {
            g_failed = true;
            throw std::bad_alloc();
        }
    }
    if (void* memory = std::malloc(bytes > 0 ? bytes : 1))
        return memory;
    throw std::bad_alloc();
}

} // namespace

namespace FailingAllocator {

void Arm(size_t count, size_t largeBytes)
{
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
    return Allocate(bytes);
}

void* operator new[](size_t bytes)
{
    return Allocate(bytes);
}

void* operator new(size_t bytes, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](size_t bytes, const std::nothrow_t&) noexcept
{
    return operator new(bytes, std::nothrow);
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
