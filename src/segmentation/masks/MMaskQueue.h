#pragma once

#include <array>
#include <memory>
#include <new>
#include <optional>

/// The first-in first-out queue of a flood. Its memory follows the front of the search, block by block, and
/// running out of it is an answer instead of the end of the program.
template <class Entry>
class MMaskQueue {
public:
    MMaskQueue() = default;
    MMaskQueue(const MMaskQueue&) = delete;
    MMaskQueue& operator=(const MMaskQueue&) = delete;
    ~MMaskQueue() { FreeBlocks(); }

    /// True once an entry was lost for lack of memory.
    [[nodiscard]] bool HasDropped() const { return m_dropped; }

    void Push(const Entry& entry)
    {
        if (!m_tail || m_tail->count == kBlockSize) {
            std::unique_ptr<Block>& link = m_tail ? m_tail->next : m_head;
            link.reset(new (std::nothrow) Block);
            if (!link) {
                m_dropped = true;
                return;
            }
            m_tail = link.get();
        }
        m_tail->entries[m_tail->count++] = entry;
    }

    [[nodiscard]] std::optional<Entry> Pop()
    {
        if (m_head && m_head->taken == kBlockSize && m_head->next)
            m_head = std::move(m_head->next);
        if (!m_head || m_head->taken == m_head->count)
            return std::nullopt;
        return m_head->entries[m_head->taken++];
    }

    void FreeBlocks()
    {
        // One by one, since a long chain of destructors could exhaust the stack.
        while (m_head)
            m_head = std::move(m_head->next);
        m_tail = nullptr;
    }

private:
    static constexpr int kBlockSize = 768;

    struct Block {
        std::unique_ptr<Block> next;
        int count = 0;
        int taken = 0;
        std::array<Entry, kBlockSize> entries;
    };

    std::unique_ptr<Block> m_head;
    Block* m_tail = nullptr;
    bool m_dropped = false;
};
