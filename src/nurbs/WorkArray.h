#pragma once

#include "nurbs/KvtNurbs.h"

#include <array>
#include <cstddef>
#include <new>
#include <vector>

/// Uninitialised room for the values of one span: on the stack for all usual orders.
template <class T>
class WorkArray {
public:
    explicit WorkArray(size_t size)
        : m_large(size > kInlineSize ? size : 0)
        , m_values(size > kInlineSize ? m_large.data() : m_small.data())
    {
    }
    WorkArray(const WorkArray&) = delete;
    WorkArray& operator=(const WorkArray&) = delete;

    T& operator[](size_t index) { return m_values[index]; }
    const T& operator[](size_t index) const { return m_values[index]; }
    T* Get() { return m_values; }

private:
    static constexpr size_t kInlineSize = 32;

    std::array<T, kInlineSize> m_small;
    std::vector<T> m_large;
    T* m_values;
};

/// Runs an operation that returns a status. A failed allocation must not unwind into a caller written in C.
int GuardAllocations(auto operation, int failure = NURBS_MEMORY_ERROR)
{
    try {
        return operation();
    } catch (const std::bad_alloc&) {
        return failure;
    }
}
