#pragma once

#include <cstddef>

/// Makes the program's allocations fail on purpose. This test program replaces the global operator new:
/// while a fault is armed it counts the allocations of at least so many bytes, on every thread, and the one
/// with the given number throws std::bad_alloc, as when the address space is used up.
namespace FailingAllocator {

/// Fails the `count`-th large allocation from now on (counted from 1); 0 only counts them. With
/// `sparesToolkit` those that the toolkit's libraries make themselves do not count: the toolkit is not made
/// to go on where one of its own allocations fails, however small.
void Arm(size_t count, size_t largeBytes, bool sparesToolkit = false);
/// Stops failing and counting. Returns the large allocations counted since Arm().
size_t Disarm();
/// Whether the armed fault has been thrown.
[[nodiscard]] bool HasFailed();

} // namespace FailingAllocator
