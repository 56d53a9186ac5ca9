#pragma once

#include <cstddef>
#include <list>
#include <set>

/// An ordered set with find-or-insert in logarithmic time. Elements never move, and may be changed in any
/// way that keeps their order.
///
/// `Compare(key, element)` is negative when the key comes before the element, 0 when they are the same and
/// positive when it comes after. One that never gives 0 keeps equal keys, the newest first.
template <class T, auto Compare>
class MSortedList {
public:
    using Iterator = typename std::list<T>::iterator;

    MSortedList() = default;
    MSortedList(const MSortedList&) = delete;
    MSortedList& operator=(const MSortedList&) = delete;

    [[nodiscard]] size_t GetCount() const { return m_elements.size(); }
    [[nodiscard]] bool IsEmpty() const { return m_elements.empty(); }
    [[nodiscard]] auto begin() { return m_elements.begin(); }
    [[nodiscard]] auto end() { return m_elements.end(); }
    [[nodiscard]] auto begin() const { return m_elements.begin(); }
    [[nodiscard]] auto end() const { return m_elements.end(); }

    /// The element that is the same as the key; a copy of the key is inserted when there is none.
    Iterator FindOrInsert(const T& key)
    {
        const auto place = m_index.lower_bound(key);
        const Iterator next = place == m_index.end() ? end() : *place;
        if (next != end() && Compare(key, *next) == 0)
            return next;
        return *m_index.insert(place, m_elements.insert(next, key));
    }

    /// Returns the position after the removed element.
    Iterator Remove(Iterator element)
    {
        auto place = m_index.lower_bound(*element);
        while (*place != element)
            ++place;
        m_index.erase(place);
        return m_elements.erase(element);
    }

    void Clear()
    {
        m_index.clear();
        m_elements.clear();
    }

private:
    struct Before {
        using is_transparent = void;
        bool operator()(Iterator element, const T& key) const { return Compare(key, *element) > 0; }
        bool operator()(const T& key, Iterator element) const { return Compare(*element, key) > 0; }
        bool operator()(Iterator first, Iterator second) const { return Compare(*second, *first) > 0; }
    };

    std::list<T> m_elements;
    std::multiset<Iterator, Before> m_index;
};
