#pragma once

#include <utility>

/// Where low code finds the implementation of an interface that it declared and that higher code provides:
///
///     if (auto* dialogs = MServiceSlot<MObjectDialogs>::Get()) ...      // low code; null without a window
///     MServiceSlot<MObjectDialogs> m_provided{this};                    // the shell, or a test
///
/// The implementation is offered for as long as the slot object lives.
template <class Interface>
class MServiceSlot {
public:
    explicit MServiceSlot(Interface* implementation)
        : m_previous(std::exchange(s_current, implementation))
    {
    }
    MServiceSlot(const MServiceSlot&) = delete;
    MServiceSlot& operator=(const MServiceSlot&) = delete;
    ~MServiceSlot() { s_current = m_previous; }

    [[nodiscard]] static Interface* Get() { return s_current; }

private:
    static inline Interface* s_current = nullptr;
    Interface* m_previous;
};
