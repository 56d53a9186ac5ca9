#pragma once

#include <algorithm>
#include <utility>
#include <vector>

/// A vector with int indices and the list operations that the data classes use.
template <class T>
class MArray : public std::vector<T> {
public:
    using std::vector<T>::vector;

    [[nodiscard]] int GetCount() const { return static_cast<int>(this->size()); }
    [[nodiscard]] T& ElementAt(int index) { return (*this)[index]; }
    [[nodiscard]] const T& ElementAt(int index) const { return (*this)[index]; }

    /// The first element equal to `value`; -1 when there is none.
    template <class U>
    [[nodiscard]] int IndexOf(const U& value) const
    {
        const auto found = std::find(this->begin(), this->end(), value);
        return found == this->end() ? -1 : static_cast<int>(found - this->begin());
    }

    void Add(T element) { this->push_back(std::move(element)); }
    /// 0 <= index <= count.
    void InsertAt(T element, int index) { this->insert(this->begin() + index, std::move(element)); }

    /// False for an index outside the array. The element dies only when the array is whole again, so its
    /// destructor may look at the array.
    bool RemoveAt(int index)
    {
        if (index < 0 || index >= GetCount())
            return false;
        [[maybe_unused]] const T removed = std::move(ElementAt(index));
        this->erase(this->begin() + index);
        return true;
    }

    /// Also gives the storage back.
    void RemoveAll() { std::vector<T>().swap(*this); }

    /// Keeps the first elements and adds default ones.
    void Resize(int count) { this->resize(count); }

    /// Makes room for `capacity` elements and drops those beyond it.
    void SetCapacity(int capacity)
    {
        if (capacity < GetCount())
            this->erase(this->begin() + capacity, this->end());
        this->reserve(capacity);
    }

    /// Empties the array and makes room for `capacity` elements, unless that is its count already.
    void SetSize(int capacity)
    {
        if (capacity == GetCount())
            return;
        RemoveAll();
        this->reserve(capacity);
    }
};

template <class T>
using MPtrArray = MArray<T*>;
