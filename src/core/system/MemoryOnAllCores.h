#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

// Large arrays that are filled on all cores. Fresh memory costs the system a page fault for every few
// kilobytes at its first write, and a vector's construction takes all of those faults on one thread, which
// costs more than the writing itself. These let the pool's threads take them side by side.

/// Has the pool's threads bring the pages of this memory in, without changing what it holds.
void FaultInOnAllCores(void* memory, size_t bytes);

/// Gives the pages of freed memory that the heaps keep back to the system. Freed blocks mostly stay in the
/// heap of the thread that made them, where they still count against the process; after a large step the
/// next one would add its peak to theirs.
void GiveBackFreedMemory();

/// Makes room for `count` elements in all, with the memory brought in, so that growing the vector up to
/// there costs only the writing.
template <class T>
void ReserveOnAllCores(std::vector<T>& items, size_t count)
{
    items.reserve(count);
    const size_t spare = items.capacity() - items.size();
    FaultInOnAllCores(items.data() + items.size(), spare * sizeof(T));
}

/// An array whose elements start undefined, for work on all cores that writes each of them before it is
/// read: its pages are brought in by the threads that first write them.
template <class T>
class MScratchArray {
public:
    explicit MScratchArray(size_t count)
        : m_items(count > 0 ? std::make_unique_for_overwrite<T[]>(count) : nullptr)
        , m_count(count)
    {
    }

    [[nodiscard]] size_t size() const { return m_count; }
    [[nodiscard]] T* data() { return m_items.get(); }
    [[nodiscard]] const T* data() const { return m_items.get(); }
    T& operator[](size_t index) { return m_items[index]; }
    const T& operator[](size_t index) const { return m_items[index]; }
    operator std::span<T>() { return {m_items.get(), m_count}; }
    operator std::span<const T>() const { return {m_items.get(), m_count}; }

private:
    std::unique_ptr<T[]> m_items;
    size_t m_count;
};
