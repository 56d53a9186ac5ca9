#pragma once

/// Asks the processor to fetch the line of an address for a later read. GCC drops a plain
/// __builtin_prefetch whose address it has just loaded from memory, as if the fetch were dead code; the
/// empty statement before it keeps the address, and so the fetch.
inline void FetchAhead(const void* address)
{
    asm volatile("" : : "r"(address));
    __builtin_prefetch(address);
}
