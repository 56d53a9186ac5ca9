#include "core/system/MemoryOnAllCores.h"

#include "core/system/ParallelParts.h"

#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

void FaultInOnAllCores(void* memory, size_t bytes)
{
    if (bytes < ParallelParts::Fewest::kFaultedBytes)
        return;
    // Only whole pages; the pages at either end are faulted in by the first write as before.
    const auto pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(memory);
    const uintptr_t first = (start + pageSize - 1) / pageSize * pageSize;
    const uintptr_t end = (start + bytes) / pageSize * pageSize;
    if (end <= first)
        return;
    // A kernel without this advice refuses it, and the pages come in at their first write instead.
    ParallelParts::ForEach(end - first, ParallelParts::Grain::kFaultedBytes, [&](size_t from, size_t to) {
        madvise(reinterpret_cast<void*>(first + from), to - from, MADV_POPULATE_WRITE);
    });
}

void GiveBackFreedMemory()
{
    malloc_trim(0);
}
